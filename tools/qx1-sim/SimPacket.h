#pragma once
// The unit's use of the link's packet framing (shared with the editor in device/protocol):
// packets as byte lists, and field-by-field payload reading and writing.

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx::sim {

constexpr size_t kHeaderSize = 12;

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
    const XList<uint8_t>& data() const { return data_; }

private:
    XList<uint8_t> data_;
};

/** Reads payload fields; a read past the end marks the reader failed and yields all-ones. */
class PayloadReader
{
public:
    PayloadReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    bool ok() const { return ok_; }
    size_t remaining() const { return size_ - pos; }

private:
    bool take(size_t n);
    const uint8_t* data_;
    size_t size_;
    size_t pos = 0;
    bool ok_ = true;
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

/** Parses one transfer. False for anything the link's receivers drop (wrong magic or kind,
    short header, length fields that disagree). The payload is cut to what arrived. */
bool parsePacket(const uint8_t* data, size_t size, Packet& out);

} // namespace qx::sim
