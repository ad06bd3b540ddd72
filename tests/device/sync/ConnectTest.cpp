// Connecting to the simulated unit: the synchronisation dialog and its answers, locked-out,
// slaved and out-of-date units, and both directions of the first synchronisation compared value
// by value on both sides.

#include "SyncFixture.h"

#include "device/presets/PresetsManager.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"

namespace synctest {
namespace {

namespace lp = qx::linkparams;

// The link has to keep looking for the unit after the dialog, since nothing restarts it once the
// unit appears.
TEST_F(SyncFixture, WithoutUnitStartUpShowsHardwareDialogOnceAndConnectsWhenPluggedIn)
{
    startLink();
    ASSERT_EQ(ui_.titles(), (XList<XString>{"USB Connection"}));
    EXPECT_EQ(ui_.shown()[0].request.text, "The hardware was not found. Please check cabling.");
    EXPECT_FALSE(link_->isConnected());

    startUnit();
    // Set before pumping, because the dialog opens while pumpUntil runs.
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    ASSERT_TRUE(pumpUntil([&] { return link_->isConnected(); }, 5000));
    EXPECT_TRUE(waitForReadAll(1));
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 1);
    // One hardware dialog and one connect dialog: the hardware dialog did not come back while
    // waiting.
    EXPECT_EQ(ui_.titles().size(), 2u);
}

TEST_F(SyncFixture, UploadBringsEveryUnitValueIntoTheEditor)
{
    startUnit();
    // Set on the unit before the link starts, so the editor can only get these values through the
    // upload.
    unit("set Output3\\outputGain -7.5");
    unit("set InputB\\Band2Freq 1000");
    unit("set Output6\\outputMute 1");
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(link_->isConnected());
    const auto shown = ui_.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.kind, qx::DialogKind::YesNoCancel);
    EXPECT_EQ(shown[0].request.templateName, "Dialogs\\uploadPresetdialog.txt");
    EXPECT_EQ(shown[0].request.buttons, (XList<XString>{"", "", "Quit"}));
    ASSERT_TRUE(waitForReadAll(1));
    EXPECT_FALSE(link_->lastReadAllIncomplete());
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
    // An empty list of differences only shows that both sides agree. These values show that the
    // unit's settings won.
    EXPECT_DOUBLE_EQ(lp::Value("Output3\\outputGain"), -7.5);
    EXPECT_EQ(lp::Value("Output6\\outputMute"), 1);
    // The preset list was read during connecting.
    Preset first;
    ASSERT_TRUE(PresetsManager::instance().presetAt(0, first));
    // An entry that has not been read is still named "---".
    EXPECT_NE(first.name, "---");
    EXPECT_NE(first.config, -1);
    EXPECT_EQ(ui_.progressTitles(), (XList<XString>{"Receiving Presets"}));
}

// The opposite direction: the answer No keeps the editor's values and overwrites the unit's.
TEST_F(SyncFixture, DownloadSendsEveryEditorValueToTheUnit)
{
    startUnit();
    lp::Set("Output2\\outputGain", -12);
    lp::Set("InputA\\Band4Gain", 3.5);
    lp::Set("Output5\\outputPolarity", 1);
    ui_.answer("Qorvex Connect...", qx::kDialogNo);
    startLink();
    ASSERT_TRUE(link_->isConnected());
    // Three waits in order: the link finishes queueing, the queue empties, and the unit gets time
    // to process what it received. Comparing any earlier could find values still on their way.
    ASSERT_TRUE(link_->waitForSendAll(10000));
    ASSERT_TRUE(pumpUntil([&] { return manager_->pendingCount() == 0; }, 2000));
    pumpUntil([] { return false; }, 50); // the unit takes the last packets
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
    EXPECT_DOUBLE_EQ(*unitValue(link_->watcher().wireIdOf(lp::Find("Output2\\outputGain"))), -12);
    EXPECT_TRUE(link_->watcher().isReady());
}

