#pragma once
// In-process message ports: named FIFOs of packets (code + bytes) with blocking reads.

#include "runtime/XMemory.h"
#include "runtime/XTypes.h"

/** Timeout values of ReadPort besides a count of milliseconds. */
constexpr int32_t X_WAIT_FOREVER = -1;
constexpr int32_t X_WAIT_LONG = -2; // 0xFFFFFFFE ms

/** Creates a port (name cut to 31 characters); returns its id (from 1 up) or -1. Writers never
    block: the capacity only bounds how many writes a reader is woken for at once. */
int32_t CreatePort(const char* name, int32_t capacity);
/** Appends a packet; 0, or -1 when the port does not exist. */
XStatus WritePort(int32_t id, int32_t code, const void* bytes, int32_t length);
/** Takes the oldest packet into buffer (resized to its length) and its code into *code.
    timeoutMs: 0 does not wait, -1 waits forever, -2 waits 0xFFFFFFFE ms. Returns 0, or
    X_FAILURE on time-out, when the port does not exist or is deleted while waiting. */
XStatus ReadPort(int32_t id, int32_t* code, XMemory& buffer, int32_t timeoutMs);
/** Waits until the port holds a packet without taking it (timeouts as ReadPort). Returns 0
    when one is there, X_FAILURE on time-out or when the port does not exist or is deleted. */
XStatus WaitForPort(int32_t id, int32_t timeoutMs);
/** Deletes a port and its pending packets, waking its readers; 0, or -1 when it does not exist. */
XStatus DeletePort(int32_t id);
/** Deletes every port. */
void DeleteAllPorts();

/** Pending packets of a port, -1 when it does not exist. */
int32_t PortCount(int32_t id);
/** Name of a port, empty when it does not exist. */
XString PortName(int32_t id);
bool PortExists(int32_t id);

namespace qx {
/** WritePort for a flattened XMessage: such packets are handed to the discard hook when their
    port is deleted unread, so a sender waiting for a reply is released. */
XStatus WritePortMessage(int32_t id, int32_t code, const void* bytes, int32_t length);
using PortDiscardHook = void (*)(const uint8_t* bytes, size_t length);
void SetPortDiscardHook(PortDiscardHook hook);
/** Appends several packets (all with the same code) at once: a blocked reader wakes once
    for all of them. 0, or -1 when the port does not exist. */
XStatus WritePortPackets(int32_t id, int32_t code, const XList<XList<uint8_t>>& packets);
/** Has the port signal an event file descriptor (eventfd, or the write end of a pipe)
    each time a packet arrives in it while it is empty, so that an event loop can wait on
    the port together with its other sources. -1 stops the signal. The reader should drain
    the signal before it drains the port. Returns 0, or -1 when the port does not exist. */
XStatus SetPortSignal(int32_t id, int fd);
} // namespace qx
