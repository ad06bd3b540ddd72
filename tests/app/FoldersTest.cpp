// Finding the installation root and the preset folders by walking up from a start folder.
#include "app/PresetFolders.h"
#include "app/RootFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

// An installed editor lives in <prefix>/bin beside other programs, its System folder in
// <prefix>/share/qorvex-editor; a build tree or an unpacked folder keeps System above the program.
TEST_F(FoldersTest, AnInstalledProgramFindsItsSystemFolderUnderShare)
{
    const XString bin = Make("usr/bin");
    EXPECT_EQ(qx::app::FindRootFolderFor(bin), qx::app::FindRootFolderFrom(bin)) << "nothing installed yet";
    Make("usr/share/qorvex-editor/System");
    const XString data = dir.getChildFile("usr/share/qorvex-editor").getFullPathName().toStdString();
    EXPECT_EQ(qx::app::FindInstalledRoot(bin), data);
    EXPECT_EQ(qx::app::FindRootFolderFor(bin), data);
    EXPECT_EQ(qx::app::FindInstalledRoot("bin"), "") << "a relative folder names no prefix";

    // A System folder above the program wins over the installed one (a build tree, or an
    // unpacked copy inside a prefix).
    Make("usr/System");
    EXPECT_EQ(qx::app::FindRootFolderFor(bin), dir.getChildFile("usr").getFullPathName().toStdString());
}

TEST_F(FoldersTest, AnInstalledProgramLogsIntoTheUsersStateFolder)
{
    const XString tree = Make("build/bin");
    Make("build/System");
    const XString bin = Make("usr/bin");
    Make("usr/share/qorvex-editor/System");
    const XString state = Make("state");
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(qx::app::LogFolderFor(tree), tree) << "a build tree logs beside its program";
    const XString logs = qx::app::LogFolderFor(bin);
    EXPECT_EQ(logs, dir.getChildFile("state/qorvex").getFullPathName().toStdString());
    EXPECT_TRUE(juce::File(juce::String(logs)).isDirectory());
    const XString home = Make("home");
    const XString realHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    EXPECT_EQ(qx::app::LogFolderFor(bin), home + "/.local/state/qorvex") << "a relative XDG_STATE_HOME is ignored";
    ::setenv("HOME", realHome.c_str(), 1);
    ::unsetenv("XDG_STATE_HOME");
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

// Beside a program its user may write, presets stay where they have always been; an installed
// program keeps them in the user's documents folder (the one his desktop names), made when used.
TEST_F(FoldersTest, AnInstalledProgramKeepsItsPresetsInTheUsersDocuments)
{
    const XString tree = Make("build/bin");
    Make("build/System");
    const XString bin = Make("usr/bin");
    Make("usr/share/qorvex-editor/System");
    const XString home = Make("home");
    const XString realHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    using namespace qx::app;

    EXPECT_FALSE(KeepsPresetsForTheUser(tree));
    EXPECT_EQ(PresetStartFolder(tree, "Qorvex Editor"), tree + "/Presets");
    EXPECT_EQ(PresetFolderFor(tree, "Qorvex Editor", "User Presets"),
              FindPresetFolder(tree, "Qorvex Editor", "User Presets"));
    EXPECT_EQ(FirmwareOfferFolder(tree), tree);
    EXPECT_FALSE(juce::File(juce::String(home + "/Documents")).exists()) << "a build tree makes nothing";

    EXPECT_TRUE(KeepsPresetsForTheUser(bin));
    const XString presets = home + "/Documents/Qorvex Presets";
    EXPECT_EQ(FirmwareOfferFolder(bin), home + "/Documents") << "the offer proposes " << presets;
    EXPECT_EQ(PresetFolderFor(bin, "Qorvex Editor", "Factory Presets"), presets + "/Factory Presets");
    EXPECT_FALSE(juce::File(juce::String(presets)).exists()) << "a folder only compared with is not made";
    EXPECT_EQ(PresetStartFolder(bin, "Qorvex Editor"), presets);
    EXPECT_EQ(PresetFolderFor(bin, "Qorvex Editor", "User Presets"), presets + "/User Presets");
    EXPECT_TRUE(juce::File(juce::String(presets + "/User Presets")).isDirectory());
    EXPECT_EQ(UserPresetRoot("Tamsel-40 Editor"), home + "/Documents/Tamsel-40 Presets");

    // The documents folder the user's desktop names (xdg-user-dirs) wins over ~/Documents.
    Make("home/Dokumente");
    Make("home/.config");
    ASSERT_TRUE(juce::File(juce::String(home + "/.config/user-dirs.dirs"))
                    .replaceWithText("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    EXPECT_EQ(PresetStartFolder(bin, "Qorvex Editor"), home + "/Dokumente/Qorvex Presets");

    // An unpacked copy in a folder its user cannot write (root writes everywhere).
    const XString locked = Make("opt/qorvex/bin");
    Make("opt/qorvex/System");
    EXPECT_FALSE(KeepsPresetsForTheUser(locked));
    ASSERT_TRUE(juce::File(juce::String(locked)).setReadOnly(true));
    if (::geteuid() != 0)
    {
        EXPECT_TRUE(KeepsPresetsForTheUser(locked));
    }
    juce::File(juce::String(locked)).setReadOnly(false);
    ::setenv("HOME", realHome.c_str(), 1);
}

TEST_F(FoldersTest, FileInFolderMeansDirectlyInIt)
{
    const XString factory = Make("Qorvex Presets/Factory Presets");
    EXPECT_TRUE(qx::app::IsInFolder(factory + "/F01.qx1", factory));
    EXPECT_FALSE(qx::app::IsInFolder(factory + "/sub/F01.qx1", factory));
    EXPECT_FALSE(qx::app::IsInFolder(dir.getChildFile("F01.qx1").getFullPathName().toStdString(), factory));
    EXPECT_FALSE(qx::app::IsInFolder("", factory));
}
// Started by a relative name from its own folder, the program moves to another working folder
// (as the editor moves into its root folder) and still names its own folder. The test runs this
// same program that way and reads what it printed.
TEST(ExecutableFolderTest, DoesNotFollowTheWorkingFolderWhenStartedByARelativeName)
{
    if (std::getenv("QX_EXECUTABLE_FOLDER_PROBE") != nullptr)
    {
        ASSERT_EQ(::chdir("/"), 0);
        std::printf("folder=%s\n", qx::app::ExecutableFolder().c_str());
        std::fflush(stdout);
        return;
    }
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string relative = "./" + self.filename().string();
    const std::string filter = "--gtest_filter=ExecutableFolderTest.*";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, self.parent_path().c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    ::setenv("QX_EXECUTABLE_FOLDER_PROBE", "1", 1);
    char* argv[] = {const_cast<char*>(relative.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    ::unsetenv("QX_EXECUTABLE_FOLDER_PROBE");
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string printed;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, size_t(n));
    ::close(out[0]);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_NE(printed.find("folder=" + self.parent_path().string() + "\n"), std::string::npos) << printed;
}
} // namespace
