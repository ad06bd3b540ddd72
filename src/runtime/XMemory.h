#pragma once
// Growable byte buffer and the in-memory data stream with little-endian typed reads and writes.

#include "runtime/XTypes.h"

#include <cstddef>
#include <cstdint>

/** Growable byte buffer; capacity is kept when the size shrinks, so a reused buffer stops
    allocating once it has seen its largest content. */
class XMemory
{
public:
    XMemory() = default;
    explicit XMemory(size_t size) { SetSize(size); }
    XMemory(const void* bytes, size_t size) { Assign(bytes, size); }

    uint8_t* Data() { return bytes.data(); }
    const uint8_t* Data() const { return bytes.data(); }
    size_t Size() const { return bytes.size(); }
    bool IsEmpty() const { return bytes.empty(); }

    /** Grows (zero-filled) or shrinks the content. */
    void SetSize(size_t size) { bytes.resize(size); }
    void Reserve(size_t capacity) { bytes.reserve(capacity); }
    size_t Capacity() const { return bytes.capacity(); }
    void Assign(const void* data, size_t size);
    void Append(const void* data, size_t size);
    void Clear() { bytes.clear(); }

    bool operator==(const XMemory& other) const { return bytes == other.bytes; }

private:
    std::vector<uint8_t> bytes;
};

/** Error state of an XMemoryIO after a read past the end. */
constexpr XStatus X_ERR_SHORT_READ = static_cast<XStatus>(0x80000007u);

/** Data stream over an XMemory: reads and writes at a position, integers little-endian. Writing
    past the end grows the memory. A read past the end sets the error state X_ERR_SHORT_READ and
    yields all ones (0xFF, 0xFFFF, 0xFFFFFFFF ...), 0.0 for floats, or an empty text. */
class XMemoryIO
{
public:
    /** Stream over memory owned elsewhere. */
    explicit XMemoryIO(XMemory& memory) : mem(&memory) {}
    /** Stream over its own memory. */
    XMemoryIO() : mem(&own) {}
    XMemoryIO(const XMemoryIO&) = delete;
    XMemoryIO& operator=(const XMemoryIO&) = delete;

    XMemory& Memory() { return *mem; }
    const XMemory& Memory() const { return *mem; }
    const uint8_t* Data() const { return mem->Data(); }
    size_t Size() const { return mem->Size(); }

    size_t Position() const { return pos; }
    /** Moves the position; positions past the end are clamped to the end. */
    void Seek(size_t position) { pos = position > mem->Size() ? mem->Size() : position; }
    void SeekToStart() { pos = 0; }
    size_t Remaining() const { return mem->Size() - pos; }

    XStatus Error() const { return error; }
    void ClearError() { error = X_OK; }

    void Write(const void* data, size_t size);
    void WriteUInt8(uint8_t v) { Write(&v, 1); }
    void WriteInt8(int8_t v) { WriteUInt8(static_cast<uint8_t>(v)); }
    void WriteBool(bool v) { WriteUInt8(v ? 1 : 0); }
    void WriteUInt16(uint16_t v);
    void WriteInt16(int16_t v) { WriteUInt16(static_cast<uint16_t>(v)); }
    void WriteUInt32(uint32_t v);
    void WriteInt32(int32_t v) { WriteUInt32(static_cast<uint32_t>(v)); }
    void WriteUInt64(uint64_t v);
    void WriteInt64(int64_t v) { WriteUInt64(static_cast<uint64_t>(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);
    /** Text as a uint16 byte count followed by the bytes, no terminator (cut at 65535 bytes). */
    void WriteString16(const XString& text);

    /** Reads size bytes; on a short read copies what there is, zero-fills the rest, sets the
        error state and returns false. */
    bool Read(void* data, size_t size);
    uint8_t ReadUInt8();
    int8_t ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }
    bool ReadBool() { return ReadUInt8() != 0; }
    uint16_t ReadUInt16();
    int16_t ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }
    uint32_t ReadUInt32();
    int32_t ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }
    uint64_t ReadUInt64();
    int64_t ReadInt64() { return static_cast<int64_t>(ReadUInt64()); }
    float ReadFloat();
    double ReadDouble();
    XString ReadString16();

private:
    bool Take(size_t size);

    XMemory own;
    XMemory* mem;
    size_t pos = 0;
    XStatus error = X_OK;
};
