// Feeds arbitrary bytes to the simulator's state file reader.

#include "SimStateFuzz.h"

#include "FuzzCheck.h"
#include "StateFile.h"

#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

using qx::fuzz::Require;
using namespace qx::sim;

namespace {
/** Appends what is written to a string that keeps its room from one input to the next: a state
    file is over a megabyte, and growing a fresh buffer for every input costs more than the
    reading. */
class StringOut : public std::streambuf
{
public:
    explicit StringOut(std::string& text) : text_(text) { text_.clear(); }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        text_.append(s, size_t(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    std::string& text_;
};

void Write(const UnitState& state, std::string& into)
{
    StringOut buffer(into);
    std::ostream out(&buffer);
    writeState(out, state);
}

std::string Write(const UnitState& state)
{
    std::string text;
    Write(state, text);
    return text;
}

// A factory state as the simulator saves it: inputs shorter than this borrow its tail, so the
// reader also gets past the values into presets and flash.
const std::string& GoodFile()
{
    static const std::string* file = new std::string(Write(UnitState()));
    return *file;
}

/** Reads one byte range and then another, without joining them into a copy. */
class JoinedBuffer : public std::streambuf
{
public:
    JoinedBuffer(std::string_view first, std::string_view second) : second_(second) { Show(first); }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        if (second_.empty())
            return traits_type::eof();
        Show(second_);
        second_ = {};
        return underflow();
    }

private:
    void Show(std::string_view bytes)
    {
        char* p = const_cast<char*>(bytes.data());
        setg(p, p, p + bytes.size());
    }
    std::string_view second_;
};

// What a refused file must not touch (the flash is left out: comparing it per input costs more
// than the reading).
std::string Fingerprint(const UnitState& s)
{
    std::string f(reinterpret_cast<const char*>(s.edit.raw.data()), s.edit.raw.size() * 4);
    f.append(reinterpret_cast<const char*>(s.compare.raw.data()), s.compare.raw.size() * 4);
    for (int n = 1; n <= kPresetCount; ++n)
        f += s.presets.at(n)->name + char(s.presets.at(n)->empty);
    return f + char(s.lock) + char(s.firmwareCurrent);
}

const UnitState& Factory()
{
    static const UnitState* factory = new UnitState;
    return *factory;
}

void Read(std::string_view bytes, std::string_view tail)
{
    static UnitState* state = new UnitState;
    JoinedBuffer buffer(bytes, tail);
    std::istream in(&buffer);
    const std::string before = Fingerprint(*state);
    if (!readState(in, *state))
    {
        Require(Fingerprint(*state) == before, "a refused state file leaves the state alone");
        return;
    }
    // What the simulator does with a loaded state when the editor connects and works with it.
    (void)state->identityState();
    (void)state->currentName();
    (void)state->edit.packedName();
    state->recall(state->currentPreset());
    state->swapMemories();
    state->updateDirty();

    // Kept from one input to the next, so that their room is reused.
    static std::string& saved = *new std::string;
    static std::string& again = *new std::string;
    static UnitState& reread = *new UnitState;
    Write(*state, saved);
    reread = Factory();
    JoinedBuffer back(saved, {});
    std::istream backIn(&back);
    Require(readState(backIn, reread), "a saved state reads back");
    Write(reread, again);
    Require(again == saved, "a saved state reads back to the same file");
    *state = Factory();
}
} // namespace

int FuzzSimState(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Read(bytes, {});
    if (size < GoodFile().size())
        Read(bytes, std::string_view(GoodFile()).substr(size));
    return 0;
}

#ifdef QX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzSimState(data, size); }
#endif
