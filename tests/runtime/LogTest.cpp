/*
 * Exercises the runtime's log by writing through it and reading the resulting file back. The
 * default log, its level, its clock and the booting flag are global to the process, so the fixture
 * resets them around its tests and gives them a directory of their own. A test opens the log
 * there, sets level, clock or flag, writes, and compares the lines, the first four being the
 * banner. Other tests cover time stamps, writes with no log to take them, and the folder used when
 * the requested one cannot hold the log.
 */
#include "runtime/XLog.h"
#include "runtime/XRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
class LogFixture : public ::testing::Test
{
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; tests within one
        // process reuse the name, which TearDown has emptied.
        dir = std::filesystem::temp_directory_path() / ("qxlog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        CloseDefaultLog();
        SetLogLevel(2);
    }
    void TearDown() override
    {
        CloseDefaultLog();
        SetLogLevel(2);
        SetLogClock(nullptr);
        XSetBooting(false);
        std::filesystem::remove_all(dir);
    }
    // Splits the file at CR LF, read in binary so the line ends arrive untranslated. A missing
    // file gives no lines; a tail without CR LF fails the test and is dropped. The log may still
    // be open, so written lines must already have reached the file.
    std::vector<std::string> Lines()
    {
        std::ifstream in(dir / "log.txt", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::vector<std::string> lines;
        std::string text = all.str();
        size_t at = 0;
        while (at < text.size())
        {
            const size_t end = text.find("\r\n", at);
            EXPECT_NE(std::string::npos, end) << "every line ends with CR LF";
            if (end == std::string::npos)
                break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};
} // namespace

TEST_F(LogFixture, AtLevelTwoTheFileHoldsExactlyTheBanner)
{
    {
        // Must be gone after opening. Its bare LF does not split in Lines(), so a kept text would
        // show up as a prefix of lines[0], not as a fifth line.
        std::ofstream old(dir / "log.txt");
        old << "previous run\n";
    }
    SetLogApplicationInfo("Brenvik", "Qorvex Editor", "1.5.1");
    XSetBooting(true);
    OpenDefaultLogIn(dir.string());
    LogBoot("LooperThread:%s\t%d", "x", 1);
    LogStatus("All Modules Exited.");
    const auto lines = Lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(std::string(72, '-'), lines[0]);
    EXPECT_EQ("Brenvik - Qorvex Editor - Version: 1.5.1", lines[1]);
    EXPECT_EQ(0u, lines[2].rfind("Started At:  ", 0));
    // A zero right after a slash would mean a padded part in the date.
    EXPECT_EQ(std::string::npos, lines[2].find("/0"));
    EXPECT_EQ(std::string(72, '-'), lines[3]);
}

TEST_F(LogFixture, StatusAndBootLinesFollowLevelAndBootingFlag)
{
    OpenDefaultLogIn(dir.string());
    // 3723500 ms = 3600000 + 2 * 60000 + 3 * 1000 + 500, hence 01:02:03.500 below.
    SetLogClock([] { return int64_t(3723500); });
    SetLogLevel(5);
    LogStatus("Root Folder: %s", "/opt/qx");
    LogBoot("not booting");
    XSetBooting(true);
    LogBoot("Looper:StartupInit:%s\t%d", "App", 42);
    // Level 3 still takes boot lines but no status lines, so three lines follow the four of the
    // banner.
    SetLogLevel(3);
    LogStatus("hidden");
    LogBoot("still booting");
    const auto lines = Lines();
    ASSERT_EQ(7u, lines.size());
    EXPECT_EQ("01:02:03.500 - STATUS : Root Folder: /opt/qx", lines[4]);
    EXPECT_EQ("01:02:03.500 - BOOT : Looper:StartupInit:App\t42", lines[5]);
    EXPECT_EQ("01:02:03.500 - BOOT : still booting", lines[6]);
}

TEST(LogFormat, TimeStampHoursAreNotWrapped)
{
    EXPECT_EQ("00:00:00.000", FormatLogTimeStamp(0));
    EXPECT_EQ("01:02:03.500", FormatLogTimeStamp(3723500));
    // 100 * 3600000 + 1 ms: the hours grow to three digits instead of starting again after a day.
    EXPECT_EQ("100:00:00.001", FormatLogTimeStamp(360000001));
}

TEST(LogFormat, WritesWithoutALogDoNothing)
{
    CloseDefaultLog();
    WriteLine(nullptr, "nowhere");
    XFileLog broken("/nonexistent-dir/qx/log.txt", true);
    EXPECT_FALSE(broken.IsOpen());
    WriteLine(&broken, "dropped");
}

TEST_F(LogFixture, FailuresAreWrittenAtTheUsualLevel)
{
    OpenDefaultLogIn(dir.string());
    SetLogClock([] { return int64_t(61000); });
    LogError("Preset file \"%s\" could not be loaded", "/home/u/show.qx1");
    SetLogLevel(0);
    LogError("not at level 0");
    const auto lines = Lines();
    ASSERT_EQ(5u, lines.size());
    EXPECT_EQ("00:01:01.000 - ERROR : Preset file \"/home/u/show.qx1\" could not be loaded", lines[4]);
}

// An installed editor's folder is not the user's to write: the log goes to the user's state
// folder instead. (The suite may run as a user who may write anywhere, so a folder that does
// not exist stands in for one that may not be written.)
TEST_F(LogFixture, AFolderThatCannotTakeTheLogGivesWayToTheUsersStateFolder)
{
    const auto state = dir / "state";
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate what getenv returned.
    const std::string keepState = oldState != nullptr ? oldState : "", keepHome = oldHome != nullptr ? oldHome : "";
    struct Case
    {
        const char* xdgState; // null: unset
        std::filesystem::path folder;
    } cases[] = {
        {nullptr, dir / "home/.local/state/qorvex"},
        {"", dir / "home/.local/state/qorvex"},
        {"relative/state", dir / "home/.local/state/qorvex"},
        {nullptr, {}}, // replaced below: XDG_STATE_HOME set
    };
    cases[3].xdgState = state.c_str();
    cases[3].folder = state / "qorvex";
    setenv("HOME", (dir / "home").c_str(), 1);
    for (const Case& c : cases)
    {
        if (c.xdgState != nullptr)
            setenv("XDG_STATE_HOME", c.xdgState, 1);
        else
            unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(StateLogFolder(), c.folder.string()) << (c.xdgState ? c.xdgState : "(unset)");
        CloseDefaultLog();
        // The first three cases share a folder, so a log left by one would satisfy the checks of
        // the next.
        std::filesystem::remove_all(c.folder);
        OpenDefaultLogIn((dir / "no-such-folder" / "bin").string());
        LogError("written");
        ASSERT_NE(DefaultLog(), nullptr);
        std::ifstream in(c.folder / "log.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find(std::string(72, '-') + "\r\n"), std::string::npos) << c.folder;
        EXPECT_NE(text.str().find(" - ERROR : written\r\n"), std::string::npos) << c.folder;
    }
    CloseDefaultLog();
    if (oldState != nullptr)
        setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    if (oldHome != nullptr)
        setenv("HOME", keepHome.c_str(), 1);
}
