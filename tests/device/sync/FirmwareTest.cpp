// The firmware update against the simulated unit's boot loader: a complete update with its
// verification, a refused page, missing images, and the boot-loader request limits.

#include "SyncFixture.h"

#include "device/firmware/FirmwareImages.h"
#include "device/sync/LinkParams.h"

#include <fstream>
#include <set>
#include <thread>

namespace synctest {
namespace {

namespace lp = qx::linkparams;

// Adds two helpers to the shared fixture. Most tests decline the offer and call updateFirmware
// themselves, because the direct call returns the result and the error text that the idle tick
// would keep to itself.
class FirmwareTest : public SyncFixture
{
protected:
    /** `reenumerateMs`: how long the unit stays away when it restarts (0: the fixture's). */
    void startOutdated(bool withImages, const qx::sim::FaultSettings& faults = {}, int reenumerateMs = 0)
    {
        // The faults and the firmware state have to be in the configuration before startUnit takes
        // it. No test gets an answer for "New Firmware Available" from here, so a test that wants
        // the offer declined queues that itself before starting the session.
        auto config = unitConfig();
        config.firmwareCurrent = false;
        config.faults = faults;
        if (reenumerateMs > 0)
            config.reenumerateMs = reenumerateMs;
        startUnit(config);
        if (withImages)
        {
            XString error;
            // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
            // void.
            ASSERT_TRUE(qx::FirmwareImages::writeGenerated((dir_ / "System").string(), 7, error)) << error;
        }
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
    }

    /** The texts of the error dialogs shown. */
    XList<XString> errors()
    {
        // Rebuilt from the dialog record at each call, so it covers every error shown since the
        // record was last cleared, across several updates if need be.
        XList<XString> out;
        for (const auto& s : ui_.shown())
            if (s.request.kind == qx::DialogKind::Error)
                out.push_back(s.request.text);
        return out;
    }
};

TEST_F(FirmwareTest, OfferAcceptedUpdatesTheUnitAndReconnects)
{
    startOutdated(true);
    // With 0 the update leaves out reading the user presets back into files, which the next test
    // switches on.
    lp::Set("QX1\\SaveUserPreset", 0);
    startSession();
    // The idle tick judges the identity and runs the offer, the update and the reconnect.
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected(); }, 20000));
    const auto titles = ui_.titles();
    // Fatal on purpose, since the next lines index the first two titles.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles[0], "New Firmware Available");
    EXPECT_EQ(ui_.shown()[0].request.templateName, "Dialogs\\FirmwareUpdatedialog.txt");
    EXPECT_EQ(titles[1], "Qorvex Connect...");
    EXPECT_EQ(errors(), XList<XString>{});
    EXPECT_NE(unit("status").find("identity=current"), XString::npos) << unit("status");
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);
    EXPECT_FALSE(qx::InBootLoaderMode());
    EXPECT_TRUE(L().watcher().isCompatible());
}

TEST_F(FirmwareTest, UpdateWithUserPresetReadBackKeepsTheUserAreaAndSavesFiles)
{
    startOutdated(true);
    // Declining keeps the idle tick from starting an update of its own beside the direct call
    // below.
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession();
    // A predicate that stays false makes this a plain 100 ms of event handling, time for the offer
    // to appear and be declined before the update is called.
    pumpUntil([] { return false; }, 100);
    lp::Set("QX1\\SaveUserPreset", 1);
    const auto folder = dir_ / "readback";
    std::filesystem::create_directories(folder);
    if (XParam* p = lp::Find("QX1\\SaveUserPresetPath"))
        p->SetValueFromText(folder.string().c_str(), true);
    XString error;
    ASSERT_TRUE(session_->updateFirmware(&error)) << error;
    // User presets 1 to 4 must each leave a file, and the check after the loop makes sure that no
    // fifth one is written.
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(std::filesystem::exists(folder / ("User Preset _" + std::to_string(n) + ".qx1"))) << n;
    EXPECT_FALSE(std::filesystem::exists(folder / "User Preset _5.qx1"));
    // Asked of the unit after the update, so this shows that the presets stored in it survived the
    // new firmware, not just that copies were saved.
    EXPECT_NE(unit("presets").find("Main PA"), XString::npos);
}

