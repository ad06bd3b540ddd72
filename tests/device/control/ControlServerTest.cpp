// The control socket over a real Unix socket: requests answered on the test thread standing in
// for the GUI thread (everything posted runs there), the edit path of set (linked copies,
// range, locks, one named undo step), watch events, and hostile clients that must cost the
// editor nothing but their own connection.
#include "../../params/linking/LinkingFixture.h"

#include "device/control/ControlService.h"
#include "params/history/EditRecorder.h"
#include "params/history/EditedState.h"
#include "runtime/commands/XUndoHistory.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qxtest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using qx::control::ControlServer;
using qx::control::ControlService;

/** Work posted for the GUI thread, run when the test pumps. */
class PostedWork
{
public:
    // The returned function may be called from the server's thread, hence the lock. It captures
    // this, so the object must outlive every server that holds the function.
    ControlServer::Post poster()
    {
        return [this](std::function<void()> work) {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(work));
        };
    }
    void pump()
    {
        // Runs until the queue is empty, including work that is added while it runs.
        for (;;)
        {
            std::function<void()> work;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty())
                    return;
                work = std::move(queue.front());
                queue.pop_front();
            }
            // Called with the mutex released: work that posts more work would otherwise lock the
            // same non-recursive mutex again and hang.
            work();
        }
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

// A client driven entirely from the test thread. The answers depend on work that runs on this same
// thread, so a read that merely blocked would wait for ever; the reading methods therefore
// alternate between pumping and short polls.
class Client
{
public:
    explicit Client(const XString& path)
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        // snprintf cuts a path that is too long for sun_path and still ends it with a zero.
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // Switched only after connect, so connecting succeeds or fails on the spot, while later
        // sends and receives return at once with EAGAIN when they cannot proceed.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    }
    ~Client() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        // With -1 stored, a second call, such as the destructor's after an explicit close, does
        // nothing.
        fd = -1;
    }
    /** Writes all of text (false when the server closed). */
    bool write(const std::string& text, PostedWork* pump = nullptr)
    {
        size_t done = 0;
        const auto end = Clock::now() + 20s;
        while (done < text.size() && Clock::now() < end)
        {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it
            // SIGPIPE would end the test program. A send may take only part of the text, so done
            // moves on by what was accepted.
            const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n > 0)
                done += size_t(n);
            else if (n < 0 && errno != EAGAIN)
                return false;
            else if (pump)
                pump->pump();
            else
                usleep(100);
        }
        // Also false when the 20 seconds ran out with text left over.
        return done == text.size();
    }
    /** The next line, pumping the GUI work meanwhile; empty at the end or after the limit. */
    std::string line(PostedWork& work, std::chrono::milliseconds limit = 10000ms)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end)
        {
            // Buffered text is searched before the socket is read, because one recv can bring
            // several lines and the later ones must come out on the following calls.
            const size_t nl = in.find('\n');
            if (nl != std::string::npos)
            {
                std::string l = in.substr(0, nl);
                in.erase(0, nl + 1);
                return l;
            }
            work.pump();
            pollfd p{fd, POLLIN, 0};
            // The poll lasts 1 ms at most, so newly posted work never waits long for the next
            // pump.
            if (poll(&p, 1, 1) > 0)
            {
                char buffer[65536];
                const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                if (n == 0)
                {
                    // An empty result alone could also mean the time limit; this flag tells the
                    // two apart.
                    eof = true;
                    return {};
                }
                if (n > 0)
                    in.append(buffer, size_t(n));
            }
        }
        return {};
    }
    // When no line arrives, the empty text parses to a void value, which callers use to recognise
    // a time-out.
    juce::var json(PostedWork& work, std::chrono::milliseconds limit = 10000ms)
    {
        return juce::JSON::parse(juce::String::fromUTF8(line(work, limit).c_str()));
    }
    /** True once the server has closed the connection. */
    bool closedByServer(PostedWork& work)
    {
        // Lines still on their way are read and thrown away until the end of the stream shows. The
        // short limit per read lets the loop recheck its own deadline.
        const auto end = Clock::now() + 10s;
        while (!eof && Clock::now() < end)
            line(work, 50ms);
        return eof;
    }

    int fd = -1;
    bool connected = false;
    bool eof = false;
    // Bytes received but not yet handed out: possibly several lines, or the start of one.
    std::string in;
};

