// The simulator's state file: what is saved comes back, and a file that is not a whole state is
// refused without touching the unit's memory.

#include "StateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace qx::sim;

namespace {

// A state with changes in its lock, firmware flag, presets, flash and controller memory, so that a
// part lost on the way through the file shows. The name is set before store(3), which puts the
// edited preset into slot 3 and makes it current.
UnitState ShapedState()
{
    UnitState s;
    s.lock = LockState::Locked;
    s.firmwareCurrent = false;
    s.edit.setPackedName("Stage left");
    EXPECT_TRUE(s.store(3));
    s.flash.flashBytes()[12345] = 0x5A;
    s.flash.controllerBytes()[77] = 0xA5;
    return s;
}

// The saved bytes serve as a comparison of whole states, covering what the tests do not check by
// name.
std::string Saved(const UnitState& s)
{
    std::ostringstream out;
    writeState(out, s);
    return out.str();
}

TEST(SimStateFile, ASavedStateComesBackThroughTheFile)
{
    const auto dir = std::filesystem::temp_directory_path() / ("qx1-state-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "unit.state").string();
    const UnitState shaped = ShapedState();
    XString error;
    ASSERT_TRUE(saveState(path, shaped, error)) << error;

    UnitState loaded;
    ASSERT_TRUE(loadState(path, loaded, error)) << error;
    EXPECT_EQ(loaded.lock, LockState::Locked);
    EXPECT_FALSE(loaded.firmwareCurrent);
    EXPECT_EQ(loaded.presets.at(3)->name, "Stage left");
    EXPECT_FALSE(loaded.presets.at(3)->empty);
    EXPECT_EQ(loaded.currentPreset(), 3);
    EXPECT_EQ(loaded.flash.flashBytes()[12345], 0x5A);
    EXPECT_EQ(loaded.flash.controllerBytes()[77], 0xA5);
    EXPECT_EQ(Saved(loaded), Saved(shaped));

    UnitState untouched;
    EXPECT_TRUE(loadState((dir / "missing.state").string(), untouched, error)) << "a missing file is a fresh unit";
    std::filesystem::remove_all(dir);
}

TEST(SimStateFile, TheBootLoaderStateComesBackAndFilesOfTheFirstVersionStillLoad)
{
    UnitState shaped = ShapedState();
    shaped.inBootLoader = true;
    shaped.applicationIncomplete = true;
    const std::string saved = Saved(shaped);
    UnitState loaded;
    std::istringstream in(saved);
    ASSERT_TRUE(readState(in, loaded));
    EXPECT_TRUE(loaded.inBootLoader);
    EXPECT_TRUE(loaded.applicationIncomplete);
    EXPECT_EQ(Saved(loaded), saved);

    // The first version had no boot-loader word: such a unit runs its application.
    std::string first = saved.substr(0, saved.size() - 4);
    first[7] = '1';
    UnitState old;
    // Set beforehand so that loading must clear the flag, not merely leave it alone.
    old.inBootLoader = true;
    std::istringstream oldIn(first);
    ASSERT_TRUE(readState(oldIn, old));
    EXPECT_FALSE(old.inBootLoader);
    EXPECT_FALSE(old.applicationIncomplete);
    EXPECT_EQ(old.presets.at(3)->name, "Stage left");
}

TEST(SimStateFile, DamagedFilesAreRefusedAndLeaveTheStateAlone)
{
    const std::string good = Saved(ShapedState());
    // Overwrites bytes in place and keeps the length, so a case fails for its value and not for a
    // shifted or shortened file.
    auto with = [&](size_t at, std::string bytes) {
        return good.substr(0, at) + bytes + good.substr(at + bytes.size());
    };
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another format", with(7, "2")},
        {"lock state out of range", with(12, std::string("\x03\0\0\0", 4))},
        {"preset name longer than a name can be", with(16 + 2 * 576 * 5, std::string("\x41\0\0\0", 4))},
        {"cut in the values", good.substr(0, 100)},
        {"cut in the flash", good.substr(0, good.size() - 5)},
        {"cut in the boot-loader word", good.substr(0, good.size() - 1)},
        {"boot-loader word out of range", with(good.size() - 4, std::string("\x04\0\0\0", 4))},
    };
    for (const auto& c : cases)
    {
        UnitState state;
        // Differs from the name in the damaged files, so a state taken over in part would change
        // the saved bytes. The cut in the last word is the hardest case: all that precedes it is
        // valid, yet none of it may be kept.
        state.edit.setPackedName("Before");
        const std::string before = Saved(state);
        std::istringstream in(c.bytes);
        EXPECT_FALSE(readState(in, state)) << c.what;
        EXPECT_EQ(Saved(state), before) << c.what;
    }
}

} // namespace
