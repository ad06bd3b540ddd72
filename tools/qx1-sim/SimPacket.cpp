/*
 * Converts between byte lists and the link's packets. PayloadWriter appends fields with the low
 * byte first and PayloadReader takes them back in the same order, while framing and header checks
 * are left to the shared RPC code.
 */
#include "SimPacket.h"

#include "device/protocol/RpcPacket.h"

#include <algorithm>

namespace qx::sim {

PayloadWriter& PayloadWriter::u8(uint8_t v)
{
    data_.push_back(v);
    return *this;
}

PayloadWriter& PayloadWriter::u16(uint16_t v)
{
    // 0x1234 is sent as 34 12.
    data_.push_back(uint8_t(v));
    data_.push_back(uint8_t(v >> 8));
    return *this;
}

PayloadWriter& PayloadWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        data_.push_back(uint8_t(v >> (8 * i)));
    return *this;
}

PayloadWriter& PayloadWriter::bytes(const uint8_t* data, size_t n)
{
    data_.insert(data_.end(), data, data + n);
    return *this;
}

PayloadWriter& PayloadWriter::str(const XString& s)
{
    u16(uint16_t(s.size()));
    return bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// A failure sticks: pos jumps to the end, so remaining() is 0 and later reads fail too. Since 0xFF
// can also be real data, check ok() after reading.
bool PayloadReader::take(size_t n)
{
    if (!ok_ || size_ - pos < n)
    {
        ok_ = false;
        pos = size_;
        return false;
    }
    return true;
}

uint8_t PayloadReader::u8()
{
    if (!take(1))
        return 0xFF;
    return data_[pos++];
}

uint16_t PayloadReader::u16()
{
    if (!take(2))
        return 0xFFFF;
    const uint16_t v = uint16_t(data_[pos] | (data_[pos + 1] << 8));
    pos += 2;
    return v;
}

uint32_t PayloadReader::u32()
{
    if (!take(4))
        return 0xFFFFFFFFu;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(data_[pos + i]) << (8 * i);
    pos += 4;
    return v;
}

XList<uint8_t> buildPacket(uint8_t id, const XList<uint8_t>& payload, uint8_t group)
{
    HVMsgBuf buf;
    // BuildPacket() takes the group before the id, the reverse of this function's order.
    qx::rpc::BuildPacket(buf, group, id, payload.data(), payload.size());
    return XList<uint8_t>(buf.Bytes(), buf.Bytes() + buf.Size());
}

bool parsePacket(const uint8_t* data, size_t size, Packet& out)
{
    if (data == nullptr)
        return false;
    qx::rpc::PacketHeader h;
    if (!qx::rpc::IsAccepted(qx::rpc::CheckPacket(data, size, &h)))
        return false;
    out.group = h.group;
    out.id = h.id;
    // If an accepted header announces 100 bytes but the transfer has 60, only the 48 after the
    // header are copied.
    const size_t n = std::min<size_t>(h.payloadLength, size - kHeaderSize);
    out.payload.assign(data + kHeaderSize, data + kHeaderSize + n);
    return true;
}

} // namespace qx::sim