// An answer without an error gives an empty string, so a request that wrongly succeeds shows up as
// a plain mismatch.
XString errorCode(const juce::var& answer) { return answer["error"]["code"].toString().toStdString(); }

// Puts a real control service on top of the linking tests' parameter tree, with a recorder feeding
// an undo history. The service's work collects in the queue and runs only when the test pumps, so
// a request is carried out during Ask, a client's read or a write given the queue.
class ControlSocket : public LinkingTree
{
protected:
    void SetUp() override
    {
        LinkingTree::SetUp();
        P("QX1\\lockUIForEditCompare")->SetValueRaw(1, false); // the edit memory is shown
        recorder.SetRecordable(qx::IsRecordedEdit);
        recorder.SetLockCheck(qx::EditLockReason);
        recorder.Install();
        // createTempFile only picks an unused name. The folder itself comes into being when the
        // service starts on a path inside it.
        folder = juce::File::createTempFile("ctl").getFullPathName().toStdString();
        path = folder + "/control.sock";
        Start(ControlServer::Limits{});
    }
    void TearDown() override
    {
        // The service goes first: it serves from the tree and the folder that are taken down after
        // it.
        service.reset();
        recorder.Uninstall();
        history.Clear();
        juce::File(folder).deleteRecursively();
        LinkingTree::TearDown();
    }
    void Start(ControlServer::Limits limits)
    {
        // The old service must be gone before the new one starts, since a path that is still being
        // served is refused.
        service.reset();
        service = std::make_unique<ControlService>(
            work.poster(),
            [] {
                return ControlService::UnitStatus{"Stage left", "/dev/qx1/unit0", true};
            },
            limits);
        // As the editor answers: the unit's settings, not the editor's own state.
        service->setSettable([](XParam* p) { return p->GetPath().rfind("QX1\\", 0) != 0; });
        XString error;
        ASSERT_TRUE(service->start(path, error)) << error;
    }
    // Returns the next line, whatever it is. On a connection that watches parameters an event can
    // come before the answer.
    juce::var Ask(Client& c, const std::string& request)
    {
        EXPECT_TRUE(c.write(request + "\n"));
        return c.json(work);
    }
    /** A fresh client's hello is answered: the server still serves. */
    void ExpectServing()
    {
        Client c(path);
        ASSERT_TRUE(c.connected);
        const juce::var a = Ask(c, R"({"id":"still","cmd":"hello"})");
        EXPECT_EQ(a["id"].toString(), "still");
        EXPECT_EQ(a["result"]["unit"].toString(), "Stage left");
    }

    XUndoHistory history{100};
    qx::EditRecorder recorder{history};
    // Declared before the service and so destroyed after it, because the service's post function
    // points to this object.
    PostedWork work;
    XString folder;
    XString path;
    std::unique_ptr<ControlService> service;
};

TEST_F(ControlSocket, TheSocketIsPrivateAndOnlyOurOwnUserMayConnect)
{
    // The keyword struct is needed because stat is also the name of the function called below.
    struct stat st
    {
    };
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The mask leaves just the permission bits: full access for the owner and none for group or
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(ControlServer::peerAllowed(geteuid(), geteuid()));
    EXPECT_FALSE(ControlServer::peerAllowed(geteuid() + 1, geteuid()));
    EXPECT_FALSE(ControlServer::peerAllowed(0, 1000)) << "not even root is let in";

    Client c(path);
    // Starts with an arbitrary number so that a call that reports success without filling it in is
    // noticed. Server and client are the same process here, so the peer is our own user.
    uid_t uid = 12345;
    ASSERT_TRUE(ControlServer::peerUid(c.fd, uid));
    EXPECT_EQ(uid, geteuid());

    // A second server on the same socket is refused; a socket left behind is taken over.
    ControlService second(work.poster(), {});
    XString error;
    EXPECT_FALSE(second.start(path, error));
    EXPECT_NE(error.find("already serves"), XString::npos) << error;
}

