// The editor program started and quit (as Ctrl+C in its terminal quits it) again and again,
// against a simulated unit that sends its meters and display picture every 20 ms: at every
// moment of start-up, while it connects, while the connect question waits, while it reads the
// unit, and once it is in sync. Each run must end by itself with exit status 0: no crash, no
// hang, whatever the receive thread was doing when the editor came apart.
#include "SimServer.h"
#include "UnitProtocol.h"
#include "platform/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

/** Answers the connect question as a user would: the pointer over the editor, then Return. */
void PressReturn()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XTestFakeMotionEvent(display, -1, 600, 600, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

/** A key pressed with the pointer over the editor's status bar (where a click changes nothing),
    as a user presses a window's shortcut. */
void PressKey(KeySym key)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return;
    XTestFakeMotionEvent(display, -1, 300, 760, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
}

class EditorStartQuit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qx-startquit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        devices = root + "/devices";
        config = root + "/config";
        ASSERT_EQ(mkdir(devices.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
        qx::sim::SimConfig c;
        c.deviceDir = devices;
        c.meterIntervalMs = 20;
        c.displayIntervalMs = 20;
        sim = std::make_unique<qx::sim::SimServer>(c);
        XString error;
        ASSERT_TRUE(sim->start(error)) << error;
    }
    void TearDown() override
    {
        if (editor > 0)
        {
            kill(editor, SIGKILL);
            waitpid(editor, nullptr, 0);
        }
        sim->stop();
        std::system(("rm -rf '" + root + "'").c_str());
    }

    void startEditor()
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (std::strncmp(*e, "QX1_DEVICE_DIR=", 15) != 0 && std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 &&
                std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0 && std::strncmp(*e, "XDG_STATE_HOME=", 15) != 0)
                env.emplace_back(*e);
        env.push_back("QX1_DEVICE_DIR=" + devices);
        env.push_back("XDG_CONFIG_HOME=" + config);
        // A session of its own: an editor running elsewhere on the machine is not this one.
        env.push_back("XDG_RUNTIME_DIR=" + root);
        // Snapshots of the unit stay in the test's folder.
        env.push_back("XDG_STATE_HOME=" + config + "/state");
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        log = root + "/editor-" + std::to_string(++runs) + ".log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        char program[] = QX_EDITOR_PROGRAM;
        char* argv[] = {program, nullptr};
        ASSERT_EQ(posix_spawn(&editor, program, &actions, nullptr, argv, envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    /** Ctrl+C; the editor must end by itself, with status 0, within the limit. */
    void quitAndExpectACleanEnd(const std::string& when)
    {
        ASSERT_GT(editor, 0);
        kill(editor, SIGINT);
        int status = 0;
        const bool ended = WaitFor([&] { return waitpid(editor, &status, WNOHANG) == editor; }, 30s);
        if (!ended)
        {
            kill(editor, SIGKILL);
            waitpid(editor, &status, 0);
        }
        editor = -1;
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(ended) << "the editor did not end after Ctrl+C " << when << "\n" << text.str();
        if (ended)
        {
            // Before the program has taken Ctrl+C over, the signal ends it as it ends any program;
            // a crash shows as another signal, a failure as another status.
            const bool quitBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGINT;
            EXPECT_TRUE(WIFEXITED(status) || quitBySignal)
                << "the editor died of signal " << WTERMSIG(status) << " " << when << "\n"
                << text.str();
            if (WIFEXITED(status))
            {
                EXPECT_EQ(WEXITSTATUS(status), 0) << when << "\n" << text.str();
            }
        }
    }

    uint32_t received(uint8_t id) const { return sim->packetsReceived(id); }

    /** Starts the editor and answers its connect question, reading the unit; true once read. */
    bool startAndReadTheUnit()
    {
        const uint32_t identifies = received(qx::sim::msg::IdentifyRequest);
        const uint32_t reads = received(qx::sim::msg::ReadAllParams);
        startEditor();
        if (!WaitFor([&] { return received(qx::sim::msg::IdentifyRequest) > identifies; }, 20s))
        {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            std::fprintf(stderr, "the editor never asked the unit who it is\n%s\n", text.str().c_str());
            return false;
        }
        std::this_thread::sleep_for(1500ms); // the connect question is up
        for (int press = 0; press < 5; ++press)
        {
            PressReturn();
            if (WaitFor([&] { return received(qx::sim::msg::ReadAllParams) > reads; }, 4s))
            {
                std::this_thread::sleep_for(3s); // the read ends, the editor is in sync
                return true;
            }
        }
        std::fprintf(stderr, "the editor never started reading the unit\n");
        return false;
    }

    std::string root, devices, config, log;
    std::unique_ptr<qx::sim::SimServer> sim;
    pid_t editor = -1;
    int runs = 0;
};

TEST_F(EditorStartQuit, QuitAtEveryMomentOfStartUpAndConnecting)
{
    for (const int ms : {0, 50, 150, 300, 500, 800, 1200, 2000})
    {
        startEditor();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        quitAndExpectACleanEnd("after " + std::to_string(ms) + " ms");
    }
}

TEST_F(EditorStartQuit, QuitWhileTheConnectQuestionWaitsWhileReadingAndOnceInSync)
{
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        const uint32_t identifies = received(qx::sim::msg::IdentifyRequest);
        const uint32_t reads = received(qx::sim::msg::ReadAllParams);
        startEditor();
        ASSERT_TRUE(WaitFor([&] { return received(qx::sim::msg::IdentifyRequest) > identifies; }, 20s))
            << "the editor never asked the unit who it is";
        std::this_thread::sleep_for(1500ms); // the connect question is up
        if (cycle == 0)
        {
            quitAndExpectACleanEnd("with the connect question waiting");
            continue;
        }
        // Read the unit; pressed again should the question not have had the keyboard yet.
        bool reading = false;
        for (int press = 0; press < 5 && !reading; ++press)
        {
            PressReturn();
            reading = WaitFor([&] { return received(qx::sim::msg::ReadAllParams) > reads; }, 4s);
        }
        ASSERT_TRUE(reading) << "the editor never started reading the unit";
        if (cycle == 2)
            std::this_thread::sleep_for(3s); // in sync, meters and display streaming
        quitAndExpectACleanEnd(cycle == 1 ? "while reading the unit" : "in sync");
    }
}

TEST_F(EditorStartQuit, WindowsOpenAtQuitAreOpenAgainAfterARestart)
{
    const std::string settings = config + "/Brenvik/Qorvex Editor/registry.xml";
    const std::string crossover = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\windows\\Crossover";

    // F7 opens the crossover window; it is open at the quit.
    ASSERT_TRUE(startAndReadTheUnit());
    PressKey(XK_F7);
    std::this_thread::sleep_for(1500ms);
    quitAndExpectACleanEnd("with the crossover window open");
    int32_t left = 0, top = 0;
    {
        SettingsRegistry saved(settings);
        ASSERT_EQ(saved.readNumber(crossover, "visible", -1), 1) << "F7 did not open the crossover window";
        left = saved.readNumber(crossover, "left", -1);
        top = saved.readNumber(crossover, "top", -1);
    }

    // After the restart it is open again: F7 now closes it, and it is closed at the quit, in the
    // place it had.
    ASSERT_TRUE(startAndReadTheUnit());
    PressKey(XK_F7);
    std::this_thread::sleep_for(1500ms);
    quitAndExpectACleanEnd("after F7 in the second run");
    SettingsRegistry saved(settings);
    EXPECT_EQ(saved.readNumber(crossover, "visible", -1), 0)
        << "F7 opened the crossover window: it was not open after the restart";
    EXPECT_EQ(saved.readNumber(crossover, "left", -1), left);
    EXPECT_EQ(saved.readNumber(crossover, "top", -1), top);
}

} // namespace