// Before the question the application may read the unit's settings to say how they differ
// from the editor's; before "Editor to unit" it is asked whether the write may go ahead, and a
// refusal sends nothing.
TEST_F(SyncFixture, TheQuestionMayReviewTheUnitAndTheGuardMayStopTheDownload)
{
    startUnit();
    unit("set Output2\\outputGain -7.5");
    lp::Set("Output2\\outputGain", -12);
    double atQuestion = 0;
    XList<XString> asked;
    beforeStartUp = [&](DeviceLink& link) {
        link.setSyncReview([&] {
            EXPECT_TRUE(link.readUnitSettings());
            atQuestion = lp::Value("Output2\\outputGain");
            lp::Set("Output2\\outputGain", -12); // the editor's own value back
            // A person takes longer than a millisecond to answer: an edit made in the same
            // millisecond as the answer counts as made afterwards.
            link.ui().wait(20);
            return XString("\r\n\r\nreviewed");
        });
        link.setBulkWriteGuard([&](const XString& cause) {
            asked.push_back(cause);
            return false;
        });
    };
    ui_.answer("Qorvex Connect...", qx::kDialogNo);
    startLink();
    ASSERT_TRUE(link_->isConnected());
    EXPECT_EQ(atQuestion, -7.5);
    EXPECT_EQ(asked, XList<XString>{"Editor to unit"});
    ASSERT_FALSE(ui_.shown().empty());
    EXPECT_EQ(ui_.shown()[0].request.text,
              "A Unit has been connected.\r\n\r\nChoose which direction to synchronize data.\r\n\r\nreviewed");
    pumpUntil([] { return false; }, 300);
    EXPECT_FALSE(link_->isSending());
    EXPECT_DOUBLE_EQ(*unitValue(link_->watcher().wireIdOf(lp::Find("Output2\\outputGain"))), -7.5);
}

// Both answers leave the unit connected but no parameters registered, so nothing is synchronised.
// They differ only in that Cancel asks the application to quit and closing the dialog does not.
TEST_F(SyncFixture, QuitAnswerOrClosedDialog)
{
    struct Case
    {
        int answer;
        int quits;
        bool registered;
    };
    for (const Case c : {Case{qx::kDialogCancel, 1, false}, Case{qx::kDialogClosed, 0, false}})
    {
        SCOPED_TRACE(c.answer);
        startUnit();
        // Resets the quit count as well; the second case expects 0 after the first one made it 1.
        ui_.clear();
        ui_.answer("Qorvex Connect...", c.answer);
        startLink();
        EXPECT_EQ(ui_.quitRequests(), c.quits);
        EXPECT_EQ(link_->watcher().isRegistered(), c.registered);
        EXPECT_TRUE(link_->isConnected());
        EXPECT_EQ(lp::Value("QX1\\usbActive"), 1);
        dropLink();
    }
}

// The dialog is of the OkCancel kind with its buttons relabelled, so the "No" button comes back as
// kDialogCancel.
TEST_F(SyncFixture, LockedOutUnitAsksToUploadAndNoQuits)
{
    for (int answer : {qx::kDialogYes, qx::kDialogCancel})
    {
        SCOPED_TRACE(answer);
        auto config = unitConfig();
        config.lock = qx::sim::LockState::Locked;
        startUnit(config);
        ui_.clear();
        ui_.answer("Qorvex Connect...", answer);
        startLink();
        const auto shown = ui_.shown();
        // Guards the shown[0] accesses below.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].request.kind, qx::DialogKind::OkCancel);
        EXPECT_EQ(shown[0].request.buttons, (XList<XString>{"Yes", "No"}));
        EXPECT_NE(shown[0].request.text.find("A locked out Unit has been connected."), XString::npos);
        EXPECT_EQ(link_->watcher().lockState(), DeviceCommWatcher::kLockedOut);
        if (answer == qx::kDialogYes)
        {
            EXPECT_TRUE(waitForReadAll(1));
            EXPECT_EQ(ui_.quitRequests(), 0);
        }
        else
        {
            EXPECT_EQ(ui_.quitRequests(), 1);
        }
        dropLink();
    }
}

// No answer is set up beforehand, and the single dialog still ends in a quit request. The
// connection itself stays up.
TEST_F(SyncFixture, SlavedUnitIsNotSynchronisedAndOkQuits)
{
    auto config = unitConfig();
    config.lock = qx::sim::LockState::Slaved;
    startUnit(config);
    startLink();
    const auto shown = ui_.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.templateName, "Dialogs\\QuitDialog.txt");
    EXPECT_EQ(shown[0].request.buttons, (XList<XString>{"Ok"}));
    EXPECT_EQ(ui_.quitRequests(), 1);
    EXPECT_FALSE(link_->watcher().isRegistered());
    EXPECT_TRUE(link_->isConnected());
}

// Start-up returns without any dialog and unconnected, although usbActive is already 1. The prompt
// comes only once the loop is pumped.
TEST_F(SyncFixture, OutOfDateUnitIsOfferedTheFirmwareUpdateFromTheIdleTick)
{
    auto config = unitConfig();
    config.firmwareCurrent = false;
    startUnit(config);
    startLink();
    EXPECT_TRUE(ui_.titles().empty());
    EXPECT_FALSE(link_->isConnected());
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 1);
    ASSERT_TRUE(pumpUntil([&] { return firmwarePrompts == 1; }, 2000));
    EXPECT_TRUE(manager_->autoReconnect());
}

