// The firmware update from the command line under faults: a unit left in its boot loader is
// updated by the next run, a unit that comes back as its application or loses its start request
// ends the run with an error, the user presets are saved before the unit is touched, and the
// update interrupted at a spread of points is always completed by a second run.

#include "CtlFixture.h"

#include "device/firmware/FirmwareImages.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace ctltest {
namespace {

class FirmwareRecovery : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        XString error;
        ASSERT_TRUE(qx::FirmwareImages::writeGenerated(path("sys"), 7, error)) << error;
        images = path("sys/Firmware");
    }

    /** An out-of-date unit with these faults. */
    void startOutdated(const qx::sim::FaultSettings& faults = {})
    {
        auto config = unitConfig();
        config.firmwareCurrent = false;
        config.faults = faults;
        startUnit(config);
    }

    CtlRun update(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args{"--yes", "firmware", "--images", images};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto start = std::chrono::steady_clock::now();
        CtlRun r = ctl(args);
        lastMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        return r;
    }

    /** The unit runs current firmware as its application. */
    bool updated()
    {
        const std::string status = unit("status");
        return status.find("identity=current") != std::string::npos &&
               status.find("mode=application") != std::string::npos;
    }

    /** Waits until the unit is attached again (after a fault it comes back on its own). */
    void waitForUnit()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!std::filesystem::exists(deviceDir() + "/unit/PIPE01") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::string images;
    long long lastMs = 0;
};

TEST_F(FirmwareRecovery, AUnitLeftInItsBootLoaderIsUpdatedByTheNextRun)
{
    // Cut off in the DSP code; the unit comes back in its boot loader and never identifies.
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = 1000;
    faults.replugAfterMs = 100;
    startOutdated(faults);
    const CtlRun first = update();
    EXPECT_EQ(first.code, 1);
    EXPECT_NE(first.err.find("DSP Sector=0"), std::string::npos) << first.err;
    EXPECT_EQ(LineCount(first.err), 1u) << first.err;
    unit("fault clear");
    waitForUnit();
    EXPECT_NE(unit("status").find("mode=bootloader"), std::string::npos) << unit("status");

    const CtlRun second = update();
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_NE(second.out.find("waiting in its boot loader"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("the unit reports current firmware"), std::string::npos) << second.out;
    EXPECT_TRUE(updated()) << unit("status");
}

TEST_F(FirmwareRecovery, AUnitBackAsItsApplicationOrWithoutItsStartRequestIsNoSuccess)
{
    const struct
    {
        const char* what;
        int unplugAfter;
        const char* error;
    } cases[] = {
        // The LinkWord before EnterBootLoader is the third transfer: the unit never hears the
        // request and comes back as its (old) application.
        {"EnterBootLoader lost", 3, "EraseSPIFlash"},
        // The start request reached the unit, which then left and came back in its boot loader.
        {"start-application answer lost", 10142, "still in its boot loader"},
    };
    for (const auto& c : cases)
    {
        qx::sim::FaultSettings faults;
        faults.unplugAfterPackets = c.unplugAfter;
        faults.replugAfterMs = 100;
        startOutdated(faults);
        const CtlRun first = update();
        EXPECT_EQ(first.code, 1) << c.what << ": " << first.out;
        EXPECT_NE(first.err.find(c.error), std::string::npos) << c.what << ": " << first.err;
        EXPECT_FALSE(updated()) << c.what;
        unit("fault clear");
        waitForUnit();
        const CtlRun second = update();
        EXPECT_EQ(second.code, 0) << c.what << ": " << second.err;
        EXPECT_TRUE(updated()) << c.what << ": " << unit("status");
    }
}

TEST_F(FirmwareRecovery, AUnitThatNeverIdentifiesIsUpdatedButNotReportedDoneUnverified)
{
    // As the editor does after its identity time-out, the update runs; the new firmware does not
    // say who it is either, so the run cannot call it done.
    qx::sim::FaultSettings faults;
    faults.noIdentity = true;
    startOutdated(faults);
    const CtlRun run = update();
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("did not identify itself after the update"), std::string::npos) << run.err;
    EXPECT_EQ(LineCount(run.err), 1u) << run.err;
    EXPECT_TRUE(updated()) << unit("status");
}

