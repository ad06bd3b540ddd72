/*
 * Builds and parses the packets of the link. BuildPacket writes header and payload and then
 * patches in the total length; on the receiving side CheckPacket judges the whole transfer, and
 * ReadPacketBody takes the fields from offset 8 on without checking magic or total length again.
 */
#include "device/protocol/RpcPacket.h"

namespace qx::rpc {

void BuildPacket(HVMsgBuf& out, uint8_t group, uint8_t id, const void* payload, size_t payloadSize)
{
    out.Reset();
    out.WriteUInt32(kMagic);
    out.WriteUInt32(8); // placeholder, replaced by the final size
    out.WriteUInt8(kKind);
    out.WriteUInt8(group);
    out.WriteUInt8(id);
    if (payload != nullptr && payloadSize > 0)
    {
        out.WriteUInt8(uint8_t(payloadSize & 0xFF));
        out.Write(payload, payloadSize);
    }
    else
    {
        out.WriteUInt8(0);
    }
    // The total is known only now. A 3-byte payload puts 15 at offset 4; the position then returns
    // to the end.
    const size_t end = out.Position();
    out.Seek(4);
    out.WriteUInt32(uint32_t(out.Size()));
    out.Seek(end);
}

void BuildPacket(HVMsgBuf& out, uint8_t group, uint8_t id, const HVMsgBuf* payload)
{
    // Building empties out first, so a payload in that same buffer could not survive; the packet
    // gets none.
    if (payload == nullptr || payload == &out)
    {
        BuildPacket(out, group, id, nullptr, 0);
        return;
    }
    BuildPacket(out, group, id, payload->Data(), payload->Size());
}

PacketCheck CheckPacket(const uint8_t* bytes, size_t size, PacketHeader* header)
{
    HVMsgBuf in(bytes, bytes != nullptr ? size : 0);
    PacketHeader h;
    h.magic = in.ReadUInt32();
    h.totalLength = in.ReadUInt32();
    h.kind = in.ReadUInt8();
    h.group = in.ReadUInt8();
    h.id = in.ReadUInt8();
    h.payloadLength = in.ReadUInt8();
    if (header != nullptr)
        *header = h;

    // Tested first, because the fields of a short header hold all ones instead of received values.
    if (in.Size() < kHeaderSize)
        return PacketCheck::TooShort;
    if (h.magic != kMagic)
        return PacketCheck::BadMagic;
    if (h.totalLength != in.Size())
        return PacketCheck::LengthMismatch;
    if (h.kind != kKind)
        return PacketCheck::WrongKind;
    if (h.payloadLength > kMaxAcceptedPayload)
        return PacketCheck::PayloadTooLong;
    // The total length already matched here, so only the length byte promises too much: 20 in a
    // 20-byte packet, which has room for 8.
    if (kHeaderSize + h.payloadLength > in.Size())
        return PacketCheck::Truncated;
    return PacketCheck::Ok;
}

bool ReadPacketBody(HVMsgBuf& stream, PacketBody& body)
{
    body.payload.Reset();
    body.kind = stream.ReadUInt8();
    if (body.kind != kKind)
        return false;
    body.group = stream.ReadUInt8();
    body.id = stream.ReadUInt8();
    body.payloadLength = stream.ReadUInt8();
    if (body.payloadLength > kMaxAcceptedPayload)
        return false;
    // Clamped to what arrived. payloadLength keeps the promised number, so readers find the real
    // count in payload.Size().
    const size_t have = stream.Remaining() < body.payloadLength ? stream.Remaining() : body.payloadLength;
    body.payload.Load(stream.Data() + stream.Position(), have);
    stream.Seek(stream.Position() + have);
    return true;
}

} // namespace qx::rpc