TEST_F(ControlSocket, HelloAndGetAnswerWithTheEchoedIdValueTextAndRange)
{
    Client c(path);
    ASSERT_TRUE(c.connected);
    juce::var a = Ask(c, R"({"id":7,"cmd":"hello"})");
    EXPECT_EQ(int(a["id"]), 7);
    EXPECT_EQ(int(a["result"]["protocol"]), 1);
    EXPECT_TRUE(bool(a["result"]["connected"]));

    P("Output2\\outputGain")->SetValueRaw(-7.5, false);
    // The double backslash is JSON's escape for a single one. The second path uses a forward
    // slash, which is accepted, but the answer names it with a backslash.
    a = Ask(c, R"({"id":"g","cmd":"get","paths":["Output2\\outputGain","InputA/Band3Freq"]})");
    EXPECT_EQ(a["id"].toString(), "g");
    const juce::var values = a["result"]["values"];
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0]["path"].toString(), "Output2\\outputGain");
    EXPECT_DOUBLE_EQ(double(values[0]["value"]), -7.5);
    EXPECT_EQ(values[0]["text"].toString().toStdString(), XString(P("Output2\\outputGain")->GetValueText()));
    EXPECT_DOUBLE_EQ(double(values[0]["max"]), P("Output2\\outputGain")->GetMax());
    EXPECT_EQ(values[1]["path"].toString(), "InputA\\Band3Freq");
}

TEST_F(ControlSocket, SetIsAnEditLinkedInputsFollowAndEachRequestIsOneNamedUndoStep)
{
    UseConfiguration(1); // inputs linked
    // Starts the count from nothing, so the single step expected below covers both the requested
    // change and the one the link made.
    recorder.Clear();
    Client c(path);
    juce::var a = Ask(c, R"({"id":1,"cmd":"set","path":"InputA\\Band3Gain","value":4.5})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    EXPECT_DOUBLE_EQ(double(a["result"]["value"]), 4.5);
    EXPECT_DOUBLE_EQ(P("InputA\\Band3Gain")->GetValue(), 4.5);
    EXPECT_DOUBLE_EQ(P("InputB\\Band3Gain")->GetValue(), 4.5) << "the linked input follows";
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.NextUndoName(), "Input A Band 3 Gain");

    a = Ask(c, R"({"id":2,"cmd":"set","path":"InputA\\Band3Gain","value":-2})");
    EXPECT_EQ(history.UndoCount(), 2u) << "one step per request";
    // Taking back one step returns both inputs to 4.5, the value of the first request, and not to
    // what they held before it.
    history.Undo(1);
    EXPECT_DOUBLE_EQ(P("InputA\\Band3Gain")->GetValue(), 4.5);
    EXPECT_DOUBLE_EQ(P("InputB\\Band3Gain")->GetValue(), 4.5);

    // By the parameter's own text.
    a = Ask(c, R"({"id":3,"cmd":"set","path":"Output1\\outputMute","text":")" +
                   XString(P("Output1\\outputMute")->FormatValue(1)) + R"("})");
    ASSERT_TRUE(a["error"].isVoid()) << a["error"]["message"].toString();
    EXPECT_EQ(P("Output1\\outputMute")->GetValue(), 1.0);
}