TEST_F(FirmwareRecovery, UserPresetsAreSavedBeforeTheUnitIsTouchedOrTheUpdateDoesNotStart)
{
    startOutdated();
    // A file that cannot be written (a folder of its name is in the way).
    std::filesystem::create_directories(path("kept/User Preset _2.qx1"));
    const CtlRun blocked = update({"--save-presets", "kept"});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("U02 could not be saved"), std::string::npos) << blocked.err;
    EXPECT_NE(blocked.err.find("the unit was not changed"), std::string::npos) << blocked.err;
    EXPECT_EQ(LineCount(blocked.err), 1u) << blocked.err;
    EXPECT_NE(unit("status").find("mode=application"), std::string::npos);
    EXPECT_NE(unit("status").find("identity=outdated"), std::string::npos);

    // A folder that cannot be created is said before the unit is connected.
    std::ofstream(path("file")) << "x";
    const CtlRun noFolder = update({"--save-presets", path("file/presets")});
    EXPECT_EQ(noFolder.code, 1);
    EXPECT_NE(noFolder.err.find("cannot create the folder"), std::string::npos) << noFolder.err;

    std::filesystem::remove(path("kept/User Preset _2.qx1"));
    const CtlRun saved = update({"--save-presets", "kept"});
    ASSERT_EQ(saved.code, 0) << saved.err;
    for (int n = 1; n <= 4; ++n)
        EXPECT_GT(std::filesystem::file_size(path("kept/User Preset _" + std::to_string(n) + ".qx1")), 0u) << n;
    EXPECT_TRUE(updated());
    EXPECT_NE(unit("presets").find("Main PA"), std::string::npos) << "the user area was kept";
}

TEST_F(FirmwareRecovery, SavingPresetsOfAUnitInItsBootLoaderIsRefusedAndKeepingThemWorks)
{
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = 500;
    faults.replugAfterMs = 100;
    startOutdated(faults);
    ASSERT_EQ(update({"--keep-presets"}).code, 1);
    unit("fault clear");
    waitForUnit();
    const CtlRun refused = update({"--save-presets", "kept"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("cannot be read and saved"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(path("kept/User Preset _1.qx1")));

    const CtlRun kept = update({"--keep-presets"});
    ASSERT_EQ(kept.code, 0) << kept.err;
    EXPECT_NE(kept.out.find("kept in the unit"), std::string::npos) << kept.out;
    EXPECT_TRUE(updated());
    EXPECT_NE(unit("presets").find("Main PA"), std::string::npos);
}

TEST_F(FirmwareRecovery, RefusedCorruptOrGarbledPagesAtEveryStageEndTheRunAndTheNextCompletesIt)
{
    // Each fault is given to a unit waiting in its boot loader (so that the application's own
    // answers stay sound); the run ends with the boot loader's message on one line.
    const struct
    {
        const char* fault;
        const char* value;
        const char* error;
    } cases[] = {
        {"nak-page", "0:3", "No ACK for page data. USB failed. DSP Sector=0, Page=3"},
        {"nak-page", "12:4", "No ACK for page data. USB failed. DSP Sector=12, Page=4"},
        {"nak-page", "15:2", "No ACK for page data. USB failed. DSP Sector=15, Page=2"},
        {"corrupt-page", "13:7", "Flash data verification failed. DSP Sector=13, Page=7"},
        {"nak-controller-page", "300", "No ACK for page data. USB failed. Page=300"},
        {"corrupt-controller-page", "54", "Flash data verification failed. Page=54"},
        {"garbage", "on", "No ACK for EraseSPIFlash cmd."},
    };
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = 500;
    faults.replugAfterMs = 50;
    startOutdated(faults);
    ASSERT_EQ(update().code, 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.fault) + " " + c.value);
        unit("fault clear");
        waitForUnit();
        ASSERT_NE(unit("status").find("mode=bootloader"), std::string::npos) << unit("status");
        ASSERT_EQ(unit(std::string("fault ") + c.fault + " " + c.value), "ok");
        const CtlRun refused = update();
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
        EXPECT_EQ(LineCount(refused.err), 1u) << refused.err;
        EXPECT_FALSE(updated());
    }
    unit("fault clear");
    const CtlRun done = update();
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_TRUE(updated()) << unit("status");
}

