// Unplugging the simulated unit in the middle of each bulk transfer: the editor leaves its busy
// state, runs the disconnect handling and connects again when the unit is back.

#include "SyncFixture.h"

#include "device/sync/LinkParams.h"

#include <thread>
#include <vector>

namespace synctest {
namespace {

namespace lp = qx::linkparams;

TEST_F(SyncFixture, UnplugDuringSendAllEndsTheSendAndReconnectsLater)
{
    startUnit();
    qx::linkTiming().passMs = 5; // a send long enough to unplug into
    ui_.answer("Qorvex Connect...", qx::kDialogNo);
    std::thread unplugger([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sim_->execute("unplug");
    });
    startLink();
    unplugger.join();
    EXPECT_TRUE(L().waitForSendAll(5000));
    ASSERT_TRUE(pumpUntil([&] { return L().isDeviceMissing(); }, 5000));
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 0);
    EXPECT_TRUE(L().watcher().isReady());

    unit("replug");
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected(); }, 8000));
}

// An edit made while the unit is away waits for the next synchronisation: a unit plugged in
// again gets nothing before the user has chosen a direction (here: the question closed).
TEST_F(SyncFixture, AnEditWhileTheUnitIsAwayIsNotSentBeforeTheNextSynchronisation)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return L().isDeviceMissing(); }, 5000));
    const double before = *unitValue(L().watcher().wireIdOf(lp::Find("Output2\\outputGain")));
    lp::Set("Output2\\outputGain", before - 6);

    bool asked = false;
    ui_.setDialogHook([&](const qx::DialogRequest& r) {
        if (r.title == "Qorvex Connect...")
            asked = true;
    });
    ui_.answer("Qorvex Connect...", qx::kDialogClosed);
    unit("replug");
    ASSERT_TRUE(pumpUntil([&] { return asked && L().isConnected(); }, 8000));
    pumpUntil([] { return false; }, 300); // idle passes that would send it
    EXPECT_DOUBLE_EQ(*unitValue(L().watcher().wireIdOf(lp::Find("Output2\\outputGain"))), before);
}

// The idle tick finds the unit back and only posts the connect: the connect question and the
// waits for the unit run after the tick has returned, never inside it.
TEST_F(SyncFixture, AUnitPluggedInAgainIsConnectedOutsideTheIdleTick)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return L().isDeviceMissing(); }, 5000));

    std::vector<bool> askedInsideTheTick;
    ui_.setDialogHook([&](const qx::DialogRequest& r) {
        if (r.title == "Qorvex Connect...")
            askedInsideTheTick.push_back(inIdleTick);
    });
    unit("replug");
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected(); }, 8000));
    ui_.setDialogHook(nullptr);
    EXPECT_EQ(askedInsideTheTick, std::vector<bool>{false});
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 1);
}

// The pipes of a unit plugged in again are open for the driver's settle time before the unit can
// be reached. The idle tick runs all through it: it must neither take that time for a lost link
// (running the disconnect handling beside the connect it posted) nor connect twice, and a unit
// that goes once connected is still noticed.
TEST_F(SyncFixture, AUnitStillSettlingIsNeitherLostNorConnectedTwiceAndIsMissedWhenItGoes)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return lp::Value("QX1\\usbActive") == 0; }, 5000));

    qx::linkTiming().openSettleMs = 300; // many idle ticks while the pipes settle
    int questions = 0;
    ui_.setDialogHook([&](const qx::DialogRequest& r) { questions += r.title == "Qorvex Connect..." ? 1 : 0; });
    unit("replug");
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected(); }, 8000));
    pumpUntil([] { return false; }, 300); // a second connect would have been posted by now
    ui_.setDialogHook(nullptr);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(L().isDeviceMissing());
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 1);

    unit("unplug");
    EXPECT_TRUE(pumpUntil([&] { return lp::Value("QX1\\usbActive") == 0; }, 5000));
    EXPECT_TRUE(L().isDeviceMissing());
}

TEST_F(SyncFixture, UnplugDuringReadAllLeavesTheBusyState)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    L().readAll();
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return L().isDeviceMissing(); }, 5000));
    EXPECT_FALSE(L().watcher().isReceivingAll());
    EXPECT_EQ(lp::Value("QX1\\displayloading"), 0);
}

TEST_F(SyncFixture, ReadAllWhoseAnswersStopEndsAsIncomplete)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(waitForReadAll(1));
    unit("fault drop-every 3");
    const int before = L().readAllFinishedCount();
    L().readAll();
    ASSERT_TRUE(pumpUntil([&] { return L().readAllFinishedCount() > before; }, 5000));
    EXPECT_TRUE(L().lastReadAllIncomplete());
    EXPECT_TRUE(L().watcher().isReady());
    EXPECT_EQ(lp::Value("QX1\\displayloading"), 0);
}

TEST_F(SyncFixture, UnplugDuringSaveAllLeavesOnlyWholeFiles)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startSession();
    ASSERT_TRUE(waitForReadAll(1));
    const auto folder = dir_ / "saved";
    std::filesystem::create_directories(folder);
    std::thread unplugger([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        sim_->execute("unplug");
    });
    session_->saveAllUserPresets(folder.string());
    unplugger.join();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const auto name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("User Preset _", 0), 0u) << name; // no temporary file left behind
        EXPECT_GT(std::filesystem::file_size(entry.path()), 100u) << name;
    }
    EXPECT_TRUE(pumpUntil([&] { return L().isDeviceMissing(); }, 5000));
}

} // namespace
} // namespace synctest
