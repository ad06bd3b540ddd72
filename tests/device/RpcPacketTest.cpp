/*
 * Pins down the packet format byte by byte, without any device. Packets are built into an HVMsgBuf
 * and compared with literal bytes, then damaged copies are given to CheckPacket and ReadPacketBody
 * to see how each is judged. The layout the tests rely on is four bytes of magic, four of total
 * length, then one byte each for kind, group, id and payload length, with the payload from offset
 * 12. The buffer's own reading and writing is tested as well, including what a read past the end
 * gives.
 */
#include "device/protocol/HVMsgBuf.h"
#include "device/protocol/RpcPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using qx::rpc::PacketCheck;

// Takes the whole content whatever the read position is, so it can be called in the middle of
// reading.
Bytes bytesOf(const HVMsgBuf& b) { return Bytes(b.Data(), b.Data() + b.Size()); }

Bytes build(uint8_t id, const Bytes& payload, uint8_t group = 0)
{
    HVMsgBuf b;
    qx::rpc::BuildPacket(b, group, id, payload.data(), payload.size());
    return bytesOf(b);
}

TEST(RpcPacket, EmptyPacketIsTwelveBytesEndingInAZeroLength)
{
    HVMsgBuf b;
    // Sixteen bytes are written, more than the 12 of the finished packet, so a build that merely
    // overwrote the start would leave a visible tail.
    b.WriteUInt32(0xDEADBEEF); // leftovers of an earlier use must not survive
    b.WriteUInt32(0xDEADBEEF);
    b.WriteUInt32(0xDEADBEEF);
    b.WriteUInt32(0xDEADBEEF);
    qx::rpc::BuildPacket(b, 0, 1, nullptr);
    EXPECT_EQ(bytesOf(b), (Bytes{0xBB, 0x00, 0xAA, 0xFF, 12, 0, 0, 0, 3, 0, 1, 0}));
}

TEST(RpcPacket, PayloadFollowsTheHeaderAndLongPayloadsKeepOnlyTheLowLengthByte)
{
    const Bytes small = build(5, {0x34, 0x01, 1, 0, 0, 0x80, 0x3F, 0x0C}, 7);
    // Total length 20 is 12 + 8. The group 7 lands at offset 9, ahead of the id 5 at offset 10.
    EXPECT_EQ(small, (Bytes{0xBB, 0x00, 0xAA, 0xFF, 20, 0, 0, 0, 3, 7, 5, 8, 0x34, 0x01, 1, 0, 0, 0x80, 0x3F, 0x0C}));

    // 300 bytes exceed what the one-byte payload length can hold, while the total length has four
    // bytes and stays exact.
    Bytes payload(300);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7);
    const Bytes big = build(9, payload);
    ASSERT_EQ(big.size(), 312u);
    // 312 is stored low byte first as 56 and 1, since 56 + 256 = 312.
    EXPECT_EQ(big[4] | (big[5] << 8), 312);
    EXPECT_EQ(big[11], 44); // 300 mod 256
    EXPECT_EQ(Bytes(big.begin() + 12, big.end()), payload);

    HVMsgBuf pay;
    pay.Write(payload.data(), payload.size());
    HVMsgBuf fromBuf;
    // The overload that takes a buffer must give the same bytes as pointer and size, although the
    // buffer was not rewound after writing.
    qx::rpc::BuildPacket(fromBuf, 0, 9, &pay);
    EXPECT_EQ(bytesOf(fromBuf), big);
}

TEST(HVMsgBufCodec, FieldsAreLittleEndianAndRoundTrip)
{
    HVMsgBuf b;
    b.WriteUInt8(0xAB);
    b.WriteUInt16(0x1234);
    b.WriteInt32(-2);
    b.WriteUInt32(0x42010501);
    b.WriteFloat(1.0f);
    b.WriteString16("ab");
    // -2 becomes FE FF FF FF and 1.0f, which is 0x3F800000, becomes 00 00 80 3F. The string is a
    // two-byte count followed by its characters, with no terminator.
    EXPECT_EQ(bytesOf(b), (Bytes{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x05, 0x01, 0x42, 0x00, 0x00, 0x80,
                                 0x3F, 0x02, 0x00, 'a', 'b'}));
    // Writing left the position at the end, so reading back has to start with a rewind.
    b.SeekToStart();
    EXPECT_EQ(b.ReadUInt8(), 0xAB);
    EXPECT_EQ(b.ReadUInt16(), 0x1234);
    EXPECT_EQ(b.ReadInt32(), -2);
    EXPECT_EQ(b.ReadUInt32(), 0x42010501u);
    EXPECT_EQ(b.ReadFloat(), 1.0f);
    EXPECT_EQ(b.ReadString16(), "ab");
    EXPECT_EQ(b.Error(), X_OK);

    HVMsgBuf copy(b);
    EXPECT_EQ(bytesOf(copy), bytesOf(b));
    // The source has been read to its end; a copy takes the bytes but starts at position 0.
    EXPECT_EQ(copy.Position(), 0u);
}