// The update cut off after N transfers of a session (the unit comes back as it was), at points
// spread over every stage: the first run succeeds only with the unit updated, and a second run
// always completes it.
class FirmwareSweep : public FirmwareRecovery, public ::testing::WithParamInterface<int>
{
};

TEST_P(FirmwareSweep, AnInterruptedUpdateIsCompletedByTheNextRun)
{
    const int n = GetParam();
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = n;
    faults.replugAfterMs = 100;
    startOutdated(faults);
    const CtlRun first = update();
    if (first.code == 0)
        EXPECT_TRUE(updated()) << "reported as done at " << n << ": " << unit("status");
    else
        EXPECT_EQ(LineCount(first.err), 1u) << first.err;
    unit("fault clear");
    waitForUnit();
    const CtlRun second = update();
    EXPECT_EQ(second.code, 0) << "after " << n << ": " << first.err << " / " << second.err;
    EXPECT_TRUE(updated()) << "after " << n << ": " << unit("status");
}

// The same with the user presets saved first: wherever the update is cut off, the user presets
// stay in the unit, and the next run (keeping them, as they cannot be read from the boot
// loader) completes the update.
class FirmwareSweepSavingPresets : public FirmwareSweep
{
};

TEST_P(FirmwareSweepSavingPresets, TheUserPresetsSurviveAnInterruptedUpdate)
{
    const int n = GetParam();
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = n;
    faults.replugAfterMs = 100;
    startOutdated(faults);
    const CtlRun first = update({"--save-presets", "kept"});
    if (first.code == 0)
        EXPECT_TRUE(updated()) << "reported as done at " << n << ": " << unit("status");
    else
        EXPECT_EQ(LineCount(first.err), 1u) << first.err;
    unit("fault clear");
    waitForUnit();
    const bool inBootLoader = unit("status").find("mode=bootloader") != std::string::npos;
    const CtlRun second = inBootLoader ? update({"--keep-presets"}) : update({"--save-presets", "kept"});
    EXPECT_EQ(second.code, 0) << "after " << n << ": " << first.err << " / " << second.err;
    EXPECT_TRUE(updated()) << "after " << n << ": " << unit("status");
    EXPECT_NE(unit("presets").find("Main PA"), std::string::npos) << "after " << n;
}

// With the presets saved first: the application session reads them (its third transfer is the
// first of that read); the boot-loader session erases ten sectors (1 ... 20) before the pages,
// and the start request is its transfer 10161.
INSTANTIATE_TEST_SUITE_P(Points, FirmwareSweepSavingPresets, ::testing::Values(3, 40, 15, 2000, 10160, 10161));

// Application session: LinkWord, IdentifyRequest, LinkWord, EnterBootLoader. Boot-loader session:
// the erase (1), the DSP code (2 ... 2776), the factory presets (... 7841), the amplifier table
// (... 7856), the controller firmware (... 10141) and the start request (10142).
INSTANTIATE_TEST_SUITE_P(Points, FirmwareSweep,
                         ::testing::Values(1, 2, 4, 5, 6, 900, 2776, 2777, 5000, 7841, 7850, 7857, 9000, 10141, 10142));

} // namespace
} // namespace ctltest
