/*
 * Fills byte buffers and moves typed values through them at a current position. Wider writes split
 * the value into bytes that all go through Write, which grows the memory and moves the position.
 * Typed reads first ask Take whether enough bytes remain, while Read copies what it can by itself.
 * Reads and writes share one position, and the error stays set until ClearError.
 */
#include "runtime/XMemory.h"

#include <cstring>

void XMemory::Assign(const void* data, size_t size)
{
    bytes.resize(size);
    if (size)
        std::memcpy(bytes.data(), data, size);
}

void XMemory::Append(const void* data, size_t size)
{
    if (!size)
        return;
    const size_t old = bytes.size();
    bytes.resize(old + size);
    std::memcpy(bytes.data() + old, data, size);
}

void XMemoryIO::Write(const void* data, size_t size)
{
    if (!size)
        return;
    if (pos + size > mem->Size())
        mem->SetSize(pos + size);
    std::memcpy(mem->Data() + pos, data, size);
    pos += size;
}

void XMemoryIO::WriteUInt16(uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Write(b, 2);
}

void XMemoryIO::WriteUInt32(uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Write(b, 4);
}

void XMemoryIO::WriteUInt64(uint64_t v)
{
    WriteUInt32(uint32_t(v));
    WriteUInt32(uint32_t(v >> 32));
}

void XMemoryIO::WriteFloat(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    WriteUInt32(u);
}

void XMemoryIO::WriteDouble(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, 8);
    WriteUInt64(u);
}

void XMemoryIO::WriteString16(const XString& text)
{
    const size_t n = text.size() > 0xFFFF ? 0xFFFF : text.size();
    WriteUInt16(static_cast<uint16_t>(n));
    Write(text.data(), n);
}

bool XMemoryIO::Take(size_t size)
{
    if (Remaining() >= size)
        return true;
    // The position jumps to the end, so the bytes left over are not taken for a smaller value:
    // with 3 bytes left, ReadUInt32 fails and so does a ReadUInt8 after it.
    error = X_ERR_SHORT_READ;
    pos = mem->Size();
    return false;
}

bool XMemoryIO::Read(void* data, size_t size)
{
    const size_t have = Remaining() < size ? Remaining() : size;
    if (have)
        std::memcpy(data, mem->Data() + pos, have);
    if (have < size)
    {
        std::memset(static_cast<uint8_t*>(data) + have, 0, size - have);
        error = X_ERR_SHORT_READ;
    }
    pos += have;
    return have == size;
}

uint8_t XMemoryIO::ReadUInt8()
{
    if (!Take(1))
        return 0xFF;
    return mem->Data()[pos++];
}

uint16_t XMemoryIO::ReadUInt16()
{
    if (!Take(2))
        return 0xFFFF;
    const uint8_t* p = mem->Data() + pos;
    pos += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t XMemoryIO::ReadUInt32()
{
    if (!Take(4))
        return 0xFFFFFFFFu;
    const uint8_t* p = mem->Data() + pos;
    pos += 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t XMemoryIO::ReadUInt64()
{
    // Testing all eight bytes at once avoids a half-read value: with 6 bytes left, the low word
    // would be real and the high word all ones.
    if (!Take(8))
        return ~uint64_t(0);
    const uint64_t lo = ReadUInt32();
    const uint64_t hi = ReadUInt32();
    return lo | (hi << 32);
}

float XMemoryIO::ReadFloat()
{
    // Tested here because the all ones of a failed ReadUInt32 would be a NaN.
    if (!Take(4))
        return 0.0f;
    const uint32_t u = ReadUInt32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

double XMemoryIO::ReadDouble()
{
    if (!Take(8))
        return 0.0;
    const uint64_t u = ReadUInt64();
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

XString XMemoryIO::ReadString16()
{
    // A failed ReadUInt16 yields 0xFFFF, which would pass for a length of 65535.
    if (!Take(2))
        return {};
    const uint16_t n = ReadUInt16();
    if (!Take(n))
        return {};
    XString s(reinterpret_cast<const char*>(mem->Data() + pos), n);
    pos += n;
    return s;
}
