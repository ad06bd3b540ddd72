/*
 * Turns a UnitState into a flat binary stream and back, and keeps that stream in a file. Writer
 * and Reader are matching halves: the order of calls in writeState is the file format, and
 * readState must repeat it step by step, since no field carries a tag. loadState and saveState
 * wrap the two with file handling and error texts. A read builds a separate copy and replaces the
 * caller's state only once everything has been accepted.
 */
#include "StateFile.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>

namespace qx::sim {
namespace {

// Version 03 adds the boot-loader word at the end; version 01 files still load.
constexpr char kMagic[8] = {'Q', 'X', '1', 'S', 'I', 'M', '0', '3'};
constexpr char kMagicV1[8] = {'Q', 'X', '1', 'S', 'I', 'M', '0', '1'};
// Bits of the boot-loader word, combined with OR: a unit in its boot loader with an incomplete
// application is stored as 3, the largest value readState accepts.
constexpr uint32_t kInBootLoader = 1;
constexpr uint32_t kApplicationIncomplete = 2;
constexpr uint32_t kMaxName = 64;

// Write errors are not reported here; they stay latched in the stream, so the caller checks it
// once at the end.
class Writer
{
public:
    explicit Writer(std::ostream& f) : f_(f) {}
    void bytes(const void* p, size_t n) { f_.write(static_cast<const char*>(p), std::streamsize(n)); }
    void u32(uint32_t v)
    {
        // Shifting fixes the byte order whatever the host: 0x0A0B0C0D is stored as 0D 0C 0B 0A.
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        bytes(b, 4);
    }
    void values(const ValueSet& s)
    {
        // One block per set: the values little-endian (as they are in memory here), then the flags.
        if constexpr (std::endian::native == std::endian::little)
        {
            bytes(s.raw.data(), sizeof s.raw);
        }
        else
        {
            std::array<uint8_t, sizeof s.raw> block;
            // Value i fills bytes i * 4 to i * 4 + 3, lowest byte first, so value 2 lands in bytes
            // 8 to 11.
            for (size_t i = 0; i < s.raw.size(); ++i)
                for (size_t b = 0; b < 4; ++b)
                    block[i * 4 + b] = uint8_t(s.raw[i] >> (8 * b));
            bytes(block.data(), block.size());
        }
        bytes(s.flags.data(), s.flags.size());
    }

private:
    std::ostream& f_;
};

class Reader
{
public:
    explicit Reader(std::istream& f) : f_(f) {}
    bool bytes(void* p, size_t n)
    {
        f_.read(static_cast<char*>(p), std::streamsize(n));
        // A short read sets the stream's fail state, so a truncated file gives false here and in
        // later reads too.
        return bool(f_);
    }
    bool u32(uint32_t& v)
    {
        uint8_t b[4];
        if (!bytes(b, 4))
            return false;
        v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        return true;
    }
    bool values(ValueSet& s)
    {
        // Read as one block rather than value by value: a file holds 82 sets.
        if constexpr (std::endian::native == std::endian::little)
        {
            if (!bytes(s.raw.data(), sizeof s.raw))
                return false;
        }
        else
        {
            std::array<uint8_t, sizeof s.raw> block;
            if (!bytes(block.data(), block.size()))
                return false;
            for (size_t i = 0; i < s.raw.size(); ++i)
                s.raw[i] = uint32_t(block[i * 4]) | uint32_t(block[i * 4 + 1]) << 8 | uint32_t(block[i * 4 + 2]) << 16 |
                           uint32_t(block[i * 4 + 3]) << 24;
        }
        return bytes(s.flags.data(), s.flags.size());
    }

private:
    std::istream& f_;
};

} // namespace

bool readState(std::istream& in, UnitState& state)
{
    Reader r(in);
    char magic[8];
    uint32_t firmware = 0, lock = 0, boot = 0;
    if (!r.bytes(magic, 8))
        return false;
    const bool v3 = std::memcmp(magic, kMagic, 8) == 0;
    // The lock word is limited to 2 because it is cast to LockState below, which has just three
    // enumerators.
    if (!(v3 || std::memcmp(magic, kMagicV1, 8) == 0) || !(r.u32(firmware) && r.u32(lock) && lock <= 2))
        return false;
    // Read into a copy, so a damaged file changes nothing. The file holds every part of the
    // state but the front panel's slave mode, so a copy needs no factory set-up first.
    UnitState s = state;
    s.slaveMode = false;
    bool ok = r.values(s.edit) && r.values(s.compare);
    for (int n = 1; ok && n <= kPresetCount; ++n)
    {
        StoredPreset& p = *s.presets.at(n);
        uint32_t len = 0, empty = 0;
        // The length is checked before the string is sized, so a damaged word cannot ask for
        // gigabytes.
        ok = r.u32(len) && len <= kMaxName;
        if (!ok)
            break;
        p.name.assign(len, ' ');
        ok = r.bytes(p.name.data(), len) && r.u32(p.config) && r.u32(p.flags) && r.u32(empty) && r.values(p.values);
        p.empty = empty != 0;
    }
    // The flash sizes are not in the file; the reader takes as many bytes as its own arrays hold,
    // so changing either size breaks existing files.
    ok = ok && r.bytes(s.flash.flashBytes().data(), s.flash.flashBytes().size()) &&
         r.bytes(s.flash.controllerBytes().data(), s.flash.controllerBytes().size());
    // A version 01 file ends before this word; boot then stays 0 and both boot-loader flags come
    // out false.
    if (ok && v3)
        ok = r.u32(boot) && boot <= (kInBootLoader | kApplicationIncomplete);
    if (!ok)
        return false;
    s.firmwareCurrent = firmware != 0;
    s.lock = LockState(lock);
    s.inBootLoader = (boot & kInBootLoader) != 0;
    s.applicationIncomplete = (boot & kApplicationIncomplete) != 0;
    // Values the unit measures are never taken from disk.
    for (int w = 0; w < kWireCount; ++w)
        if (wireEntry(w).meter)
            s.edit.raw[size_t(w)] = s.compare.raw[size_t(w)] = wireEntry(w).defaultRaw;
    // The caller's state changes from here on, after the last check that can fail.
    state = std::move(s);
    // GlobalDirty is itself one of the values just read, so it is recomputed from the loaded
    // memories.
    state.updateDirty();
    return true;
}

void writeState(std::ostream& out, const UnitState& state)
{
    Writer w(out);
    w.bytes(kMagic, 8);
    w.u32(state.firmwareCurrent ? 1 : 0);
    w.u32(uint32_t(state.lock));
    w.values(state.edit);
    w.values(state.compare);
    for (int n = 1; n <= kPresetCount; ++n)
    {
        const StoredPreset& p = *state.presets.at(n);
        // Cut to the limit readState enforces; a longer name would make the whole file unreadable.
        const XString name = p.name.substr(0, kMaxName);
        w.u32(uint32_t(name.size()));
        w.bytes(name.data(), name.size());
        w.u32(p.config);
        w.u32(p.flags);
        w.u32(p.empty ? 1 : 0);
        w.values(p.values);
    }
    w.bytes(state.flash.flashBytes().data(), state.flash.flashBytes().size());
    w.bytes(state.flash.controllerBytes().data(), state.flash.controllerBytes().size());
    w.u32((state.inBootLoader ? kInBootLoader : 0) | (state.applicationIncomplete ? kApplicationIncomplete : 0));
}

// When the file does not open, the state keeps what the caller put in it and the call succeeds.
bool loadState(const XString& path, UnitState& state, XString& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        return true;
    if (!readState(f, state))
    {
        error = "state file " + path + " is not a simulator state file or is damaged";
        return false;
    }
    return true;
}

// On failure the previous file at the path stays as it was, because only the final rename touches
// it.
bool saveState(const XString& path, const UnitState& state, XString& error)
{
    const XString tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f)
        {
            error = "cannot write " + tmp + ": " + std::strerror(errno);
            return false;
        }
        writeState(f, state);
        // Flushing pushes buffered bytes out, so a full disk shows in the check below, before the
        // rename. The enclosing block then closes the file.
        f.flush();
        if (!f)
        {
            error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0)
    {
        error = "cannot replace " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace qx::sim
