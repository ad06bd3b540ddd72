/*
 * Checks the pipe class against a scripted peer that plays the unit from a temporary directory. A
 * test first connects both ends, then sends, receives or disconnects on the peer's side and checks
 * the bytes and result codes on the pipe's side. Data travels as whole messages: readExact() may
 * join several and keeps what it does not use, while readSome() hands out at most one and does not
 * wait. The tests on closed pipes and failed opens work without a connected peer.
 */
#include "platform/CFCPipeUSB.h"
#include "platform/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace {

using qxtest::Bytes;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

class PipeTest : public ::testing::Test
{
protected:
    // With no settle times opening is not delayed, and the finite read limit turns a read for
    // bytes that never come into a failure instead of a hang.
    void SetUp() override
    {
        pipe.setSettleTimes(0, 0);
        pipe.setReadTimeout(2000);
    }
    // The order matters: the pipe connects to the listening peer first, and only then is there a
    // connection to accept.
    void openPipe()
    {
        ASSERT_EQ(pipe.open(peer.path()), 0);
        ASSERT_TRUE(peer.accept());
    }

    // The directory is declared first because the peer is built from its path. Destruction runs
    // backwards, so the pipe and the peer are gone before the directory.
    qxtest::TempDeviceDir dir;
    qxtest::ScriptedPeer peer{dir.path()};
    CFCPipeUSB pipe;
};

TEST_F(PipeTest, OpenFailuresReportTheSystemErrorAndLeaveBothClosed)
{
    // open() reports the system's errno value, not one of the class's own result codes.
    EXPECT_EQ(pipe.open(dir.path() + "/absent"), ENOENT);
    EXPECT_FALSE(pipe.isOpen());

    // PIPE00 listens, PIPE01 does not exist.
    qxtest::ScriptedPeer halfUnit(dir.path(), "half", false);
    EXPECT_EQ(pipe.open(halfUnit.path()), ENOENT);
    EXPECT_FALSE(pipe.isOpen());
    // A half-opened unit must not keep its first handle when the second pipe is absent.
    EXPECT_EQ(pipe.readHandle(), -1);
}

TEST_F(PipeTest, ClosedPipeAndBadArgumentsGiveTheirResultCodes)
{
    uint8_t buf[4] = {};
    uint32_t written = 99;
    EXPECT_EQ(pipe.readExact(buf, 4), CFCPipeUSB::kNotOpen);
    EXPECT_EQ(pipe.write(buf, 4, written), CFCPipeUSB::kNotOpen);
    // readSome() returns a byte count, so a closed pipe or a bad argument looks like nothing
    // waiting; -1 is kept for failures.
    EXPECT_EQ(pipe.readSome(buf, 4), 0);
    // The casts compare the 16-bit patterns, so the check holds whether the codes are signed or
    // not.
    EXPECT_EQ(uint16_t(CFCPipeUSB::kNotOpen), 0x8000);
    EXPECT_EQ(uint16_t(CFCPipeUSB::kBadArgument), 0x8080);
    EXPECT_EQ(uint16_t(CFCPipeUSB::kIoFailure), 0x8010);

    // The pipe is opened first so that kNotOpen cannot hide the argument checks.
    openPipe();
    EXPECT_EQ(pipe.readExact(buf, 0), CFCPipeUSB::kBadArgument);
    EXPECT_EQ(pipe.readExact(nullptr, 4), CFCPipeUSB::kBadArgument);
    EXPECT_EQ(pipe.write(nullptr, 4, written), CFCPipeUSB::kBadArgument);
    EXPECT_EQ(pipe.readSome(nullptr, 4), 0);
    EXPECT_EQ(pipe.readSome(buf, 0), 0);
    EXPECT_EQ(pipe.close(), 0);
    EXPECT_FALSE(pipe.isOpen());
}

