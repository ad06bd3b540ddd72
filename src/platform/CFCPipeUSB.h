#pragma once
// One open pipe pair to a unit. On this platform the pipes are the two SOCK_SEQPACKET sockets
// "PIPE00" (editor to unit) and "PIPE01" (unit to editor) inside the unit's device folder;
// one message on a socket is one transfer of the unit's bulk pipe.
//
// Thread: one owner thread reads and writes (the USB worker); isOpen may be asked anywhere.

#include "runtime/XTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CFCPipeUSB
{
public:
    // Result codes of the pipe operations (16-bit signed).
    static constexpr int16_t kOk = 0;
    static constexpr int16_t kNotOpen = -32768;     // 0x8000
    static constexpr int16_t kBadArgument = -32640; // 0x8080
    static constexpr int16_t kIoFailure = -32752;   // 0x8010

    CFCPipeUSB();
    virtual ~CFCPipeUSB();

    CFCPipeUSB(const CFCPipeUSB&) = delete;
    CFCPipeUSB& operator=(const CFCPipeUSB&) = delete;

    /** Reads exactly `count` bytes, across as many messages as needed. The unread rest of the
        last message is kept and returned first by the next read, so no byte is lost. */
    virtual int16_t readExact(void* buffer, uint32_t count);

    /** Takes one message (or the kept rest of one) without waiting: number of bytes read,
        0 when nothing is waiting / not open / bad arguments, -1 on failure, when the peer has
        gone, or when the message was longer than `count` (it is then discarded). */
    virtual int32_t readSome(void* buffer, uint32_t count);

    /** One message of `count` bytes to the unit. */
    virtual int16_t write(const void* buffer, uint32_t count, uint32_t& written);

    /** Low 16 bits of the status value. */
    virtual uint16_t status() const;

    /** Reads one byte from the unit-to-editor pipe and keeps it as the status value. */
    virtual int16_t readStatusByte();

    /** Connects both sockets of the device folder: 0, or the system error code (low 16 bits). */
    int32_t open(const XString& devicePath);
    int32_t close();
    bool isOpen() const;

    /** Descriptor of the unit-to-editor socket, for waiting on it (-1 when closed). */
    int readHandle() const { return readFd.load(); }
    /** True while the rest of a partly read message is kept. */
    bool hasKeptBytes() const { return keptPos < kept_.size(); }

    /** Pauses after open and close (the unit's driver settles); tests shorten them. */
    void setSettleTimes(int openMs, int closeMs);
    /** Limit of a blocking read (readExact, readStatusByte) in ms; -1 waits without limit. */
    void setReadTimeout(int ms) { readTimeoutMs = ms; }
    /** Limit of a write while the unit does not take messages, in ms. */
    void setWriteTimeout(int ms) { writeTimeoutMs = ms; }

private:
    enum class Wait
    {
        Ready,
        TimedOut,
        Failed
    };
    Wait waitReadable(int timeoutMs) const;
    // Receives one whole message into `out`; false on failure or end of stream.
    bool receiveMessage(std::vector<uint8_t>& out, int timeoutMs);
    void closeHandles();

    std::atomic<int> readFd{-1};
    std::atomic<int> writeFd{-1};
    uint32_t status_ = 0;
    std::vector<uint8_t> kept_;
    size_t keptPos = 0;
    int openSettleMs = 1000;
    int closeSettleMs = 100;
    int readTimeoutMs = -1;
    int writeTimeoutMs = 2000;
};
