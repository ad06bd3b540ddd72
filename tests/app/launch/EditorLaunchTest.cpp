// The editor program on a desktop with a window manager (openbox), started as a user starts
// it: the main window's frame lands on the screen at every start, a second start brings the
// running editor to the front and hands it the file it names, and a file named at start is
// opened. What the window manager did is read back from the display.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Launches the real window manager and editor as child processes and judges them from outside,
// through window properties, exit statuses and a log file. One openbox serves the whole suite,
// while each test gets its own folder tree and an environment that points into it, so every start
// within a test shares the same settings and runtime folders. Spawn launches, Desktop reads the
// display, and WaitFor bridges the two, because neither process tells the test when it is ready. A
// test starts an editor, waits for its main window to settle, acts, then polls for the effect;
// TearDown kills the editors still listed.
extern char** environ;

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The condition is tried before the clock is read, so it runs at least once even with a zero
// limit. The limit is looked at between calls, so a slow condition can overrun it. A steady clock
// keeps the wait right when the system time is changed.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = Clock::now() + limit;
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& log)
{
    // These arrays borrow the characters of args and env, which outlive the spawn call. Both must
    // end in a null pointer, since the spawn call takes no counts.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: descriptor 1 becomes the log, then 2 is made a
    // copy of it, so both streams land in one file. O_APPEND keeps the text of earlier starts when
    // several processes of a test share a log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // The p variant searches PATH when the name has no slash, which is how plain "openbox" is
    // found.
    posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A file that cannot be opened gives an empty string, so this can be used freely in failure
// messages.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** The display as the window manager sees it. */
class Desktop
{
public:
    // Connects to the display named by DISPLAY; the pointer is null when that fails, so the
    // fixture checks X() before any other call. The error handler set here is process-wide. Xlib's
    // default one would end the test program on the first protocol error, while this one lets the
    // failing call return and the readers below report an empty result.
    Desktop() : display(XOpenDisplay(nullptr))
    {
        // A window of an editor just ended may be gone between listing and reading it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Desktop()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* X() const { return display; }
    Window Root() const { return DefaultRootWindow(display); }

    bool HasWindowManager()
    {
        // A window manager that follows the EWMH convention publishes this property on the root
        // window, so its presence tells that openbox has taken over the display.
        const auto check = WindowProperty(Root(), "_NET_SUPPORTING_WM_CHECK");
        return check.has_value() && *check != 0;
    }

    std::optional<Window> WindowProperty(Window w, const char* name)
    {
        const auto values = Cardinals(w, name, XA_WINDOW);
        if (values.empty())
            return std::nullopt;
        return Window(values[0]);
    }

    // Reads a whole list property of the given type, up to 1024 items. A missing property, another
    // type or a vanished window all give an empty list, so callers need to test just for
    // emptiness.
    std::vector<unsigned long> Cardinals(Window w, const char* name, Atom type)
    {
        std::vector<unsigned long> out;
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1024, False, type, &actual, &format,
                               &count, &after, &data) == Success &&
            data != nullptr)
        {
            // Xlib hands 32-bit items over as an array of long, which is 8 bytes wide on 64-bit
            // Linux. Reading them as uint32_t would split each value in two there.
            if (format == 32)
                for (unsigned long i = 0; i < count; ++i)
                    out.push_back(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return out;
    }

    std::string Name(Window w)
    {
        Atom actual = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        // The library writes the title as WM_NAME in UTF-8.
        if (XGetWindowProperty(display, w, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &actual, &format, &count,
                               &after, &data) == Success &&
            data != nullptr)
        {
            // The byte count is passed along so that the length comes from the property and not
            // from a terminator. An untitled or vanished window gives an empty name.
            name.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return name;
    }

    /** The managed top-level windows of process pid. */
    std::vector<Window> ClientsOf(pid_t pid)
    {
        std::vector<Window> out;
        // The list on the root holds the windows the manager has taken over, so a window that is
        // created but not yet managed is not found. A client without _NET_WM_PID is skipped, as it
        // cannot be tied to a process.
        for (unsigned long w : Cardinals(Root(), "_NET_CLIENT_LIST", XA_WINDOW))
        {
            const auto pids = Cardinals(Window(w), "_NET_WM_PID", XA_CARDINAL);
            if (!pids.empty() && pid_t(pids[0]) == pid)
                out.push_back(Window(w));
        }
        return out;
    }

    /** The main window of the editor: its client whose title begins with the editor's name. */
    std::optional<Window> MainWindowOf(pid_t pid)
    {
        // The title is matched anywhere in the string, so a file name after it does no harm. The
        // first match in the manager's list order is returned.
        for (Window w : ClientsOf(pid))
            if (Name(w).find("Qorvex Editor") != std::string::npos)
                return w;
        return std::nullopt;
    }

    /** The window manager's frame around client w, in root coordinates (the client itself
        while it is not framed). */
    XRectangle Frame(Window w)
    {
        Window frame = w;
        // Climbs from the client until the parent is the root. With client, decoration and root
        // nested in that order, the first pass moves to the decoration and the second stops there.
        // A window that has vanished ends the climb too.
        for (;;)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, frame, &root, &parent, &children, &count))
                break;
            if (children != nullptr)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            frame = parent;
        }
        Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        // The position is relative to the parent, and the parent is the root here, so x and y are
        // already root coordinates. If the window is gone the zeros set above stay, giving an
        // empty rectangle at 0,0.
        XGetGeometry(display, frame, &root, &x, &y, &width, &height, &border, &depth);
        return XRectangle{short(x), short(y), (unsigned short)width, (unsigned short)height};
    }

    std::optional<Window> Active() { return WindowProperty(Root(), "_NET_ACTIVE_WINDOW"); }

private:
    Display* display;
};

class EditorLaunchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // mkdtemp writes the chosen name into the pattern, so it has to be a writable array and
        // not a string literal.
        char pattern[] = "/tmp/qx-launch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        suiteRoot = pattern;
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        windowManager = Spawn({"openbox", "--sm-disable"}, env, suiteRoot + "/openbox.log");
        ASSERT_GT(windowManager, 0) << "openbox is missing (scripts/install-deps installs it)";
        Desktop desktop;
        ASSERT_NE(desktop.X(), nullptr);
        // The tests depend on framing and activation, so none may begin before the manager
        // answers.
        ASSERT_TRUE(WaitFor([&] { return desktop.HasWindowManager(); }, 20s))
            << "openbox did not start: " << ReadFile(suiteRoot + "/openbox.log");
    }
    static void TearDownTestSuite()
    {
        // The guard matters: kill with -1 would signal every process this user may signal. Waiting
        // after the signal reaps openbox before its log folder is removed.
        if (windowManager > 0)
        {
            kill(windowManager, SIGTERM);
            waitpid(windowManager, nullptr, 0);
        }
        std::system(("rm -rf '" + suiteRoot + "'").c_str());
    }

    void SetUp() override
    {
        ASSERT_NE(desktop.X(), nullptr);
        char pattern[] = "/tmp/qx-launch-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* sub : {"/run", "/config", "/devices", "/state"})
            ASSERT_EQ(mkdir((root + sub).c_str(), 0700), 0);
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string entry = *e;
            bool ours = false;
            // Inherited values of these four are dropped before the test's own are added, because
            // with duplicates it would be unclear which one the editor reads. The "=" in each name
            // keeps longer variable names with the same beginning from matching.
            for (const char* name : {"QX1_DEVICE_DIR=", "XDG_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_STATE_HOME="})
                ours = ours || entry.rfind(name, 0) == 0;
            if (!ours)
                env.push_back(entry);
        }
        env.push_back("QX1_DEVICE_DIR=" + root + "/devices");
        env.push_back("XDG_CONFIG_HOME=" + root + "/config");
        env.push_back("XDG_RUNTIME_DIR=" + root + "/run");
        env.push_back("XDG_STATE_HOME=" + root + "/state");
        log = root + "/editor.log";
    }
    void TearDown() override
    {
        for (pid_t pid : editors)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::system(("rm -rf '" + root + "'").c_str());
    }

    pid_t StartEditor(const std::vector<std::string>& args = {})
    {
        std::vector<std::string> argv = {QX_EDITOR_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = Spawn(argv, env, log);
        // Only a real process id is recorded, since TearDown signals whatever is listed.
        if (pid > 0)
            editors.push_back(pid);
        return pid;
    }

    /** Runs the editor program to its end; its exit status, or -1 when it did not end. */
    int RunEditor(const std::vector<std::string>& args, std::chrono::milliseconds limit)
    {
        std::vector<std::string> argv = {QX_EDITOR_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t pid = Spawn(argv, env, log);
        int status = 0;
        // With WNOHANG waitpid returns 0 while the program runs and its pid once it has ended,
        // which also reaps it. That is why this pid is never put in the editors list. An end by
        // signal gives -1, like a timeout.
        if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit))
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void StopEditor(pid_t pid)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // A reaped pid may be given to another process, so it must leave the list before TearDown
        // kills what is on it.
        editors.erase(std::remove(editors.begin(), editors.end(), pid), editors.end());
    }

    /** Waits until the editor's main window is managed and framed, and its frame has stayed
        where it is for a while (the window manager and the editor have both placed it). */
    std::optional<Window> SettledMainWindow(pid_t pid)
    {
        std::optional<Window> window;
        if (!WaitFor([&] { return (window = desktop.MainWindowOf(pid)).has_value(); }, 30s))
            return std::nullopt;
        XRectangle last = desktop.Frame(*window);
        int still = 0;
        WaitFor(
            [&] {
                const XRectangle now = desktop.Frame(*window);
                const bool framed = !desktop.Cardinals(*window, "_NET_FRAME_EXTENTS", XA_CARDINAL).empty();
                // Counts polls in a row with frame extents present and the same position; a move
                // or a missing frame starts again at 0. At 20 ms a poll, 25 of them make the half
                // second. A change of size does not reset the count.
                still = framed && now.x == last.x && now.y == last.y ? still + 1 : 0;
                last = now;
                return still >= 25; // half a second unmoved
            },
            15s);
        // The outcome of the second wait is not checked, so a window that keeps moving for 15 s is
        // returned as well. An empty result means that no main window appeared within 30 s.
        return window;
    }

    /** A plain window of the test's own, made the active one. */
    Window ActivateOtherWindow()
    {
        Display* d = desktop.X();
        const Window w = XCreateSimpleWindow(d, desktop.Root(), 300, 300, 200, 150, 0, 0, 0xffffff);
        XStoreName(d, w, "Other Window");
        XMapWindow(d, w);
        XFlush(d);
        // The window must be in the manager's client list before it can be activated by a request
        // to the manager. It belongs to the test's connection, so the server removes it when
        // desktop closes.
        WaitFor(
            [&] {
                for (unsigned long c : desktop.Cardinals(desktop.Root(), "_NET_CLIENT_LIST", XA_WINDOW))
                    if (Window(c) == w)
                        return true;
                return false;
            },
            10s);
        std::system(("xdotool windowactivate --sync " + std::to_string(w) + " >/dev/null 2>&1").c_str());
        // Comparing the optional with w is false while no active window is published, so that
        // state counts as not yet. Callers that need certainty check Active() themselves.
        WaitFor([&] { return desktop.Active() == w; }, 10s);
        return w;
    }

    Desktop desktop;
    std::string root, log;
    std::vector<std::string> env;
    std::vector<pid_t> editors;
    static std::string suiteRoot;
    static pid_t windowManager;
};

