// The running editor serves its control socket: a script's set reaches the unit, the model the
// windows show, the document's modified state and the edit history, and a watcher hears of a
// change made on the unit's own front panel. The client speaks over the real socket while the
// editor's loop turns.
#include "EditorSession.h"

#include "app/EditHistory.h"
#include "app/QX1App.h"
#include "device/control/ControlPaths.h"
#include "documents/XParamDoc.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/commands/XUndoHistory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using namespace editortest;

// A client on the same thread as the editor's loop. It must not block while it waits, because the
// answer is produced by the loop that it would be holding up; next() therefore polls the socket
// between turns of that loop.
class SocketClient
{
public:
    SocketClient()
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // snprintf cuts a path that does not fit sun_path and keeps the terminating zero.
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", qx::control::socketPath("editor").c_str());
        // The connection is made while the descriptor still blocks. For a local stream socket it
        // is complete once it is queued at the listener, so the editor need not have accepted it
        // yet.
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // From here on recv returns at once when there is nothing to read, which next() depends
        // on.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    }
    ~SocketClient() { close(fd); }
    // With MSG_NOSIGNAL a connection closed by the other side shows as a failed check instead of a
    // SIGPIPE that ends the test process.
    void send(const std::string& line)
    {
        ASSERT_EQ(::send(fd, line.data(), line.size(), MSG_NOSIGNAL), ssize_t(line.size()));
    }
    /** The next line as JSON, the editor's loop turning meanwhile (void after the limit). */
    juce::var next(int timeoutMs = 8000)
    {
        // Stays void when the limit passes without a complete line; ask() and the watcher's loop
        // take that as the end of waiting.
        juce::var out;
        PumpUntil(
            [&] {
                char buffer[4096];
                // Neither -1 (nothing there yet) nor 0 (closed) adds anything, so a closed
                // connection shows up as the time limit running out.
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n > 0)
                    in.append(buffer, size_t(n));
                // One read may bring half a line or several. A half stays in the buffer until its
                // newline comes; of "A\nB\n" this call returns A, and the next one finds B already
                // waiting.
                const size_t nl = in.find('\n');
                if (nl == std::string::npos)
                    return false;
                out = juce::JSON::parse(juce::String::fromUTF8(in.substr(0, nl).c_str()));
                in.erase(0, nl + 1);
                return true;
            },
            timeoutMs);
        return out;
    }
    // Sends one request and returns the first line that is not an event. The id is not compared,
    // so requests go one at a time, and events that arrive before the answer are dropped.
    juce::var ask(const std::string& request)
    {
        send(request + "\n");
        for (;;)
        {
            juce::var a = next();
            if (a.isVoid() || !a["event"].isString())
                return a;
        }
    }

    int fd = -1;
    bool connected = false;
    // Bytes received but not yet returned as a line; they carry over from one call of next() to
    // the following one.
    std::string in;
};

