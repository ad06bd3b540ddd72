#pragma once
// Framing of one RPC packet on the device link (every field little-endian):
//
//   0  uint32  magic 0xFFAA00BB (bytes BB 00 AA FF)
//   4  uint32  total length, header included (12 + n)
//   8  uint8   kind, 3
//   9  uint8   group, 0 from the editor
//  10  uint8   message id
//  11  uint8   payload length n (low 8 bits of the payload size)
//  12  n bytes payload
//
// Shared by the editor and the unit simulator: no dependency beyond HVMsgBuf.

#include "device/protocol/HVMsgBuf.h"

#include <cstddef>
#include <cstdint>

namespace qx::rpc {

constexpr uint32_t kMagic = 0xFFAA00BBu;
constexpr size_t kHeaderSize = 12;
constexpr uint8_t kKind = 3;
/** Largest payload length byte a receiver accepts. */
constexpr uint8_t kMaxAcceptedPayload = 127;
/** Largest single transfer from the unit. */
constexpr size_t kMaxTransfer = 1024;

/** Builds a packet into `out` (emptied first). With no payload the length byte is 0 and the
    packet is 12 bytes. A payload of 256 bytes or more is written whole, its length byte
    carrying only the low 8 bits. */
void BuildPacket(HVMsgBuf& out, uint8_t group, uint8_t id, const void* payload, size_t payloadSize);
void BuildPacket(HVMsgBuf& out, uint8_t group, uint8_t id, const HVMsgBuf* payload);

/** The 12 header bytes as read. */
struct PacketHeader
{
    uint32_t magic = 0;
    uint32_t totalLength = 0;
    uint8_t kind = 0;
    uint8_t group = 0;
    uint8_t id = 0;
    uint8_t payloadLength = 0;
};

/** Verdict on a received transfer. */
enum class PacketCheck
{
    Ok,             // well formed
    Truncated,      // fewer payload bytes than the length byte promises: handled, missing fields read as defaults
    TooShort,       // no complete header
    BadMagic,       // not a packet
    LengthMismatch, // total length field disagrees with the bytes received
    WrongKind,      // kind other than 3: ignored
    PayloadTooLong, // length byte 128 ... 255: dropped
};

/** True for verdicts whose packet goes on to its handler. */
inline bool IsAccepted(PacketCheck c) { return c == PacketCheck::Ok || c == PacketCheck::Truncated; }

/** Reads the header (missing bytes read as all ones) and judges the whole transfer. */
PacketCheck CheckPacket(const uint8_t* bytes, size_t size, PacketHeader* header = nullptr);

/** Kind, group, id and payload of a packet, read from a stream positioned at offset 8. */
struct PacketBody
{
    uint8_t kind = 0;
    uint8_t group = 0;
    uint8_t id = 0;
    uint8_t payloadLength = 0;
    HVMsgBuf payload; // at most payloadLength bytes: the ones that arrived; positioned at 0
};

/** Reads the body from `stream` (at offset 8). Returns false when the kind is not 3 or the
    length byte is above 127; the payload then stays empty. */
bool ReadPacketBody(HVMsgBuf& stream, PacketBody& body);

} // namespace qx::rpc