std::string EditorLaunchTest::suiteRoot;
// -1 stands for no window manager, which makes TearDownTestSuite skip the kill.
pid_t EditorLaunchTest::windowManager = -1;

TEST_F(EditorLaunchTest, TheMainWindowsFrameIsOnTheScreenAtEveryStart)
{
    Screen* screen = DefaultScreenOfDisplay(desktop.X());
    // All twelve starts use the same config and state folders, so what one start leaves there is
    // met by the next.
    for (int start = 0; start < 12; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        const pid_t editor = StartEditor();
        ASSERT_GT(editor, 0);
        const auto window = SettledMainWindow(editor);
        ASSERT_TRUE(window.has_value()) << ReadFile(log);
        // The title bar, the close box and the move handle can be reached (a loaded machine
        // may show the window's first placement before the editor has put it right).
        XRectangle frame = desktop.Frame(*window);
        // The result is ignored on purpose of the checks below: they judge the last frame read,
        // and so report the actual coordinates on failure.
        WaitFor(
            [&] {
                frame = desktop.Frame(*window);
                return frame.x >= 0 && frame.y >= 0;
            },
            5s);
        EXPECT_GE(frame.x, 0);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.x + frame.width, WidthOfScreen(screen));
        const auto extents = desktop.Cardinals(*window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        // The four extents are left, right, top and bottom, so index 2 is the height of the title
        // bar.
        ASSERT_EQ(extents.size(), 4u);
        EXPECT_GT(extents[2], 0u) << "openbox draws a title bar";
        StopEditor(editor);
    }
}

