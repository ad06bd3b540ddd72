#include "platform/DeviceDirectory.h"
#include "platform/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class EnvGuard
{
public:
    EnvGuard(const char* name, const char* value) : name_(name)
    {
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
    const char* name_;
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
    const Case cases[] = {
        {"/x/devs", "/run/user/5", "/x/devs"},
        {nullptr, "/run/user/5", "/run/user/5/qorvex/devices"},
        {"", "/run/user/5", "/run/user/5/qorvex/devices"},
        {nullptr, nullptr, tmpFallback},
    };
    for (const auto& c : cases)
    {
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
    for (const std::string& p : {tmp.path() + "/qorvex", dir})
    {
        struct stat st{};
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(qx::ensureDeviceDirectory(dir)); // already there
    std::ofstream(tmp.path() + "/file") << "x";
    EXPECT_FALSE(qx::ensureDeviceDirectory(tmp.path() + "/file/sub"));
}

TEST(DeviceDirectory, DiscoveryListsUnitFoldersInNameOrder)
{
    qxtest::TempDeviceDir tmp;
    EXPECT_TRUE(qx::discoverDevices(tmp.path() + "/missing").empty());
    EXPECT_TRUE(qx::discoverDevices(tmp.path()).empty());

    for (const char* name : {"unitB", "unitA", ".hidden", "unitC"})
        ::mkdir((tmp.path() + "/" + name).c_str(), 0700);
    std::ofstream(tmp.path() + "/notAUnit") << "x";

    const auto all = qx::discoverDevices(tmp.path());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], tmp.path() + "/unitA");
    EXPECT_EQ(all[1], tmp.path() + "/unitB");
    EXPECT_EQ(all[2], tmp.path() + "/unitC");

    const auto two = qx::discoverDevices(tmp.path(), 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1], tmp.path() + "/unitB");
}

} // namespace