TEST_F(PipeTest, WriteIsOneMessageToTheUnit)
{
    openPipe();
    // At 300 bytes the 8-bit pattern wraps after 255, and the last 44 bytes repeat 0 to 43.
    Bytes big(300);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i);
    uint32_t written = 0;
    ASSERT_EQ(pipe.write(big.data(), uint32_t(big.size()), written), CFCPipeUSB::kOk);
    EXPECT_EQ(written, 300u);
    ASSERT_EQ(pipe.write("ab", 2, written), CFCPipeUSB::kOk);
    // Both writes happen before the first receive, so this also shows that waiting messages are
    // not run together.
    EXPECT_EQ(peer.receive(), big);
    EXPECT_EQ(peer.receive(), bytesOf("ab"));
}

TEST_F(PipeTest, ReadExactSpansMessagesAndKeepsTheRestForTheNextRead)
{
    openPipe();
    peer.send(bytesOf("ABCDEF"));
    peer.send(bytesOf("GH"));
    peer.send(bytesOf("IJKL"));

    char buf[16] = {};
    ASSERT_EQ(pipe.readExact(buf, 3), CFCPipeUSB::kOk);
    EXPECT_EQ(std::string(buf, 3), "ABC");
    EXPECT_TRUE(pipe.hasKeptBytes());
    // Takes the kept "DEF" and then the whole of "GH", which leaves nothing over.
    ASSERT_EQ(pipe.readExact(buf, 5), CFCPipeUSB::kOk);
    EXPECT_EQ(std::string(buf, 5), "DEFGH");
    // The rest of a message comes first, then whole messages again.
    ASSERT_EQ(pipe.readExact(buf, 1), CFCPipeUSB::kOk);
    // The read before took "I" from "IJKL", so this returns just the three kept bytes although the
    // buffer has room for more.
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "JKL");
    EXPECT_EQ(pipe.status(), 0);
}

TEST_F(PipeTest, ReadSomeTakesOneMessageWithoutWaiting)
{
    openPipe();
    char buf[8] = {};
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), 0); // nothing waiting: no block

    peer.send(bytesOf("one"));
    peer.send(bytesOf("three"));
    // readSome() does not wait, so the messages are given a moment to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "one");
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), 5);

    // A message longer than the buffer is a failure and is not delivered in pieces.
    peer.send(bytesOf("0123456789"));
    peer.send(bytesOf("ok"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Ten bytes do not fit into eight, and the whole message is dropped: the next read gets "ok",
    // not the leftover "89".
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), -1);
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), 2);
}

TEST_F(PipeTest, PeerGoneIsAFailureNotAHang)
{
    openPipe();
    peer.send(bytesOf("AB"));
    peer.disconnect();
    char buf[8] = {};
    // Bytes already sent still arrive; the missing rest fails instead of blocking.
    EXPECT_EQ(pipe.readExact(buf, 4), CFCPipeUSB::kIoFailure);
    // The two bytes used up by the failed read are not offered again, and a lost peer gives -1,
    // where a quiet one gives 0.
    EXPECT_EQ(pipe.readSome(buf, sizeof buf), -1);
    uint32_t written = 0;
    EXPECT_EQ(pipe.write("x", 1, written), CFCPipeUSB::kIoFailure);
    EXPECT_TRUE(pipe.isOpen()); // closing is the owner's decision
}

TEST_F(PipeTest, ReadExactGivesUpAfterItsTimeLimit)
{
    openPipe();
    pipe.setReadTimeout(30);
    char buf[2];
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(pipe.readExact(buf, 2), CFCPipeUSB::kIoFailure);
    // The bound is far looser than the limit itself, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
}

TEST_F(PipeTest, StatusByteIsKept)
{
    openPipe();
    peer.send(Bytes{0x5A, 0x01});
    EXPECT_EQ(pipe.readStatusByte(), CFCPipeUSB::kOk);
    EXPECT_EQ(pipe.status(), 0x5A);
    char b;
    EXPECT_EQ(pipe.readExact(&b, 1), CFCPipeUSB::kOk); // the rest of that message is still there
    EXPECT_EQ(b, 0x01);
    // The earlier 0x5A is no longer reported after an ordinary read.
    EXPECT_EQ(pipe.status(), 0);
}

} // namespace
