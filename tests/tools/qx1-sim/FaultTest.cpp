// Faults on the packet link, by option and by control command.

#include "SimFixture.h"

namespace simtest {
namespace {

using FaultTest = SimFixture;

// Packet 1 asks for the identity and packet 2 is the answer. Switching the fault off by command
// takes effect on the running unit, without a restart or a new connection.
TEST_F(FaultTest, NoIdentityNeverAnswers)
{
    auto config = baseConfig();
    config.faults.noIdentity = true;
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_TRUE(client.send(1));
    EXPECT_FALSE(client.next(200));
    EXPECT_EQ(server->execute("fault no-identity off"), "ok");
    ASSERT_TRUE(client.send(1));
    EXPECT_TRUE(client.waitFor(2));
}

TEST_F(FaultTest, UnplugAfterNPacketsAndReplug)
{
    auto config = baseConfig();
    config.faults.unplugAfterPackets = 3;
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_TRUE(client.send(1));
    // Counts as the second of the three packets, although the test does not wait for an answer to
    // it.
    ASSERT_TRUE(client.send(3, le32(0)));
    EXPECT_TRUE(client.waitFor(2));
    ASSERT_TRUE(client.send(1)); // the third packet is still answered, then the cable goes
    EXPECT_TRUE(client.waitFor(2));
    EXPECT_TRUE(client.closedByUnit());
    EXPECT_TRUE(waitForFolder(false));
    EXPECT_EQ(server->execute("replug"), "ok");
    // Checked without waiting: the folder must exist by the time the replug command returns.
    ASSERT_TRUE(folderExists());
    ASSERT_TRUE(client.open(folder()));
    ASSERT_TRUE(client.send(1));
    EXPECT_TRUE(client.waitFor(2));
}

// Of nine answers the third, sixth and ninth are dropped, which leaves six. The counting loop ends
// at the first 150 ms without a packet.
TEST_F(FaultTest, DropEveryNthAnswer)
{
    auto config = baseConfig();
    config.faults.dropEvery = 3;
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    int answered = 0;
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(client.send(6, le16(uint16_t(1))));
    while (client.next(150))
        ++answered;
    EXPECT_EQ(answered, 6);
}

TEST_F(FaultTest, GarbageIsNeverAValidPacket)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    EXPECT_EQ(server->execute("fault garbage on"), "ok");
    ASSERT_TRUE(client.send(1));
    auto raw = client.receiveRaw();
    ASSERT_TRUE(raw);
    EXPECT_FALSE(raw->size() >= 4 && (*raw)[0] == 0xBB && (*raw)[1] == 0x00 && (*raw)[2] == 0xAA && (*raw)[3] == 0xFF);
    // rfind from position 0 can match only at the start, so this tests that the answer begins with
    // "error:".
    EXPECT_EQ(server->execute("fault nonsense 1").rfind("error:", 0), 0u);
    EXPECT_EQ(server->execute("fault nak-page 3").rfind("error:", 0), 0u);
}

} // namespace
} // namespace simtest