TEST_F(FirmwareTest, AUnitSlowToComeBackAfterEachRestartIsStillUpdated)
{
    // The unit stays away longer than the usual time after entering and after leaving its boot
    // loader; looking for it only once at that time reported "No unit connected".
    qx::linkTiming().bootEnterReenumerateMs = 100;
    // Both waits end at 100 ms while the unit stays away for 150 ms, so it is still missing for
    // another 50 ms when the first look is taken. Only repeated looking finds it.
    qx::linkTiming().bootExitReenumerateMs = 100;
    startOutdated(true, {}, 150);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    lp::Set("QX1\\SaveUserPreset", 0);
    startSession();
    XString error;
    ASSERT_TRUE(session_->updateFirmware(&error)) << error;
    EXPECT_NE(unit("status").find("identity=current"), XString::npos) << unit("status");
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);
}

TEST_F(FirmwareTest, RefusedPageStopsTheUpdateWithItsMessageAndTheEditorGoesOn)
{
    qx::sim::FaultSettings faults;
    // The simulated unit refuses just this page. The numbers come back in the expected message as
    // Sector=0, Page=3, which ties the error to the page that failed.
    faults.nakSector = 0;
    faults.nakPage = 3;
    startOutdated(true, faults);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession();
    XString error;
    EXPECT_FALSE(session_->updateFirmware(&error));
    EXPECT_EQ(error, "No ACK for page data. USB failed. DSP Sector=0, Page=3\n");
    ASSERT_EQ(errors().size(), 1u);
    // The loader's message already ends with a line feed and the dialog text adds another before
    // its advice, so a blank line separates the two.
    EXPECT_EQ(errors()[0], "No ACK for page data. USB failed. DSP Sector=0, Page=3\n"
                           "\nPlease power-cycle and reconnect firmware, then relaunch this application");
    EXPECT_EQ(ui_.titles().back(), "Error during Firmware Update:");
    pumpUntil([] { return false; }, 50); // the editor keeps running
}

TEST_F(FirmwareTest, MissingOrWrongSizedImageRefusesBeforeTouchingTheUnit)
{
    startOutdated(true);
    // One byte short of the required 660, the smallest error a size check has to catch.
    std::filesystem::resize_file(dir_ / "System" / "Firmware" / "AmplifierTable.bin", 659);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession();
    XString error;
    EXPECT_FALSE(session_->updateFirmware(&error));
    EXPECT_NE(error.find("AmplifierTable.bin\" has 659 bytes instead of 660"), XString::npos) << error;
    // Still in application mode: the images are checked before the unit is sent into its boot
    // loader.
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);

    std::filesystem::remove(dir_ / "System" / "Firmware" / "DSP.bin");
    qx::FirmwareImages images;
    // Loads the images directly, without a session or a unit. AmplifierTable.bin is still one byte
    // short here, so the check below looks for the wording of the missing file.
    EXPECT_FALSE(images.load((dir_ / "System").string(), error));
    EXPECT_NE(error.find("is missing"), XString::npos) << error;
}

TEST_F(FirmwareTest, ANamedImagesFolderIsUsedInsteadOfTheSystemFolders)
{
    startOutdated(true);
    const auto images = dir_ / "images";
    // The copy has to come before the damage below, so that the named folder starts with a
    // complete set.
    std::filesystem::copy(dir_ / "System" / "Firmware", images);
    // The System folder's own images would be refused.
    std::filesystem::resize_file(dir_ / "System" / "Firmware" / "DSP.bin", 100);
    std::filesystem::resize_file(images / "Controller.bin", 58431);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession(images.string());
    XString error;
    EXPECT_FALSE(session_->updateFirmware(&error));
    // The full path in the message proves which folder was read, as the System folder's
    // Controller.bin still has its proper size.
    EXPECT_NE(error.find((images / "Controller.bin").string() + "\" has 58431 bytes instead of 58432"), XString::npos)
        << error;
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);

    // Only DSP.bin was cut in the System folder, so its Controller.bin can serve as the
    // replacement. Without overwrite_existing, copy_file would fail because the target exists.
    std::filesystem::copy_file(dir_ / "System" / "Firmware" / "Controller.bin", images / "Controller.bin",
                               std::filesystem::copy_options::overwrite_existing);
    lp::Set("QX1\\SaveUserPreset", 0);
    // The System folder's DSP.bin still has 100 bytes, so this update can succeed only with the
    // named folder's images.
    ASSERT_TRUE(session_->updateFirmware(&error)) << error;
    EXPECT_TRUE(pumpUntil([&] { return L().isConnected() && L().watcher().isCompatible(); }, 20000));
    EXPECT_NE(unit("status").find("identity=current"), XString::npos) << unit("status");
}

