// The advisory lock of a unit: the holder's pid and program are what another program reads,
// the lock is the unit's own (a unit of the same name elsewhere is another lock), and it is
// free again once given up.
#include "device/control/UnitLock.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace {

using qx::control::UnitLock;

class UnitLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile("unitlock");
        folder.createDirectory();
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old != nullptr ? old : "";
        setenv("XDG_RUNTIME_DIR", folder.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        if (saved.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        folder.deleteRecursively();
    }
    juce::File folder;
    std::string saved;
};

TEST_F(UnitLockTest, AnotherProgramLearnsWhoHoldsTheUnitUntilItIsGivenUp)
{
    UnitLock editor;
    UnitLock script;
    UnitLock::Holder holder;
    XString error;
    ASSERT_TRUE(editor.acquire("/dev/qx1/unit0", "qorvex-editor", holder, error)) << error;
    EXPECT_TRUE(editor.held());

    EXPECT_FALSE(script.acquire("/dev/qx1/unit0", "qx1ctl", holder, error, 500));
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(holder.pid, getpid());
    EXPECT_EQ(holder.program, "qorvex-editor");
    EXPECT_EQ(UnitLock::inUseMessage("/dev/qx1/unit0", holder),
              "the unit unit0 is in use by qorvex-editor (pid " + std::to_string(getpid()) + ")");

    // A unit of the same name in another device directory is another unit.
    UnitLock other;
    EXPECT_TRUE(other.acquire("/tmp/devices/unit0", "qx1ctl", holder, error)) << error;

    editor.release();
    EXPECT_TRUE(script.acquire("/dev/qx1/unit0", "qx1ctl", holder, error)) << "free once given up";
}

} // namespace