TEST_F(SyncFixture, OutOfDateUnitPluggedInWhileOfflineIsOfferedTheFirmwareUpdate)
{
    startLink();
    ASSERT_EQ(ui_.titles(), (XList<XString>{"USB Connection"}));
    auto config = unitConfig();
    config.firmwareCurrent = false;
    startUnit(config);
    // The offer comes once the unit has said who it is, not before it was asked.
    ASSERT_TRUE(pumpUntil([&] { return firmwarePrompts == 1; }, 8000))
        << "connecting " << link_->isConnecting() << ", usbActive " << lp::Value("QX1\\usbActive");
    EXPECT_FALSE(link_->isConnected());
    EXPECT_FALSE(link_->watcher().isCompatible());
}

TEST_F(SyncFixture, UnitThatNeverIdentifiesTimesOutIntoTheFirmwarePrompt)
{
    auto config = unitConfig();
    config.faults.noIdentity = true;
    startUnit(config);
    startLink();
    // The time-out has already happened when startLink returns, yet the link still counts as
    // connecting; the prompt follows from the pumped loop.
    EXPECT_TRUE(link_->isConnecting());
    EXPECT_TRUE(link_->watcher().identityTimedOut());
    ASSERT_TRUE(pumpUntil([&] { return firmwarePrompts == 1; }, 2000));
}

// That startLink returns at all is the check against hanging. Replies that cannot be understood
// end in the same identity time-out as no reply.
TEST_F(SyncFixture, UnitAnsweringGarbageNeverConnectsAndNothingHangs)
{
    auto config = unitConfig();
    config.faults.garbage = true;
    startUnit(config);
    startLink();
    EXPECT_FALSE(link_->isConnected());
    EXPECT_TRUE(link_->watcher().identityTimedOut());
}

TEST_F(SyncFixture, EditsMadeWhileTheUnitIsReadReachItOnceReady)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(link_->isConnected());
    ASSERT_TRUE(waitForReadAll(1));
    // Changed on the unit only, so the second read has something to bring in while the edits go
    // the other way.
    unit("set Output3\\outputGain -4");

    // A second read, as after a configuration change; the user edits while it runs, one value
    // the unit reports early in the transfer and one it reports late.
    link_->readAll();
    // Makes sure the edits below fall inside the read. If the watcher were ready, they would go
    // out as ordinary changes and the test would prove nothing.
    ASSERT_FALSE(link_->watcher().isReady());
    lp::Set("InputA\\Band1Gain", 2.5);
    lp::Set("Output6\\outputGain", -9);
    // The count includes the read made while connecting, hence 2.
    ASSERT_TRUE(waitForReadAll(2));
    ASSERT_TRUE(pumpUntil([&] { return link_->watcher().isReady(); }, 3000));
    const DeviceCommWatcher& w = link_->watcher();
    const int early = w.wireIdOf(lp::Find("InputA\\Band1Gain"));
    const int late = w.wireIdOf(lp::Find("Output6\\outputGain"));
    // An empty optional compares unequal to a number, so a value that is not available yet just
    // keeps the loop pumping. In the failure message it prints as -1000.
    ASSERT_TRUE(pumpUntil([&] { return unitValue(early) == 2.5 && unitValue(late) == -9.0; }, 3000))
        << "unit: " << unitValue(early).value_or(-1000) << ", " << unitValue(late).value_or(-1000);
    EXPECT_DOUBLE_EQ(lp::Value("InputA\\Band1Gain"), 2.5);
    EXPECT_DOUBLE_EQ(lp::Value("Output6\\outputGain"), -9);
    // What the unit reported arrived, and nothing else differs.
    EXPECT_DOUBLE_EQ(lp::Value("Output3\\outputGain"), -4);
    // Catches an edit that was overwritten by the read on one side only, and other values
    // disturbed by sending the edits.
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
}

TEST_F(SyncFixture, ReadsAskedForBackToBackEndWithTheLinkReadyAndEveryValueInPlace)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startLink();
    ASSERT_TRUE(link_->isConnected());
    ASSERT_TRUE(waitForReadAll(1));
    // As after a recall on the unit's front panel: the unit asks to be read and a configuration
    // change of the values read asks again while the first transfer runs.
    unit("set Output3\\outputGain -4");
    unit("set InputA\\Band1Gain 3.5");
    link_->readAll();
    link_->readAll();
    ASSERT_TRUE(waitForReadAll(3));
    EXPECT_TRUE(pumpUntil([&] { return link_->watcher().isReady() && !link_->watcher().isReceivingAll(); }, 8000))
        << "the link is ready again";
    EXPECT_FALSE(link_->lastReadAllIncomplete());
    EXPECT_DOUBLE_EQ(lp::Value("Output3\\outputGain"), -4);
    EXPECT_DOUBLE_EQ(lp::Value("InputA\\Band1Gain"), 3.5);
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
}

} // namespace
} // namespace synctest