TEST_F(ControlSocket, RefusedRequestsAnswerAStableCodeAndKeepTheConnection)
{
    const double before = P("Output2\\outputGain")->GetValue();
    // The ids must run from 1 in the order of the rows, because the loop works out the expected id
    // from the row's position. The value -1e999 does not fit a double and so counts as a bad
    // value, not as one out of range.
    struct Case
    {
        const char* request;
        const char* code;
    } cases[] = {
        {R"({"id":1,"cmd":"fly"})", "unknown_command"},
        {R"({"id":2,"cmd":"get","path":"Output9\\outputGain"})", "unknown_path"},
        {R"({"id":3,"cmd":"get"})", "bad_request"},
        {R"({"id":4,"cmd":"set","path":"Output2\\outputGain","value":1000})", "out_of_range"},
        {R"({"id":5,"cmd":"set","path":"Output2\\outputGain","value":-1e999})", "bad_value"},
        {R"({"id":6,"cmd":"set","path":"Output2\\outputGain","text":"loud"})", "bad_value"},
        {R"({"id":7,"cmd":"set","path":"Output2\\outputGain"})", "bad_request"},
        {R"({"id":8,"cmd":"set","path":"Output2\\outputMeter","value":0})", "read_only"},
        {R"({"id":9,"cmd":"set","path":"QX1\\usbActive","value":0})", "read_only"},
    };
    Client c(path);
    for (const Case& k : cases)
    {
        const juce::var a = Ask(c, k.request);
        EXPECT_EQ(errorCode(a), k.code) << k.request;
        EXPECT_FALSE(a["error"]["message"].toString().isEmpty()) << k.request;
        // The third row has index 2, so its answer must carry id 3.
        EXPECT_EQ(a["id"].toString(), juce::String(int(&k - cases) + 1)) << k.request;
    }
    // Several of the refused requests aimed at this gain; neither the value nor the history may
    // show a trace of them.
    EXPECT_EQ(P("Output2\\outputGain")->GetValue(), before);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(int(Ask(c, R"({"id":10,"cmd":"hello"})")["id"]), 10) << "the connection stays";
}

TEST_F(ControlSocket, ThePresetLockAndTheCompareMemoryRefuseSetWithTheReason)
{
    // The locks as the unit reports them.
    Client c(path);
    XParam* listen = P("global\\ListenMode");
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(3, false);
    P("QX1\\usbActive")->SetValueRaw(1, false);
    listen->SetValueRaw(0, false); // the compare memory is shown
    juce::var a = Ask(c, R"({"id":1,"cmd":"set","path":"Output2\\outputGain","value":-3})");
    EXPECT_EQ(errorCode(a), "locked");
    EXPECT_NE(a["error"]["message"].toString().indexOf("compare"), -1) << a["error"]["message"].toString();
    // The compare lock is lifted before the preset lock is set, so the next refusal can come only
    // from the preset.
    listen->SetValueRaw(1, false);

    // Entry 3 matches the current preset set above, and 0x4 is the flag that locks it.
    tablesHost.presets[3] = {"Stage", 0x4};
    a = Ask(c, R"({"id":2,"cmd":"set","path":"Output2\\outputGain","value":-3})");
    EXPECT_EQ(errorCode(a), "locked");
    EXPECT_EQ(a["error"]["message"].toString(), "The current preset is locked.");
    EXPECT_NE(P("Output2\\outputGain")->GetValue(), -3.0);
    EXPECT_EQ(history.UndoCount(), 0u);

    tablesHost.presets[3] = {"Stage", 0};
    a = Ask(c, R"({"id":3,"cmd":"set","path":"Output2\\outputGain","value":-3})");
    EXPECT_TRUE(a["error"].isVoid()) << "unlocked, it is taken";
}

