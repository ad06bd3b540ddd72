// The boot loader's byte protocol: entering it, flash and controller writes with read-back,
// erase rules, a complete update, and answers to bytes out of sequence.

#include "SimFixture.h"

namespace simtest {
namespace {

// Helpers for the boot loader's exchanges: a command byte, its ACK, then an address and, for
// writes, the data. They work on raw messages, not packets, and need enterBootLoader() or a unit
// restarted in its boot loader first. A helper stops at the first answer that is not the expected
// one and reports failure by false or empty bytes.
class BootLoaderTest : public SimFixture
{
protected:
    // Asks the running application to switch over. The unit drops the connection and comes back in
    // its folder, so the client has to connect anew. A failed ASSERT leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void enterBootLoader()
    {
        ASSERT_TRUE(client.send(11, {0}));
        ASSERT_TRUE(client.closedByUnit(1000));
        ASSERT_TRUE(waitForFolder(true));
        ASSERT_TRUE(client.open(folder()));
    }

    // Returns the answer as text; a failed send or a timeout gives a text that equals neither
    // "ACK" nor "NAK", so the failure message tells which it was.
    std::string reply(const Bytes& out, int timeoutMs = 1000)
    {
        if (!client.sendRaw(out))
            return "send failed";
        auto r = client.receiveRaw(timeoutMs);
        return r ? std::string(r->begin(), r->end()) : "timeout";
    }

    // The page itself is the answer to the address, with no ACK before it. Empty bytes mean that a
    // step failed.
    Bytes readPage(uint32_t sector, uint32_t page)
    {
        if (reply({0x05}) != "ACK" || !client.sendRaw(cat({le32(sector), le32(page)})))
            return {};
        auto r = client.receiveRaw();
        return r ? *r : Bytes{};
    }

    bool writePage(uint32_t sector, uint32_t page, const Bytes& data)
    {
        return reply({0x06}) == "ACK" && reply(cat({le32(sector), le32(page)})) == "ACK" && reply(data) == "ACK";
    }

    // The sector number is answered twice: an ACK for the request, then the result of the erase.
    // Both must be read, or the second would be taken for the answer to the next command.
    bool eraseSector(uint32_t sector)
    {
        if (reply({0x09}) != "ACK" || reply(le32(sector)) != "ACK")
            return false;
        auto status = client.receiveRaw();
        return status && std::string(status->begin(), status->end()) == "ACK";
    }

    // Controller pages are sent as 128 bytes, so shorter data is filled up with 0xFF. Data longer
    // than that would be cut by the resize; callers pass 128 bytes at most.
    bool writeController(uint32_t page, const Bytes& data)
    {
        Bytes padded = data;
        padded.resize(128, 0xFF);
        return reply({0x03}) == "ACK" && reply(cat({le32(page), le32(128)})) == "ACK" && reply(padded) == "ACK";
    }

    Bytes readController(uint32_t page)
    {
        if (reply({0x02}) != "ACK" || !client.sendRaw(le32(page)))
            return {};
        auto r = client.receiveRaw();
        return r ? *r : Bytes{};
    }

    // The bytes repeat every 256, as 256 * 13 is a multiple of 256, so the full flash pages of one
    // image are alike; the seed sets images apart. With seed 1 they begin 1, 14, 27.
    static Bytes pattern(size_t n, uint8_t seed)
    {
        Bytes b(n);
        for (size_t i = 0; i < n; ++i)
            b[i] = uint8_t(i * 13 + seed);
        return b;
    }
};

TEST_F(BootLoaderTest, WritesVerifyAfterEraseAndNotBefore)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    const Bytes data = pattern(256, 1);
    // Flash that was never erased keeps bits a write cannot set: the read-back differs.
    ASSERT_TRUE(writePage(1, 0, data));
    EXPECT_NE(readPage(1, 0), data);
    ASSERT_TRUE(eraseSector(1));
    EXPECT_EQ(readPage(1, 0), Bytes(256, 0xFF));
    ASSERT_TRUE(writePage(1, 0, data));
    EXPECT_EQ(readPage(1, 0), data);

    // A final partial page takes its length from the transfer.
    const Bytes tail = pattern(148, 9);
    // Page 2 was erased along with its sector, so the bytes after the 148 written ones still read
    // 0xFF.
    ASSERT_TRUE(writePage(1, 2, tail));
    const Bytes page = readPage(1, 2);
    ASSERT_EQ(page.size(), 256u);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), page.begin()));
    EXPECT_EQ(page[148], 0xFF);

    const Bytes code = pattern(100, 4);
    ASSERT_TRUE(writeController(54, code));
    const Bytes back = readController(54);
    ASSERT_EQ(back.size(), 128u);
    EXPECT_TRUE(std::equal(code.begin(), code.end(), back.begin()));
    EXPECT_EQ(back[100], 0xFF);
}

