/*
 * Tests the connection to a local server program over a loopback socket, with a JUCE server in the
 * same process as the other end. Packets sent by the connection are recorded by the serving side,
 * which can answer with scripted bytes, and packets sent from there go through the connection to
 * the dispatcher. The serving side works on threads of its own, so the tests wait for its flags
 * and lock its list of messages. A last test runs without a listener and watches the server
 * program being launched.
 */
#include "device/rpc/IPCConnection.h"

#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace qxtest;

// The serving end: answers each message with whatever the test scripted.
class ServerSide : public juce::InterprocessConnection
{
public:
    // The false makes the callbacks run on the connection's own thread, so no message loop is
    // needed here. The magic number must equal the client's, because JUCE drops messages framed
    // with another one.
    ServerSide() : juce::InterprocessConnection(false, IPCConnection::kMagic) {}
    // JUCE requires a derived class to disconnect in its own destructor, so that no callback
    // arrives after its members are gone.
    ~ServerSide() override { disconnect(); }
    // Told on the server's thread once the socket is set up. The test waits for this rather than
    // asking isConnected(), which reads the library's socket without its lock while the server's
    // thread is still setting it (ThreadSanitizer reported the test's polling).
    void connectionMade() override { made = true; }
    void connectionLost() override {}
    void messageReceived(const juce::MemoryBlock& m) override
    {
        {
            // The lock covers just the copy into the list and is released before the answer is
            // sent.
            std::lock_guard lock(mutex);
            received.emplace_back(static_cast<const uint8_t*>(m.getData()),
                                  static_cast<const uint8_t*>(m.getData()) + m.getSize());
        }
        // An empty answer means silence, which is how a test plays a server that does not reply.
        if (!answer.empty())
            sendMessage(juce::MemoryBlock(answer.data(), answer.size()));
    }
    std::atomic<bool> made{false};
    std::mutex mutex;
    std::vector<Bytes> received;
    Bytes answer;
};

class Server : public juce::InterprocessConnectionServer
{
public:
    ~Server() override
    {
        // The listening thread is stopped first, so that it cannot create another serving side
        // while the current one is deleted.
        stop();
        delete side.load();
    }
    // Runs on the server's thread; the test reads `side` from its own.
    juce::InterprocessConnection* createConnectionObject() override
    {
        auto* made = new ServerSide();
        // Swapping before deleting means that a new client replaces the old serving side, and a
        // pointer taken from it earlier becomes invalid.
        delete side.exchange(made);
        return made; // kept by us, not by the server
    }
    std::atomic<ServerSide*> side{nullptr};
};

class IpcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port; the client is then given the port really
        // bound.
        ASSERT_TRUE(server.beginWaitingForSocket(0, "127.0.0.1"));
        connection = std::make_unique<IPCConnection>(server.getBoundPort(), "");
        connection->setDispatcher(&dispatcher);
        ASSERT_EQ(connection->start(), X_OK);
        ASSERT_TRUE(connection->isConnected());
        // The client can be connected before the server's thread has created and set up its side,
        // so both steps are awaited before a test uses the pointer.
        ASSERT_TRUE(eventually([&] { return server.side.load() != nullptr && server.side.load()->made.load(); }));
    }
    // The dispatcher is declared after the connection and would be destroyed first, so the
    // connection is ended here while its handler is still alive.
    void TearDown() override { connection.reset(); }

    FastLinkTiming timing;
    Server server;
    std::unique_ptr<IPCConnection> connection;
    RecordingDispatcher dispatcher;
};

TEST_F(IpcTest, PacketsGoOutWholeAndIncomingOnesAreDispatched)
{
    HVMsgBuf p;
    qx::rpc::BuildPacket(p, 0, 6, Bytes{0x34, 0x01}.data(), 2);
    EXPECT_EQ(connection->send(p), 0);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(server.side.load()->mutex);
        return server.side.load()->received.size() == 1;
    }));
    EXPECT_EQ(server.side.load()->received[0], Bytes(p.Data(), p.Data() + p.Size()));

    // The bad packet goes first: once the good one has arrived, the bad one has already been
    // passed over. One entry with id 14 therefore shows that it was dropped.
    Bytes wrongMagic = packet(5, {1});
    wrongMagic[0] = 0xBC;
    server.side.load()->sendMessage(juce::MemoryBlock(wrongMagic.data(), wrongMagic.size()));
    const Bytes in = packet(14, {3, 0x08});
    server.side.load()->sendMessage(juce::MemoryBlock(in.data(), in.size()));
    ASSERT_TRUE(dispatcher.waitFor(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(dispatcher.seen().size(), 1u);
    EXPECT_EQ(dispatcher.seen()[0].id, 14);
}

TEST_F(IpcTest, ReplyResultFollowsTheAnswer)
{
    struct Case
    {
        const char* name;
        Bytes answer;
        int expected;
    };
    Bytes badMagic = packet(5, {1});
    badMagic[1] = 0x01;
    // The result is 0 just for a well-formed answer that carries a payload. An empty payload is a
    // valid packet but still gives -1 here.
    const Case cases[] = {
        {"packet with payload", packet(5, {1, 2}), 0},
        {"empty payload", packet(5), -1},
        {"payload length 128", packet(5, Bytes(128, 0)), -1},
        {"wrong magic", badMagic, -1},
        {"no answer", {}, -1},
    };
    HVMsgBuf request;
    qx::rpc::BuildPacket(request, 0, 7, nullptr);
    for (const auto& c : cases)
    {
        // Set before the request goes out, because the server's thread reads it as soon as the
        // message arrives.
        server.side.load()->answer = c.answer;
        HVMsgBuf reply;
        EXPECT_EQ(connection->send(request, &reply), c.expected) << c.name;
        // The reply buffer receives the raw bytes even when the result is -1, so a caller must go
        // by the result and not by whether the buffer is filled.
        if (!c.answer.empty())
        {
            EXPECT_EQ(Bytes(reply.Data(), reply.Data() + reply.Size()), c.answer) << c.name;
        }
    }
}

TEST(IpcStart, NoListenerStartsTheServerProgramInItsFolderThenGivesUp)
{
    FastLinkTiming timing;
    TempDeviceDir dir;
    const std::string exe = dir.path() + "/server.sh";
    // The script writes "started" relative to its working directory, so finding the file beside
    // the script proves that it was launched in its own folder. It never listens, so start() still
    // has to fail.
    std::ofstream(exe) << "#!/bin/sh\ntouch started\n";
    ::chmod(exe.c_str(), 0700);

    juce::StreamingSocket probe; // find a port nobody listens on
    ASSERT_TRUE(probe.createListener(0, "127.0.0.1"));
    // The number is read while the socket is open; closing it then leaves a port where connecting
    // is refused.
    const int port = probe.getBoundPort();
    probe.close();

    IPCConnection withoutProgram(port, dir.path() + "/missing");
    EXPECT_EQ(withoutProgram.start(), X_FAILURE);
    EXPECT_FALSE(withoutProgram.isConnected());

    IPCConnection withProgram(port, exe);
    EXPECT_EQ(withProgram.start(), X_FAILURE);
    EXPECT_FALSE(withProgram.isConnected());
    // The script runs as a separate process and may finish after start() has given up.
    EXPECT_TRUE(eventually([&] { return std::ifstream(dir.path() + "/started").good(); }));
    HVMsgBuf p;
    qx::rpc::BuildPacket(p, 0, 1, nullptr);
    EXPECT_EQ(uint32_t(withProgram.send(p)), 0x80000001u);
}

} // namespace
