/*
 * Exercises how the directory of unit folders is chosen, created, listed and checked for
 * unsuitable owners or permissions. Tests that touch the disk work below a fresh temporary
 * directory, declared first so that it is destroyed after the peers living in it. Some unit
 * folders hold stale sockets and others live ones, and discovery must list both kinds, since it is
 * judged by the paths it returns.
 */
#include "platform/DeviceDirectory.h"
#include "platform/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvGuard
{
public:
    // A null value unsets the variable, while "" sets it to an empty text; the path test needs
    // both cases.
    EnvGuard(const char* name, const char* value) : name_(name)
    {
        // The old text is copied before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    // Empty means the variable did not exist, so the destructor removes it instead of setting it
    // to "".
    std::optional<std::string> old_;
};

TEST(DeviceDirectory, ChoosesOverrideThenRuntimeDirThenTmp)
{
    struct Case
    {
        const char* override;
        const char* runtime;
        std::string expected;
    };
    const std::string tmpFallback = "/tmp/qorvex-" + std::to_string(::getuid()) + "/devices";
    // An override is used exactly as given, without the qorvex/devices suffix, and an empty one
    // counts as not set.
    const Case cases[] = {
        {"/x/devs", "/run/user/5", "/x/devs"},
        {nullptr, "/run/user/5", "/run/user/5/qorvex/devices"},
        {"", "/run/user/5", "/run/user/5/qorvex/devices"},
        {nullptr, nullptr, tmpFallback},
    };
    for (const auto& c : cases)
    {
        // Both guards end with each pass, so every case starts from the original environment.
        EnvGuard a("QX1_DEVICE_DIR", c.override);
        EnvGuard b("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(qx::deviceDirectory(), c.expected);
    }
}

TEST(DeviceDirectory, CreatesMissingFoldersPrivate)
{
    qxtest::TempDeviceDir tmp;
    const std::string dir = tmp.path() + "/qorvex/devices";
    ASSERT_TRUE(qx::ensureDeviceDirectory(dir));
    // The folder in between must be as private as the last one, not just the path asked for.
    for (const std::string& p : {tmp.path() + "/qorvex", dir})
    {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(qx::ensureDeviceDirectory(dir)); // already there
    // A plain file in the parent's place makes creating the folder below it impossible, even for
    // root.
    std::ofstream(tmp.path() + "/file") << "x";
    EXPECT_FALSE(qx::ensureDeviceDirectory(tmp.path() + "/file/sub"));
}

TEST(DeviceDirectory, DiscoveryListsUnitFoldersInNameOrder)
{
    qxtest::TempDeviceDir tmp;
    EXPECT_TRUE(qx::discoverDevices(tmp.path() + "/missing").empty());
    EXPECT_TRUE(qx::discoverDevices(tmp.path()).empty());

    // unitB is made before unitA, so creation order cannot pass for name order. The hidden folder
    // has both sockets too, which leaves its name as the reason to skip it.
    for (const char* name : {"unitB", "unitA", ".hidden", "unitC"})
        qxtest::MakeStaleUnitFolder(tmp.path(), name);
    std::ofstream(tmp.path() + "/notAUnit") << "x";

    const auto all = qx::discoverDevices(tmp.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], tmp.path() + "/unitA");
    EXPECT_EQ(all[1], tmp.path() + "/unitB");
    EXPECT_EQ(all[2], tmp.path() + "/unitC");

    // The limit keeps the first two in name order, not just any two.
    const auto two = qx::discoverDevices(tmp.path(), 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], tmp.path() + "/unitB");
}

TEST(DeviceDirectory, FoldersWithoutBothSocketsDoNotHideTheUnit)
{
    qxtest::TempDeviceDir tmp;
    // Left-overs sorted before the unit: more empty folders than discovery used to keep, and
    // folders holding one socket only or a plain file in a socket's place.
    for (int i = 0; i < 130; ++i)
    {
        char name[16];
        // Gives f0000 to f0129, which sort before g-half, g-files and zz-unit.
        std::snprintf(name, sizeof name, "f%04d", i);
        ::mkdir((tmp.path() + "/" + name).c_str(), 0700);
    }
    // Passing false creates PIPE00 but no PIPE01.
    qxtest::ScriptedPeer half(tmp.path(), "g-half", false);
    ::mkdir((tmp.path() + "/g-files").c_str(), 0700);
    std::ofstream(tmp.path() + "/g-files/PIPE00") << "x";
    std::ofstream(tmp.path() + "/g-files/PIPE01") << "x";
    qxtest::ScriptedPeer unit(tmp.path(), "zz-unit");

    EXPECT_EQ(qx::discoverDevices(tmp.path()), (XList<XString>{tmp.path() + "/zz-unit"}));
}

TEST(DeviceDirectory, RefusedWhenAnotherUserCouldPlantAUnit)
{
    qxtest::TempDeviceDir tmp;
    const std::string dir = tmp.path() + "/devices";
    EXPECT_EQ(qx::deviceDirectoryProblem(dir), ""); // not there yet: it will be created private
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    struct Case
    {
        mode_t mode;
        bool refused;
    };
    // Write permission for group or others decides: 0755 passes, 0720 and 0702 do not, and the
    // sticky bit in 01777 is no excuse.
    for (const Case& c : {Case{0700, false}, Case{0755, false}, Case{0500, false}, Case{0770, true}, Case{0720, true},
                          Case{0702, true}, Case{0777, true}, Case{01777, true}})
    {
        // chmod sets the exact mode, whereas the mode given to mkdir is filtered by the umask.
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        const XString problem = qx::deviceDirectoryProblem(dir);
        EXPECT_EQ(!problem.empty(), c.refused) << std::oct << c.mode;
        if (c.refused)
        {
            EXPECT_NE(problem.find(dir), XString::npos) << problem;
            EXPECT_NE(problem.find("chmod 700 " + dir), XString::npos) << problem;
        }
    }

    // With the mode private again, the owner is what remains to object to in this folder.
    ASSERT_EQ(::chmod(dir.c_str(), 0700), 0);
    // Owned by someone else (root can give it away; anyone else finds "/" owned by root).
    std::string foreign = dir;
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    else
        foreign = "/";
    const XString problem = qx::deviceDirectoryProblem(foreign);
    EXPECT_NE(problem.find("belongs to another user"), XString::npos) << problem;
    EXPECT_NE(problem.find(foreign), XString::npos) << problem;
}

} // namespace