// After a refusal the loader must wait for a command again: the ACK to the next command byte shows
// that the refused exchange was dropped and not continued.
TEST_F(BootLoaderTest, OutOfSequenceAndOutOfRangeAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    EXPECT_EQ(reply({0x77}), "NAK");        // unknown command
    EXPECT_EQ(reply(Bytes(256, 0)), "NAK"); // data with no command
    EXPECT_EQ(reply({0x06}), "ACK");
    EXPECT_EQ(reply(cat({le32(16), le32(0)})), "NAK"); // sector 16
    EXPECT_EQ(reply({0x06}), "ACK");
    EXPECT_EQ(reply(le32(3)), "NAK"); // address cut short
    EXPECT_EQ(reply({0x03}), "ACK");
    EXPECT_EQ(reply(cat({le32(10), le32(128)})), "NAK"); // the boot loader's own pages
    EXPECT_EQ(reply({0x03}), "ACK");
    EXPECT_EQ(reply(cat({le32(512), le32(128)})), "NAK");
    EXPECT_EQ(reply({0x09}), "ACK");
    // A refused sector number gets this one NAK and no second answer, unlike an erase that is
    // carried out.
    EXPECT_EQ(reply(le32(99)), "NAK");
    EXPECT_EQ(reply({0x02}), "ACK");
    EXPECT_EQ(reply(le32(600)), "NAK");
    // Still in step after all that.
    ASSERT_TRUE(eraseSector(2));
}

TEST_F(BootLoaderTest, CompleteUpdateBringsBackCurrentFirmwareAndStatePersists)
{
    auto config = baseConfig();
    config.firmwareCurrent = false;
    config.stateFile = (dir_ / "unit.state").string();
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    // The editor keeps the user preset sectors 5 ... 10.
    for (uint32_t s : {0u, 1u, 2u, 3u, 4u, 11u, 12u, 13u, 14u, 15u})
        ASSERT_TRUE(eraseSector(s)) << s;
    // Writes an image page by page from the start of `sector` and compares each page at once. A
    // sector has 256 pages of 256 bytes: the 142040 bytes below take 555 pages, which fill sectors
    // 0 and 1 and end at page 42 of sector 2.
    auto writeImage = [&](uint32_t sector, size_t size, uint8_t seed) {
        const Bytes image = pattern(size, seed);
        uint32_t s = sector, p = 0;
        for (size_t off = 0; off < size; off += 256, ++p)
        {
            if (p > 255)
                s += 1, p = 0;
            const Bytes chunk(image.begin() + std::ptrdiff_t(off),
                              image.begin() + std::ptrdiff_t(std::min(size, off + 256)));
            if (!writePage(s, p, chunk))
                return false;
            const Bytes back = readPage(s, p);
            // A read returns 256 bytes even for the short last page, so the comparison stops at
            // the end of the chunk.
            if (back.size() != 256 || !std::equal(chunk.begin(), chunk.end(), back.begin()))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(writeImage(0, 142040, 1));
    ASSERT_TRUE(writeImage(11, 259248, 2));
    ASSERT_TRUE(writeImage(15, 660, 3));
    const Bytes firmware = pattern(58432, 4);
    // 58432 bytes make 457 controller pages, 54 to 510; the last holds 64 bytes and is padded by
    // writeController().
    for (uint32_t page = 54, off = 0; off < firmware.size(); ++page, off += 128)
        ASSERT_TRUE(writeController(
            page, Bytes(firmware.begin() + off, firmware.begin() + std::min<size_t>(firmware.size(), off + 128))));
    EXPECT_EQ(reply({0x0A}), "ACK");
    ASSERT_TRUE(client.closedByUnit(1000));
    ASSERT_TRUE(waitForFolder(true));
    ASSERT_TRUE(client.open(folder()));
    ASSERT_TRUE(client.send(1));
    auto id = client.waitFor(2);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->u32(1), 0x42010501u);
    // User presets survived (their sectors were kept).
    ASSERT_TRUE(client.send(13, {1}));
    auto info = client.waitFor(13);
    ASSERT_TRUE(info);
    EXPECT_NE(info->payload[3], '?');

    // Across a restart the unit keeps its firmware state and flash contents.
    config.firmwareCurrent.reset();
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_TRUE(client.send(1));
    id = client.waitFor(2);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->u32(1), 0x42010501u);
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    // Page 2 of sector 15 holds bytes 512 to 659 of the 660-byte image, so 148 bytes are compared.
    const Bytes back = readPage(15, 2);
    ASSERT_EQ(back.size(), 256u);
    const Bytes amp = pattern(660, 3);
    EXPECT_TRUE(std::equal(amp.begin() + 512, amp.end(), back.begin()));
}