XParam* P(const char* path)
{
    XParam* p = ::FindParam("%s", path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

TEST(ControlSocketEditor, AScriptsSetIsAnEditThatReachesTheUnitTheModelAndTheHistory)
{
    ASSERT_TRUE(UnitIsIdle() || PumpUntil(UnitIsIdle, 10000));
    SocketClient c;
    ASSERT_TRUE(c.connected) << "the editor serves " << qx::control::socketPath("editor");
    juce::var a = c.ask(R"({"id":1,"cmd":"hello"})");
    EXPECT_TRUE(bool(a["result"]["connected"]));
    EXPECT_FALSE(a["result"]["unit"].toString().isEmpty());

    XUndoHistory& history = App().Edits()->History();
    // Other tests in the same run may have left steps in the history, so the increase is checked
    // and not the total.
    const size_t steps = history.UndoCount();
    // Cleared first, so that the modified state seen below comes from this set.
    App().PresetDocument()->SetModified(false);
    a = c.ask(R"({"id":2,"cmd":"set","path":"Output2\\outputGain","value":-6.5})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    // Read with no turn of the loop after the answer: the model already has the value when the
    // answer arrives. The unit gets it later, hence the waiting check that follows.
    EXPECT_DOUBLE_EQ(P("Output2\\outputGain")->GetValue(), -6.5);
    EXPECT_TRUE(UnitHolds("Output2\\outputGain", -6.5)) << "the idle pass sent it";
    EXPECT_TRUE(App().PresetDocument()->IsModified());
    EXPECT_EQ(history.UndoCount(), steps + 1);
    EXPECT_EQ(history.NextUndoName(), "Output 2 Gain");

    // The editor's own state is not the script's.
    a = c.ask(R"({"id":3,"cmd":"set","path":"QX1\\usbActive","value":0})");
    EXPECT_EQ(a["error"]["code"].toString(), "read_only");
    EXPECT_EQ(P("QX1\\usbActive")->GetValue(), 1.0);
}

TEST(ControlSocketEditor, AWatcherHearsOfAChangeOnTheUnitsFrontPanel)
{
    ASSERT_TRUE(UnitIsIdle() || PumpUntil(UnitIsIdle, 10000));
    SocketClient c;
    ASSERT_TRUE(c.connected);
    juce::var a = c.ask(R"({"id":1,"cmd":"watch","paths":["Output4\\outputGain"]})");
    ASSERT_TRUE(a["error"].isVoid());
    // The simulator is changed directly, not through the socket, so the event can only come from
    // the editor having followed its unit.
    ASSERT_EQ(UnitCommand("set Output4\\outputGain -9").rfind("ok", 0), 0u);
    juce::var e;
    // Lines about other paths are passed over. A void result ends the loop too, and the checks
    // below then fail instead of waiting forever.
    do
        e = c.next();
    while (!e.isVoid() && e["path"].toString() != "Output4\\outputGain");
    EXPECT_EQ(e["event"].toString(), "changed");
    EXPECT_DOUBLE_EQ(double(e["value"]), -9.0);
}

TEST(ControlSocketEditor, PresetsAndPullAnswerWithTheUnitsListAndSettings)
{
    ASSERT_TRUE(UnitIsIdle() || PumpUntil(UnitIsIdle, 10000));
    SocketClient c;
    ASSERT_TRUE(c.connected);
    juce::var a = c.ask(R"({"id":1,"cmd":"presets"})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    const juce::var list = a["result"]["presets"];
    // The list has 80 entries whose numbers start at 1, so index 0 is preset 1.
    ASSERT_EQ(list.size(), 80);
    EXPECT_EQ(int(list[0]["number"]), 1);
    EXPECT_FALSE(list[0]["name"].toString().isEmpty());

    // A value is set first, so the pull comes after an edit; the XML in the answer must then equal
    // what the editor's own document renders.
    ASSERT_TRUE(c.ask(R"({"id":2,"cmd":"set","path":"Output5\\outputGain","value":-11})")["error"].isVoid());
    a = c.ask(R"({"id":3,"cmd":"pull"})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    EXPECT_EQ(a["result"]["xml"].toString().toStdString(), App().PresetDocument()->RenderXml());

    // This only picks a free name in the temporary directory; the pull has to create the file
    // itself.
    const juce::File file = juce::File::createTempFile(".qx1");
    a = c.ask(R"({"id":4,"cmd":"pull","path":")" + file.getFullPathName().toStdString() + R"("})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    EXPECT_EQ(file.loadFileAsString().toStdString(), App().PresetDocument()->RenderXml());
    file.deleteFile();
    EXPECT_EQ(c.ask(R"({"id":5,"cmd":"pull","path":"relative.qx1"})")["error"]["code"].toString(), "bad_request");
}

#ifdef QX1CTL_EXE
/** qx1ctl run to its end while the editor's loop turns; its standard output. */
XString RunQx1ctl(const juce::StringArray& args, int& exitCode, double& ms, bool withErrors = false)
{
    juce::ChildProcess child;
    juce::StringArray command{QX1CTL_EXE};
    command.addArray(args);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(child.start(command, withErrors ? juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr
                                                : juce::ChildProcess::wantStdOut));
    EXPECT_TRUE(PumpUntil([&] { return !child.isRunning(); }, 30000));
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const XString out = child.readAllProcessOutput().toStdString();
    exitCode = int(child.getExitCode());
    return out;
}

TEST(ControlSocketEditor, Qx1ctlGoesThroughTheEditorThatHoldsTheUnit)
{
    ASSERT_TRUE(UnitIsIdle() || PumpUntil(UnitIsIdle, 10000));
    int code = -1;
    double ms = 0;
    // The value is given as text with its unit, and the editor must end up with the plain number
    // -4.5.
    XString out = RunQx1ctl({"--json", "set", "Output3\\outputGain", "-4.5 dB"}, code, ms);
    EXPECT_EQ(code, 0) << out;
    EXPECT_DOUBLE_EQ(P("Output3\\outputGain")->GetValue(), -4.5) << "the editor made the change";
    EXPECT_TRUE(UnitHolds("Output3\\outputGain", -4.5));
    const juce::var set = juce::JSON::parse(juce::String(out));
    EXPECT_EQ(set["path"].toString(), "Output3\\outputGain");
    EXPECT_DOUBLE_EQ(double(set["value"]), -4.5);
    EXPECT_LT(ms, 10000) << "no connect of its own";

    // The path is written with a slash here and a backslash above; both name the same parameter.
    // The text printed is the one the editor's parameter gives.
    out = RunQx1ctl({"get", "Output3/outputGain"}, code, ms);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(juce::String(out).trim().toStdString(), XString(P("Output3\\outputGain")->GetValueText()));

    out = RunQx1ctl({"set", "Output3\\outputGain", "99"}, code, ms);
    EXPECT_NE(code, 0) << "out of range is refused";
    // The refused value leaves the earlier -4.5 in place.
    EXPECT_DOUBLE_EQ(P("Output3\\outputGain")->GetValue(), -4.5);
}
TEST(ControlSocketEditor, Qx1ctlOnItsOwnHearsAtOnceThatTheEditorHoldsTheUnit)
{
    ASSERT_TRUE(UnitIsIdle() || PumpUntil(UnitIsIdle, 10000));
    int code = -1;
    double ms = 0;
    // The last argument adds the error stream to the captured output, so the message is found
    // whichever stream carries it.
    const XString out = RunQx1ctl({"--direct", "get", "Output3\\outputGain"}, code, ms, true);
    EXPECT_EQ(code, 1) << out;
    // The editor runs inside the test program, so the process named as holding the unit is this
    // one.
    EXPECT_NE(out.find("is in use by qorvex-editor (pid " + std::to_string(getpid()) + ")"), XString::npos) << out;
    EXPECT_LT(ms, 2000) << "said at once, not after waiting for the unit";
}
#endif

} // namespace
