// Finding the installation root and the preset folders by walking up from a start folder.
#include "app/PresetFolders.h"
#include "app/RootFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace {
// Builds small folder trees on disk and checks what the upward searches and the folder test return
// for them. Each test starts with an empty temporary folder, which is deleted afterwards. Make
// creates a folder with its missing parents and returns the full path, used as a start folder or
// an expected result, so it has to run before the lookup that depends on it.
class FoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; nothing exists there until createDirectory.
        dir = juce::File::createTempFile("qx-folders");
        dir.createDirectory();
    }
    void TearDown() override { dir.deleteRecursively(); }
    XString Make(const char* relative)
    {
        auto f = dir.getChildFile(relative);
        f.createDirectory();
        return f.getFullPathName().toStdString();
    }
    juce::File dir;
};

TEST_F(FoldersTest, RootIsTheNearestFolderHoldingSystem)
{
    Make("install/System");
    const XString exe = Make("install/bin/deeper");
    EXPECT_EQ(qx::app::FindRootFolderFrom(exe), dir.getChildFile("install").getFullPathName().toStdString());
    // This folder is nearer than install/System, so the same start folder now gives itself.
    Make("install/bin/deeper/System");
    EXPECT_EQ(qx::app::FindRootFolderFrom(exe), exe) << "the start folder itself counts";
}

TEST_F(FoldersTest, NoSystemAnywhereGivesNoRoot)
{
    // A temporary folder's ancestors hold no "System" folder on a build machine.
    const XString exe = Make("a/b");
    const XString found = qx::app::FindRootFolderFrom(exe);
    // A root found above dir would come from the machine, so only one inside dir fails.
    EXPECT_TRUE(found.empty() || !juce::String(found).startsWith(dir.getFullPathName()));
}

TEST_F(FoldersTest, PresetFoldersAreFoundUpwards)
{
    const XString factory = Make("root/Qorvex Presets/Factory Presets");
    const XString user = Make("root/Qorvex Presets/User Presets");
    const XString exe = Make("root/lib/editor/bin");
    EXPECT_EQ(qx::app::FindPresetFolder(exe, "Qorvex Editor", "Factory Presets"), factory);
    EXPECT_EQ(qx::app::FindPresetFolder(exe, "Qorvex Editor", "User Presets"), user);
    const XString other = Make("root/Tamsel-40 Presets/Factory Presets");
    // Both preset folders stand in root, so the product name decides: "Tamsel-40 Editor" leads to
    // "Tamsel-40 Presets".
    EXPECT_EQ(qx::app::FindPresetFolder(exe, "Tamsel-40 Editor", "Factory Presets"), other);
}

TEST_F(FoldersTest, FileInFolderMeansDirectlyInIt)
{
    const XString factory = Make("Qorvex Presets/Factory Presets");
    EXPECT_TRUE(qx::app::IsInFolder(factory + "/F01.qx1", factory));
    EXPECT_FALSE(qx::app::IsInFolder(factory + "/sub/F01.qx1", factory));
    EXPECT_FALSE(qx::app::IsInFolder(dir.getChildFile("F01.qx1").getFullPathName().toStdString(), factory));
    EXPECT_FALSE(qx::app::IsInFolder("", factory));
}
} // namespace