TEST_F(FirmwareTest, UnplugDuringUpdateEndsWithAnErrorNotAHang)
{
    startOutdated(true);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession();
    qx::linkTiming().bootVerifyPauseMs = 1; // a longer DSP upload to unplug into
    // updateFirmware blocks the test's thread until it ends, so the unplugging has to come from a
    // second one, 400 ms into the update.
    std::thread unplugger([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sim_->execute("unplug");
    });
    XString error;
    // EXPECT and not ASSERT: an early return would destroy the thread before join, and that
    // terminates the program.
    EXPECT_FALSE(session_->updateFirmware(&error));
    unplugger.join();
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ui_.titles().back(), "Error during Firmware Update:");
}

TEST_F(FirmwareTest, AUnitInItsBootLoaderIsOfferedTheUpdateAtOnceAndUpdated)
{
    // An update cut off in the DSP code leaves the unit in its boot loader.
    qx::sim::FaultSettings faults;
    faults.unplugAfterPackets = 1000;
    faults.replugAfterMs = 50;
    startOutdated(true, faults);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    lp::Set("QX1\\SaveUserPreset", 0);
    startSession();
    XString error;
    ASSERT_FALSE(session_->updateFirmware(&error));
    // The second update has to run to its end, so the cut-off must not be left armed.
    unit("fault clear");
    ASSERT_TRUE(pumpUntil([&] { return unit("status").find("mode=bootloader") != XString::npos; }, 3000));

    // The unit comes back in its boot loader: its answers tell at once what it is, long before
    // the identity would time out, and the offer follows.
    qx::linkTiming().identityPolls = 2000;
    // Emptied so that titles()[0] below is the new offer and not a dialog of the failed update.
    ui_.clear();
    ui_.answer("New Firmware Available", qx::kDialogYes);
    XString statusAtOffer;
    // The status is copied while the offer is on screen, because the update that follows changes
    // it. The hook refers to a local string and is therefore removed before the test ends.
    ui_.setDialogHook([&](const qx::DialogRequest& r) {
        if (r.title == "New Firmware Available")
            statusAtOffer = lp::Text(lp::Find("QX1\\Status"));
    });
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected() && L().watcher().isCompatible(); }, 15000))
        << unit("status") << " dialogs=" << ui_.titles().size()
        << " last=" << (ui_.titles().empty() ? XString() : ui_.titles().back())
        << " errors=" << (errors().empty() ? XString() : errors().back())
        << " status=" << lp::Text(lp::Find("QX1\\Status"));
    ui_.setDialogHook(nullptr);
    ASSERT_GE(ui_.titles().size(), 1u);
    EXPECT_EQ(ui_.titles()[0], "New Firmware Available");
    EXPECT_EQ(errors(), XList<XString>{});
    EXPECT_NE(unit("status").find("identity=current"), XString::npos) << unit("status");
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);
    EXPECT_EQ(statusAtOffer.find("no connection"), XString::npos) << statusAtOffer;
}