TEST_F(BootLoaderTest, IncompleteUpdateStaysInTheBootLoader)
{
    ASSERT_NO_FATAL_FAILURE(startUnit(baseConfig()));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    ASSERT_TRUE(eraseSector(0));
    // The ACK confirms the request, not a started application: with sector 0 erased the unit comes
    // back in its boot loader.
    EXPECT_EQ(reply({0x0A}), "ACK");
    ASSERT_TRUE(client.closedByUnit(1000));
    ASSERT_TRUE(waitForFolder(true));
    ASSERT_TRUE(client.open(folder()));
    EXPECT_EQ(reply({0x77}), "NAK"); // boot-loader bytes, not packets
}

TEST_F(BootLoaderTest, AUnitRestartedInItsBootLoaderComesBackThereAndCannotStartHalfAnApplication)
{
    // Switched off in its boot loader after an erase, the unit starts there again from its
    // state file, and a start-application request finds no complete application to start.
    auto config = baseConfig();
    config.stateFile = (dir_ / "unit.state").string();
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    ASSERT_TRUE(eraseSector(0));
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    EXPECT_EQ(reply({0x77}), "NAK");
    EXPECT_NE(server->execute("status").find("mode=bootloader"), std::string::npos) << server->execute("status");
    EXPECT_EQ(reply({0x0A}), "ACK");
    ASSERT_TRUE(client.closedByUnit(1000));
    ASSERT_TRUE(waitForFolder(true));
    ASSERT_TRUE(client.open(folder()));
    EXPECT_EQ(reply({0x77}), "NAK");

    // Entered but nothing erased: a restart also comes back in the boot loader, whose start
    // request then brings the old application back.
    client.close();
    server->stop();
    // Without its state file the unit starts afresh, with the sector erased above whole again.
    std::filesystem::remove(config.stateFile);
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    EXPECT_NE(server->execute("status").find("mode=bootloader"), std::string::npos);
    EXPECT_EQ(reply({0x0A}), "ACK");
    ASSERT_TRUE(client.closedByUnit(1000));
    ASSERT_TRUE(waitForFolder(true));
    ASSERT_TRUE(client.open(folder()));
    // A packet answered by a packet shows that the application is running.
    ASSERT_TRUE(client.send(1));
    EXPECT_TRUE(client.waitFor(2));
}

TEST_F(BootLoaderTest, FlashFaults)
{
    auto config = baseConfig();
    config.faults.nakSector = 2;
    config.faults.nakPage = 7;
    config.faults.corruptSector = 2;
    config.faults.corruptPage = 8;
    config.faults.corruptControllerPage = 60;
    ASSERT_NO_FATAL_FAILURE(startUnit(config));
    ASSERT_NO_FATAL_FAILURE(enterBootLoader());
    ASSERT_TRUE(eraseSector(2));
    const Bytes data = pattern(256, 5);
    // Spelled out instead of calling writePage(), to show that the address is accepted and the
    // data is what gets refused.
    EXPECT_EQ(reply({0x06}), "ACK");
    EXPECT_EQ(reply(cat({le32(2), le32(7)})), "ACK");
    EXPECT_EQ(reply(data), "NAK");
    // A corrupted page is still acknowledged; just the read-back reveals it. Page 9 shows that the
    // fault stays with its page.
    ASSERT_TRUE(writePage(2, 8, data));
    EXPECT_NE(readPage(2, 8), data);
    ASSERT_TRUE(writePage(2, 9, data));
    EXPECT_EQ(readPage(2, 9), data);
    const Bytes code = pattern(128, 6);
    ASSERT_TRUE(writeController(60, code));
    EXPECT_NE(readController(60), code);

    // Slow flash delays the answer to each page but loses nothing.
    EXPECT_EQ(server->execute("fault slow-flash 150"), "ok");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(writePage(2, 10, data));
    // Ten milliseconds below the delay set, to leave room for timer tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    EXPECT_EQ(readPage(2, 10), data);
}

} // namespace
} // namespace simtest