TEST_F(ControlSocket, WatchersSeeChangesOfOtherClientsAndMetersAtMostEvery50Ms)
{
    Client watcher(path);
    Client setter(path);
    juce::var a = Ask(watcher, R"({"id":1,"cmd":"watch","paths":["Output2\\outputGain","meters"]})");
    ASSERT_TRUE(a["error"].isVoid());
    // "meters" stands for a group: one path and this word together bring more than six values.
    EXPECT_GT(a["result"]["values"].size(), 6);

    ASSERT_TRUE(setter.write(R"({"id":1,"cmd":"set","path":"Output2\\outputGain","value":-4})"
                             "\n"));
    // The setter's request runs while the watcher's read pumps the queue; the setter's own answer
    // is left unread.
    juce::var e = watcher.json(work);
    EXPECT_EQ(e["event"].toString(), "changed");
    EXPECT_EQ(e["path"].toString(), "Output2\\outputGain");
    EXPECT_DOUBLE_EQ(double(e["value"]), -4.0);

    // Values that change under the editor (from the unit) reach watchers on the tick.
    P("Output2\\outputGain")->SetValueRaw(-5, false);
    e = watcher.json(work);
    EXPECT_DOUBLE_EQ(double(e["value"]), -5.0);

    // Meters change all the time: one event per meter at most every 50 ms.
    XParam* meter = P("Output1\\outputMeter");
    std::vector<Clock::time_point> times;
    const auto end = Clock::now() + 600ms;
    double v = -60;
    while (Clock::now() < end)
    {
        // The value climbs by 1 from -60 to -9 and then starts over, so it differs on each pass
        // and there is always a change to report.
        meter->SetValueRaw(v = (v > -10 ? -60 : v + 1), false);
        const juce::var m = watcher.json(work, 2ms);
        if (m["path"].toString() == "Output1\\outputMeter")
            times.push_back(Clock::now());
    }
    // Around twelve events would fit into 600 ms; asking for three leaves room for a slow machine.
    // The spacing is checked against 40 ms, not 50, because the times are taken on arrival and
    // jitter a little.
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 40ms);

    a = Ask(watcher, R"({"id":2,"cmd":"unwatch"})");
    // Events sent before the unwatch took effect come first and carry no id. A void value means
    // nothing arrived, which ends the loop.
    while (a["id"].isVoid() && !a.isVoid())
        a = watcher.json(work);
    EXPECT_EQ(int(a["id"]), 2);
}

TEST_F(ControlSocket, MalformedAndOversizedLinesCloseThatConnectionOnly)
{
    Client bystander(path);
    Ask(bystander, R"({"id":1,"cmd":"watch","path":"Output2\\outputGain"})");
    struct Case
    {
        std::string line;
        const char* code;
    } cases[] = {
        {"{\"id\":1,\"cmd\":\"hello\"", "bad_json"},
        {"[1,2]", "bad_json"},
        {"{\"id\":1,\"cmd\":\"set\",\"path\":\"Output2\\\\outputGain\",\"value\":NaN}", "bad_json"},
        {"{\"id\":1,\"cmd\":\"h\xC3\x28llo\"}", "bad_utf8"},
        {"{\"id\":1,\"cmd\":\"\xED\xA0\x80\"}", "bad_utf8"},
        {std::string(100, '[') + std::string(100, ']'), "bad_json"},
        {"{\"id\":[1],\"cmd\":\"hello\"}", "bad_request"},
        {"{\"id\":2222222222222222222222,\"cmd\":\"hello\"}", "bad_json"},
        {"{\"id\":1e+99555555555,\"cmd\":\"hello\"}", "bad_json"},
        {"{\"id\":1,\"cmd\":\"set\",\"path\":\"Output2\\\\outputGain\",\"value\":-22222222222222222222.5}", "bad_json"},
        {std::string(10 * 1024 * 1024, 'x'), "line_too_long"},
    };
    for (const Case& k : cases)
    {
        Client c(path);
        // The result is ignored because the server may close the connection before the whole of
        // the 10 MiB line has been taken.
        c.write(k.line + "\n", &work);
        const juce::var a = c.json(work);
        EXPECT_EQ(errorCode(a), k.code) << k.line.substr(0, 60);
        EXPECT_TRUE(c.closedByServer(work)) << k.line.substr(0, 60);
    }
    // A half line, then gone; a request, then gone before the answer.
    {
        Client c(path);
        c.write(R"({"id":1,"cmd":"get","path":)");
    }
    {
        Client c(path);
        // The client is destroyed at the end of this block without pumping, so its request may
        // still be waiting when its connection closes.
        c.write(R"({"id":1,"cmd":"set","path":"Output2\\outputGain","value":-6})"
                "\n");
    }
    ExpectServing();
    // This is the first event the bystander reads, so it also shows that none of the malformed set
    // lines changed the gain.
    const juce::var e = bystander.json(work);
    EXPECT_DOUBLE_EQ(double(e["value"]), -6.0) << "the request of a client gone meanwhile still counts";
    EXPECT_EQ(int(Ask(bystander, R"({"id":2,"cmd":"hello"})")["id"]), 2);
}

