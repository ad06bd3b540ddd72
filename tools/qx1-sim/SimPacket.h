#pragma once
// Packet framing as the unit speaks it: a 12-byte header (magic, total length, kind, group,
// message id, payload length) followed by the payload, little-endian throughout.

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx::sim {

constexpr uint32_t kPacketMagic = 0xFFAA00BBu;
constexpr uint8_t kPacketKind = 3;
constexpr size_t kHeaderSize = 12;
/** Longest payload an editor accepts. */
constexpr size_t kMaxReceivedPayload = 127;

/** Builds one payload field by field. */
class PayloadWriter
{
public:
    PayloadWriter& u8(uint8_t v);
    PayloadWriter& u16(uint16_t v);
    PayloadWriter& u32(uint32_t v);
    PayloadWriter& bytes(const uint8_t* data, size_t n);
    /** uint16 byte count, then the text's bytes. */
    PayloadWriter& str(const XString& s);
    const XList<uint8_t>& data() const { return m_data; }

private:
    XList<uint8_t> m_data;
};

/** Reads payload fields; a read past the end marks the reader failed and yields all-ones. */
class PayloadReader
{
public:
    PayloadReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    bool ok() const { return m_ok; }
    size_t remaining() const { return m_size - m_pos; }

private:
    bool take(size_t n);
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_ok = true;
};

/** A decoded packet: message id and the payload bytes that actually arrived. */
struct Packet
{
    uint8_t group = 0;
    uint8_t id = 0;
    XList<uint8_t> payload;
};

/** Frames a message. */
XList<uint8_t> buildPacket(uint8_t id, const XList<uint8_t>& payload, uint8_t group = 0);

/** Parses one transfer. False for a wrong magic, a kind other than 3 or fewer than 12 bytes.
    The payload is the bytes announced by the length byte, cut to what arrived. */
bool parsePacket(const uint8_t* data, size_t size, Packet& out);

} // namespace qx::sim