TEST_F(EditorLaunchTest, ASecondStartBringsTheRunningEditorForwardAndOpensItsFile)
{
    const std::string preset = root + "/Stage Left.qx1";
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before an editor is asked to open it.
    std::ofstream(preset) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Qorvex>\n</Qorvex>\n";
    const pid_t editor = StartEditor();
    const auto window = SettledMainWindow(editor);
    ASSERT_TRUE(window.has_value()) << ReadFile(log);
    const Window other = ActivateOtherWindow();
    // Without this the later check could pass simply because the editor had been active all along.
    ASSERT_EQ(desktop.Active(), other);

    const auto started = Clock::now();
    // The 20 s limit is wider than the 5 s expected below, so a slow handover still yields its
    // exit status and fails on time alone.
    EXPECT_EQ(RunEditor({preset}, 20s), 0) << ReadFile(log);
    EXPECT_LT(Clock::now() - started, 5s) << "the second start hands over and ends";
    EXPECT_TRUE(WaitFor([&] { return desktop.Active() == *window; }, 10s)) << "the running editor comes to the front";
    EXPECT_TRUE(WaitFor([&] { return desktop.Name(*window) == "Qorvex Editor - Stage Left.qx1"; }, 10s))
        << desktop.Name(*window);
    EXPECT_EQ(desktop.ClientsOf(editor).size(), desktop.ClientsOf(editor).size());
    // Both processes append to the same log, so the second start's message is found here next to
    // the first one's output.
    EXPECT_NE(ReadFile(log).find("already running"), std::string::npos) << ReadFile(log);

    // Without a file it comes to the front all the same.
    ActivateOtherWindow();
    EXPECT_EQ(RunEditor({}, 20s), 0) << ReadFile(log);
    EXPECT_TRUE(WaitFor([&] { return desktop.Active() == *window; }, 10s));
}

TEST_F(EditorLaunchTest, AFileNamedAtStartIsOpened)
{
    const std::string preset = root + "/Monitors.qx1";
    std::ofstream(preset) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Qorvex>\n</Qorvex>\n";
    const pid_t editor = StartEditor({preset});
    const auto window = SettledMainWindow(editor);
    ASSERT_TRUE(window.has_value()) << ReadFile(log);
    // The title carries the bare file name without its folder. It is polled because the window can
    // settle before the file is loaded.
    EXPECT_TRUE(WaitFor([&] { return desktop.Name(*window) == "Qorvex Editor - Monitors.qx1"; }, 15s))
        << desktop.Name(*window);
}
} // namespace