TEST_F(ControlSocket, AClientThatNeverReadsIsDroppedAndOthersAreServed)
{
    ControlServer::Limits limits;
    // A small queue makes the overflow come after a few rounds of unread answers.
    limits.queueBytes = 256 * 1024;
    Start(limits);
    Client sink(path);
    Client other(path);
    // Ask without ever reading: the answers pile up until the queue overflows.
    std::string burst;
    for (int i = 0; i < 200; ++i)
        burst += R"({"id":1,"cmd":"get","paths":["meters","Output1\\outputGain","Output2\\outputGain"]})"
                 "\n";
    bool open = true;
    for (int round = 0; round < 200 && open; ++round)
    {
        // Being dropped shows either as a failed write here or as a client count below 2 further
        // down; whichever comes first ends the loop.
        open = sink.write(burst, &work);
        work.pump();
        EXPECT_EQ(int(Ask(other, R"({"id":5,"cmd":"hello"})")["id"]), 5);
        open = open && service->server().clientCount() == 2;
    }
    EXPECT_FALSE(open) << "the client that does not read is dropped";
    EXPECT_EQ(service->server().clientCount(), 1u);
}

TEST_F(ControlSocket, TwoHundredClientsAtOnceAreAllAnswered)
{
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 200; ++i)
    {
        clients.push_back(std::make_unique<Client>(path));
        ASSERT_TRUE(clients.back()->connected) << i;
        ASSERT_TRUE(clients.back()->write("{\"id\":" + std::to_string(i) + ",\"cmd\":\"hello\"}\n"));
    }
    // Reading for the first client can run the requests of many others, because they share one
    // queue; each answer then waits in its own client's socket.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(int(clients[size_t(i)]->json(work)["id"]), i);
    clients.clear();
    ExpectServing();
}

TEST_F(ControlSocket, ManyRequestsOnOneConnectionAreAnsweredInOrder)
{
    Client c(path);
    std::string burst;
    for (int i = 0; i < 1000; ++i)
        burst += "{\"id\":" + std::to_string(i) + R"(,"cmd":"get","path":"Output3\\outputGain"})" + "\n";
    // The queue is pumped during the write, so requests are worked off while the burst is still
    // going out.
    ASSERT_TRUE(c.write(burst, &work));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(int(c.json(work)["id"]), i);
}

} // namespace
} // namespace qxtest

namespace qxtest {
namespace {

TEST_F(ControlSocket, ASetIsAnsweredOnlyOnceItsChangeHasGoneOutToTheUnit)
{
    using Delivery = ControlService::Delivery;
    Delivery delivery = Delivery::Waiting;
    // The check reads the local variable by reference, so assigning to it below changes what the
    // service is told about the same pending request.
    service->setDeliveryCheck([&](XParam*) { return delivery; });
    Client c(path);
    ASSERT_TRUE(c.write(R"({"id":1,"cmd":"set","path":"Output2\\outputGain","value":-3})"
                        "\n"));
    EXPECT_TRUE(c.line(work, 200ms).empty()) << "not sent yet: no answer";
    EXPECT_DOUBLE_EQ(P("Output2\\outputGain")->GetValue(), -3.0) << "the model holds it meanwhile";
    delivery = Delivery::Sent;
    // The client has sent nothing more: the request held back is finished once the check reports
    // Sent.
    juce::var a = c.json(work);
    EXPECT_EQ(int(a["id"]), 1);
    EXPECT_DOUBLE_EQ(double(a["result"]["value"]), -3.0);

    // When the unit cannot be reached, the set is answered with an error instead of being held
    // back.
    delivery = Delivery::Offline;
    a = Ask(c, R"({"id":2,"cmd":"set","path":"Output2\\outputGain","value":-4})");
    EXPECT_EQ(errorCode(a), "failed");
    EXPECT_NE(a["error"]["message"].toString().indexOf("not connected"), -1);
}

} // namespace
} // namespace qxtest