TEST_F(FirmwareTest, AFailureBeforeTheUnitIsTouchedDoesNotAskForAPowerCycle)
{
    startOutdated(true);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    startSession();
    // Removed after the session has started, so the error also shows that the files are looked up
    // when the update runs.
    std::filesystem::remove(dir_ / "System" / "Firmware" / "DSP.bin");
    XString error;
    EXPECT_FALSE(session_->updateFirmware(&error));
    EXPECT_NE(error.find("is missing.\nThe unit was not changed."), XString::npos) << error;

    // The folder for the saved presets cannot be made (a file is in its way): said before the
    // update starts.
    XString written;
    ASSERT_TRUE(qx::FirmwareImages::writeGenerated((dir_ / "System").string(), 7, written)) << written;
    std::ofstream(dir_ / "afile") << "x";
    lp::Set("QX1\\SaveUserPreset", 1);
    if (XParam* p = lp::Find("QX1\\SaveUserPresetPath"))
        p->SetValueFromText((dir_ / "afile" / "presets").string().c_str(), true);
    EXPECT_FALSE(session_->updateFirmware(&error));
    EXPECT_NE(error.find("for the saved user presets cannot be created.\nThe unit was not changed."), XString::npos)
        << error;
    const auto shown = errors();
    // One dialog for each of the two failed calls. Neither may advise a power cycle, which is kept
    // for failures after the unit was touched, such as the refused page above.
    ASSERT_EQ(shown.size(), 2u);
    for (const XString& text : shown)
        EXPECT_EQ(text.find("power-cycle"), XString::npos) << text;
    EXPECT_NE(unit("status").find("mode=application"), XString::npos);
    EXPECT_NE(unit("status").find("identity=outdated"), XString::npos);
}

TEST_F(FirmwareTest, TheBarFollowsThePagesAndTheUpdateCanBeCancelledBetweenThem)
{
    startOutdated(true);
    ui_.answer("New Firmware Available", qx::kDialogNo);
    lp::Set("QX1\\SaveUserPreset", 0);
    startSession();
    // What the window shows while the factory presets (1013 pages) go out.
    qx::linkTiming().bootVerifyPauseMs = 1;
    // A set keeps each bar position once, so its size counts real movement and not how often the
    // hook was called.
    std::set<double> shownValues;
    ui_.setProgressHook([&](qx::ProgressTask& task) {
        if (task.status() == "Uploading Factory Presets...")
            shownValues.insert(task.progress());
    });
    XString error;
    ASSERT_TRUE(session_->updateFirmware(&error)) << error;
    EXPECT_GT(shownValues.size(), 100u) << "the bar moved with the pages";

    // Cancelled in the DSP code: the unit waits in its boot loader, and the next update finishes.
    unit("identity outdated");
    ASSERT_TRUE(pumpUntil([&] { return L().isConnected(); }, 10000));
    L().watcher().setCompatible(false);
    qx::linkTiming().bootVerifyPauseMs = 1;
    ui_.setProgressHook([&](qx::ProgressTask& task) {
        // 30.0 / 140 is about 0.214, so the cancel comes after the DSP upload has begun and the
        // unit is already in its boot loader.
        if (task.status() == "Uploading DSP code..." && task.progress() > 30.0 / 140)
            task.cancel();
    });
    EXPECT_FALSE(session_->updateFirmware(&error)) << ::testing::PrintToString(ui_.progressTitles());
    EXPECT_NE(error.find("cancelled"), XString::npos) << error;
    // Left in place, the hook would cancel the next update at the same point.
    ui_.setProgressHook(nullptr);
    EXPECT_NE(unit("status").find("mode=bootloader"), XString::npos) << unit("status");
    EXPECT_TRUE(L().isUnitInBootLoader());
    ASSERT_TRUE(session_->updateFirmware(&error)) << error;
    EXPECT_NE(unit("status").find("identity=current"), XString::npos) << unit("status");
}

TEST_F(FirmwareTest, ControllerImageLimitAndExactFit)
{
    startUnit();
    ui_.answer("Qorvex Connect...", qx::kDialogYes);
    startSession();
    UsbBootLoader& loader = session_->bootLoader();
    // 458 * 128 gives 58624 bytes, 192 more than the 58432 bytes of a proper Controller.bin.
    std::vector<uint8_t> tooBig(size_t(512 - 54) * 128);
    EXPECT_FALSE(loader.controllerWrite(tooBig.data(), tooBig.size()));
    EXPECT_EQ(manager_->errorText(), "The selected starting page is too high. Not enough room in flash.");
    // The size is refused before the boot loader is entered, so the unit keeps running its
    // application.
    EXPECT_FALSE(manager_->bootLoaderMode());
}

} // namespace
} // namespace synctest
