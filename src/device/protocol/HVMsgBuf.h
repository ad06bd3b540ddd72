#pragma once
// The packet buffer of the device link: an in-memory data stream over bytes it owns, opened for
// reading and writing, little-endian. Short reads set the error state X_ERR_SHORT_READ and
// yield all ones for integers or an empty text (see XMemoryIO).
//
// Depends on nothing but the runtime's memory stream, so the unit simulator shares it.

#include "runtime/XMemory.h"

#include <cstddef>
#include <cstdint>

class HVMsgBuf : public XMemoryIO
{
public:
    HVMsgBuf() = default;
    HVMsgBuf(const void* bytes, size_t size) { Load(bytes, size); }
    HVMsgBuf(const HVMsgBuf& other) : XMemoryIO() { Load(other.Data(), other.Size()); }
    HVMsgBuf& operator=(const HVMsgBuf& other)
    {
        if (this != &other)
            Load(other.Data(), other.Size());
        return *this;
    }

    /** Replaces the contents, rewinds and clears the error state. */
    void Load(const void* bytes, size_t size)
    {
        Memory().Assign(bytes, size);
        SeekToStart();
        ClearError();
    }
    /** Empties the buffer, rewinds and clears the error state. */
    void Reset() { Load(nullptr, 0); }

    uint8_t* Bytes() { return Memory().Data(); }
    const uint8_t* Bytes() const { return Memory().Data(); }
};