TEST(HVMsgBufCodec, ShortReadsGiveAllOnesOrEmptyTextAndSetTheError)
{
    struct Case
    {
        Bytes data;
        int field; // 0 uint8, 1 uint16, 2 uint32, 3 string
    };
    // The two string cases fail at different points: the first lacks half of its count, the second
    // announces five characters and holds two.
    const Case cases[] = {
        {{}, 0}, {{0x01}, 1}, {{0x01, 0x02, 0x03}, 2}, {{0x01}, 3}, {{0x05, 0x00, 'a', 'b'}, 3},
    };
    for (const auto& c : cases)
    {
        HVMsgBuf b(c.data.data(), c.data.size());
        switch (c.field)
        {
        case 0: EXPECT_EQ(b.ReadUInt8(), 0xFF); break;
        case 1: EXPECT_EQ(b.ReadUInt16(), 0xFFFF); break;
        case 2: EXPECT_EQ(b.ReadUInt32(), 0xFFFFFFFFu); break;
        case 3: EXPECT_EQ(b.ReadString16(), ""); break;
        }
        // The error is what tells a short read from real data, because 0xFF or an empty string can
        // also be a valid value.
        EXPECT_EQ(uint32_t(b.Error()), 0x80000007u);
        EXPECT_EQ(b.ReadUInt8(), 0xFF); // and stays at the end
    }
}

TEST(RpcPacket, ReceivedTransfersAreJudged)
{
    const Bytes good = build(5, {1, 2, 3});
    auto with = [&](size_t at, uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    Bytes lengthTooBig = good;
    // The packet has 12 + 3 = 15 bytes, so a total length of 16 is one too many.
    lengthTooBig[4] = 16;
    Bytes truncated = build(5, {1, 2, 3, 4, 5, 6, 7, 8});
    truncated.resize(15);
    truncated[4] = 15; // total length agrees with the bytes; the payload does not
    // The total length of these two is right, 140 and 267 bytes, so the payload length alone is at
    // fault. 127 or less is needed to pass this limit's neighbour at 128.
    Bytes len128 = build(5, Bytes(128, 0));
    Bytes len255 = build(5, Bytes(255, 0));
    Bytes garbage(1024);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 31 + 7);
    // Five bytes with a correct magic: the verdict has to be about the missing header, not the
    // magic.
    Bytes magicOnly = {0xBB, 0x00, 0xAA, 0xFF, 0x05};

    struct Case
    {
        const char* name;
        Bytes data;
        PacketCheck expected;
    };
    const Case cases[] = {
        {"good", good, PacketCheck::Ok},
        {"empty payload", build(1, {}), PacketCheck::Ok},
        {"magic 0xFFAA00BC", with(0, 0xBC), PacketCheck::BadMagic},
        {"kind 4", with(8, 4), PacketCheck::WrongKind},
        {"length field disagrees", lengthTooBig, PacketCheck::LengthMismatch},
        {"payload length 128", len128, PacketCheck::PayloadTooLong},
        {"payload length 255", len255, PacketCheck::PayloadTooLong},
        {"payload cut short", truncated, PacketCheck::Truncated},
        {"1024 bytes of garbage", garbage, PacketCheck::BadMagic},
        {"header cut short", magicOnly, PacketCheck::TooShort},
        {"nothing", {}, PacketCheck::TooShort},
    };
    for (const auto& c : cases)
    {
        qx::rpc::PacketHeader h;
        EXPECT_EQ(qx::rpc::CheckPacket(c.data.data(), c.data.size(), &h), c.expected) << c.name;
    }
    // A truncated packet gets its own verdict and yet counts as accepted; its handler sees the
    // bytes that came.
    EXPECT_TRUE(qx::rpc::IsAccepted(PacketCheck::Truncated));
    EXPECT_FALSE(qx::rpc::IsAccepted(PacketCheck::PayloadTooLong));
}

TEST(RpcPacket, BodyKeepsOnlyThePayloadBytesThatArrived)
{
    Bytes truncated = build(20, {0x10, 0x00, 0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0x04});
    // 20 bytes cut to 16 leave 4 of the 8 payload bytes. The total length field is not corrected,
    // as ReadPacketBody starts behind it.
    truncated.resize(16);
    HVMsgBuf s(truncated.data(), truncated.size());
    // Skips the magic and the total length, so that reading starts at the kind byte.
    s.Seek(8);
    qx::rpc::PacketBody body;
    ASSERT_TRUE(qx::rpc::ReadPacketBody(s, body));
    EXPECT_EQ(body.id, 20);
    EXPECT_EQ(body.payloadLength, 8);
    ASSERT_EQ(body.payload.Size(), 4u);
    EXPECT_EQ(body.payload.ReadUInt16(), 0x0010);
    EXPECT_EQ(body.payload.ReadUInt8(), 1);
    EXPECT_EQ(body.payload.ReadUInt8(), 0xAA);
    // The three reads before this one used up 2 + 1 + 1 = 4 bytes, so nothing is left for the last
    // value.
    EXPECT_EQ(body.payload.ReadUInt32(), 0xFFFFFFFFu); // the missing value reads as its default
    EXPECT_EQ(uint32_t(body.payload.Error()), 0x80000007u);

    Bytes kind4 = build(5, {1});
    // The kind is checked again when the body is read, so a packet of another kind is refused here
    // too.
    kind4[8] = 4;
    HVMsgBuf k(kind4.data(), kind4.size());
    k.Seek(8);
    EXPECT_FALSE(qx::rpc::ReadPacketBody(k, body));
}

} // namespace
