// The qx1-sim program itself: its help and its clean exit.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// popen captures standard output alone, so the help has to be printed there. The list mixes
// options with control commands such as recall and unplug.
TEST(SimCommandLine, HelpNamesEveryOption)
{
    FILE* p = ::popen(QX1_SIM_EXE " --help", "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p))
        text.append(buf, n);
    // pclose returns the wait status, which is 0 only for a normal exit with code 0.
    EXPECT_EQ(::pclose(p), 0);
    for (const char* opt : {"--device-dir", "--name", "--state-file", "--identity", "--control-socket", "--no-stdin",
                            "--unplug-after", "--no-identity", "--garbage", "--nak-page", "--corrupt-page",
                            "--slow-flash", "--drop-every", "recall", "contacts", "slave", "unplug", "replug"})
        EXPECT_NE(text.find(opt), std::string::npos) << opt;
}

TEST(SimCommandLine, RejectsUnknownOptions)
{
    EXPECT_NE(std::system(QX1_SIM_EXE " --bogus 2>/dev/null"), 0);
    EXPECT_NE(std::system(QX1_SIM_EXE " --identity X 2>/dev/null"), 0);
}

// The child must have created its pipes before it gets SIGTERM; a signal sent too early could end
// it before it is ready to clean up.
TEST(SimCommandLine, TerminationRemovesTheUnitFolder)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx1simcli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const std::string dir = tmpl + "/devices";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        ::execl(QX1_SIM_EXE, "qx1-sim", "--device-dir", dir.c_str(), "--name", "cli", "--no-stdin", nullptr);
        ::_exit(127);
    }
    // Polls for up to five seconds, so a program that never starts fails the checks below instead
    // of hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(dir + "/cli/PIPE01") && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(std::filesystem::exists(dir + "/cli/PIPE00"));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // False if the signal itself killed the program: it has to handle SIGTERM and exit by its own
    // means with code 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/cli"));
    std::filesystem::remove_all(tmpl);
}

} // namespace
