// Presets in the simulated unit through the session's commands: store, recall (stored, empty,
// other configuration), save every user preset to files, erase, flags, and the listen-mode
// switch.

#include "SyncFixture.h"

#include "device/presets/PresetsManager.h"
#include "device/presets/UserPresetSavingMananger.h"
#include "device/sync/LinkParams.h"
#include "documents/XParamDoc.h"
#include "params/XParam.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace synctest {
namespace {

namespace lp = qx::linkparams;

class PresetTest : public SyncFixture
{
protected:
    void SetUp() override
    {
        SyncFixture::SetUp();
        startUnit();
        ui_.answer("Qorvex Connect...", qx::kDialogYes);
        startSession();
        ASSERT_TRUE(L().isConnected());
        ASSERT_TRUE(waitForReadAll(1));
        ui_.clear();
    }

    /** The unit's line for preset code ("U05"). */
    XString unitPreset(const char* code)
    {
        std::istringstream lines(unit("presets"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(code, 0) == 0)
                return line;
        return "";
    }

    /** Lets the idle pass send local edits and the unit take them. */
    void settle(int ms = 250)
    {
        pumpUntil([] { return false; }, ms);
    }
};

TEST_F(PresetTest, StoreIntoEmptySlotDoesNotAskAndTheListFollows)
{
    lp::Set("Output1\\outputGain", -20);
    settle();
    ASSERT_TRUE(session_->store(5));
    EXPECT_EQ(ui_.titles(), (XList<XString>{"Store Preset..."}));
    EXPECT_EQ(ui_.shown()[0].request.templateName, "Dialogs\\storePresetDialog.txt");
    // The chain stor -> info -> pInf -> read-everything brings the new name into the list.
    ASSERT_TRUE(pumpUntil([&] {
        XString name;
        PresetsManager::instance().nameOf(5, name);
        return name != "?" && name != "---" && !L().watcher().isReceivingAll();
    }));
    EXPECT_EQ(unitPreset("U05").find("U05 ?"), XString::npos) << unitPreset("U05");
}

TEST_F(PresetTest, StoreReadsTheUnitBackWithoutCountingAsARecallAndARecallStillDoes)
{
    XList<DeviceLink::Replaced> replaced;
    L().setStateReplacedHandler([&](DeviceLink::Replaced why) { replaced.push_back(why); });
    lp::Set("Output1\\outputGain", -20);
    settle();
    const int reads = L().readAllFinishedCount();
    ASSERT_TRUE(session_->store(6));
    // The chain after a store ends with a read-everything of the settings just stored.
    ASSERT_TRUE(waitForReadAll(reads + 1));
    settle();
    EXPECT_EQ(replaced, XList<DeviceLink::Replaced>{}) << "a store replaced nothing";
    EXPECT_DOUBLE_EQ(lp::Value("CompreOutputChannel1\\outputGain"), -20);

    lp::Set("Output1\\outputGain", -3);
    settle();
    ui_.answer("Store Preset...", qx::kDialogNo);
    EXPECT_EQ(session_->recall(6), QX1RecallCmd::Outcome::Recalled);
    ASSERT_TRUE(waitForReadAll(reads + 2));
    settle();
    EXPECT_EQ(replaced, XList<DeviceLink::Replaced>{DeviceLink::Replaced::Recall});
}

TEST_F(PresetTest, StoreOverNamedSlotAsksAndNoKeepsIt)
{
    ui_.answer("Warning ", qx::kDialogNo);
    EXPECT_FALSE(session_->store(2));
    EXPECT_EQ(ui_.titles(), (XList<XString>{"Store Preset...", "Warning "}));
    EXPECT_EQ(ui_.shown()[1].request.text, "This will overwrite existing data.  Are you sure?");
    EXPECT_NE(unitPreset("U02").find("Monitors"), XString::npos);
}

TEST_F(PresetTest, RecallBringsTheStoredValuesIntoBothStates)
{
    lp::Set("Output1\\outputGain", -20);
    settle();
    ASSERT_TRUE(session_->store(6));
    ASSERT_TRUE(pumpUntil([&] { return !L().watcher().isReceivingAll() && L().readAllFinishedCount() >= 2; }));
    lp::Set("Output1\\outputGain", -3);
    settle();
    ui_.clear();
    ui_.answer("Store Preset...", qx::kDialogNo); // "store changes first?" when the unit is dirty
    const int reads = L().readAllFinishedCount();
    EXPECT_EQ(session_->recall(6), QX1RecallCmd::Outcome::Recalled);
    // The recall ends by reading the unit; its values are in once that read has finished.
    ASSERT_TRUE(waitForReadAll(reads + 1));
    EXPECT_DOUBLE_EQ(lp::Value("Output1\\outputGain"), -20);
    EXPECT_DOUBLE_EQ(lp::Value("CompreOutputChannel1\\outputGain"), -20);
    // The read-everything that follows a recall may still be finishing on a loaded machine.
    EXPECT_TRUE(pumpUntil(
        [&] { return lp::Value("QX1\\CheckSendGetAllIsFromRecall") == 0 && !L().watcher().isReceivingAll(); }));
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
}

// A recall replaces the unit's whole setting: the link asks its bulk-write guard (which keeps a
// snapshot) first, and a refusal leaves the unit as it was.
TEST_F(PresetTest, ARecallAsksTheBulkWriteGuardFirstAndARefusalSendsNothing)
{
    lp::Set("Output1\\outputGain", -20);
    settle();
    ASSERT_TRUE(session_->store(6));
    ASSERT_TRUE(pumpUntil([&] { return !L().watcher().isReceivingAll() && L().readAllFinishedCount() >= 2; }));
    lp::Set("Output1\\outputGain", -3);
    settle();
    ui_.clear();
    ui_.answer("Store Preset...", qx::kDialogNo);
    XList<XString> asked;
    bool allow = false;
    L().setBulkWriteGuard([&](const XString& cause) {
        asked.push_back(cause);
        return allow;
    });
    EXPECT_EQ(session_->recall(6), QX1RecallCmd::Outcome::Cancelled);
    settle();
    EXPECT_EQ(asked, XList<XString>{"a recall"});
    EXPECT_NE(unit("get Output1\\outputGain").find("= -3"), XString::npos) << unit("get Output1\\outputGain");

    allow = true;
    const int reads = L().readAllFinishedCount();
    EXPECT_EQ(session_->recall(6), QX1RecallCmd::Outcome::Recalled);
    ASSERT_TRUE(waitForReadAll(reads + 1));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_DOUBLE_EQ(lp::Value("Output1\\outputGain"), -20);
    L().setBulkWriteGuard(nullptr);
}

TEST_F(PresetTest, EmptyPresetIsNotRecalled)
{
    EXPECT_EQ(session_->recall(12), QX1RecallCmd::Outcome::EmptyPreset);
    const auto titles = ui_.titles();
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Empty Preset...");
    EXPECT_EQ(ui_.shown().back().request.text, "Empty Preset can not be loaded.");
    EXPECT_EQ(L().watcher().presetHandler(), nullptr);
}

TEST_F(PresetTest, OtherConfigurationAsksAndNoSendsNothing)
{
    // U03 "Club Night" holds configuration 5; the unit starts on U01 (configuration 1).
    ui_.answer("configuration change", qx::kDialogNo);
    EXPECT_EQ(session_->recall(3), QX1RecallCmd::Outcome::ConfigurationRefused);
    EXPECT_NE(unit("status").find("preset=1 "), XString::npos);

    ui_.answer("configuration change", qx::kDialogYes);
    const int reads = L().readAllFinishedCount();
    EXPECT_EQ(session_->recall(3), QX1RecallCmd::Outcome::Recalled);
    EXPECT_NE(unit("status").find("preset=3 "), XString::npos);
    // The recall ends by reading the unit; its values are in once that read has finished.
    ASSERT_TRUE(waitForReadAll(reads + 1));
    EXPECT_EQ(lp::Value("preset\\CurrentConfig"), 5);
    EXPECT_EQ(lp::Value("QX1_ZEBL\\CurrentPreset"), 3);
}

TEST_F(PresetTest, SaveAllWritesOneReadablePresetFilePerStoredUserPreset)
{
    const auto folder = dir_ / "saved";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(session_->saveAllUserPresets(folder.string()));
    EXPECT_EQ(ui_.progressTitles(), (XList<XString>{"Saving User Presets "}));
    const auto& manager = session_->saveAllCommand().manager();
    EXPECT_EQ(manager.failedPresets(), XList<int32_t>{});
    EXPECT_EQ(manager.percent(), 100);
    XList<XString> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (XList<XString>{"User Preset _1.qx1", "User Preset _2.qx1", "User Preset _3.qx1", "User Preset _4.qx1"}));
    // Each file is a preset of its own configuration.
    for (int n : {1, 3})
    {
        std::ifstream in(folder / ("User Preset _" + std::to_string(n) + ".qx1"));
        std::stringstream text;
        text << in.rdbuf();
        XParamDoc doc;
        EXPECT_EQ(doc.ApplyXml(text.str().data(), text.str().size()), X_OK) << n;
    }
    // The live setting is the unit's again afterwards.
    ASSERT_TRUE(waitForReadAll(2));
    EXPECT_EQ(differingWireIds(), std::vector<int>{});
}

TEST_F(PresetTest, SaveAllSaysWhichPresetsCouldNotBeSaved)
{
    // A folder of U03's file name is in the way: the others are saved, and U03 is named.
    const auto folder = dir_ / "saved";
    std::filesystem::create_directories(folder / "User Preset _3.qx1" / "inside");
    ASSERT_TRUE(session_->saveAllUserPresets(folder.string()));
    EXPECT_EQ(session_->saveAllCommand().manager().failedPresets(), XList<int32_t>{3});
    ASSERT_FALSE(ui_.shown().empty());
    const qx::DialogRequest last = ui_.shown().back().request;
    EXPECT_EQ(last.kind, qx::DialogKind::Error);
    EXPECT_NE(last.text.find("could not be saved"), XString::npos) << last.text;
    EXPECT_NE(last.text.find(": U03."), XString::npos) << last.text;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "User Preset _4.qx1"));
}

TEST_F(PresetTest, EraseEmptiesEveryUserPreset)
{
    ASSERT_TRUE(session_->eraseUserPresets());
    ASSERT_TRUE(pumpUntil([&] { return unitPreset("U01").rfind("U01 ?", 0) == 0; }, 2000)) << unitPreset("U01");
    EXPECT_EQ(unitPreset("U04").rfind("U04 ?", 0), 0u);
    EXPECT_NE(unitPreset("F01").rfind("F01 ?", 0), 0u);
}

TEST_F(PresetTest, FlagChangeReachesTheUnit)
{
    ASSERT_TRUE(session_->setPresetFlag(2, PresetsManager::kFlagHidden, true));
    ASSERT_TRUE(pumpUntil([&] { return unitPreset("U02").find("flags 8") != XString::npos; }, 2000))
        << unitPreset("U02");
    int32_t flags = 0;
    PresetsManager::instance().flagsOf(2, flags);
    EXPECT_EQ(flags, PresetsManager::kFlagHidden);
}

TEST_F(PresetTest, CommandsWithoutLinkSayThereIsNoUnit)
{
    unit("unplug");
    ASSERT_TRUE(pumpUntil([&] { return !L().linkUp() && L().isDeviceMissing(); }, 3000));
    ui_.clear();
    EXPECT_FALSE(session_->store(5));
    EXPECT_EQ(session_->recall(1), QX1RecallCmd::Outcome::NoLink);
    EXPECT_FALSE(session_->saveAllUserPresets((dir_ / "x").string()));
    EXPECT_FALSE(session_->eraseUserPresets());
    EXPECT_EQ(ui_.titles(), XList<XString>(4, "No Connection..."));
    EXPECT_EQ(ui_.shown()[0].request.text, "There is no unit connected at this time.");
    // The disconnect handling ran: list cleared, meters falling, usbActive off.
    Preset first;
    PresetsManager::instance().presetAt(0, first);
    EXPECT_EQ(first.name, "---");
    EXPECT_EQ(lp::Value("QX1\\usbActive"), 0);
}

// The unit leaves before the request, at it or just after it: store and recall are done only
// with the unit's answer, and otherwise say in a dialog what may not have happened.
TEST_F(PresetTest, StoreAndRecallTheUnitDidNotConfirmAreSaidNotDone)
{
    auto reconnect = [&] {
        unit("fault clear");
        unit("replug");
        ASSERT_TRUE(
            pumpUntil([&] { return L().linkUp() && !L().isConnecting() && !L().watcher().isReceivingAll(); }, 8000));
        settle();
        ui_.clear();
    };
    auto saidNotDone = [&](const char* title) {
        const auto shown = ui_.shown();
        return !shown.empty() &&
               (shown.back().request.title == "No Connection..." ||
                (shown.back().request.title == title && shown.back().request.kind == qx::DialogKind::Error &&
                 shown.back().request.text.find('\n') == XString::npos));
    };
    // 0: the unit is gone before the request; n > 0: it leaves after n more transfers.
    for (int n = 0; n <= 4; ++n)
    {
        SCOPED_TRACE("unit leaves after " + std::to_string(n) + " transfers");
        if (n == 0)
            unit("unplug");
        else
            unit("fault unplug-after " + std::to_string(n));
        // A slot of its own each time, empty until a store reaches the unit.
        const int slot = 5 + n;
        char code[8];
        std::snprintf(code, sizeof code, "U%02d", slot);
        ASSERT_NE(unitPreset(code).find(XString(code) + " ?"), XString::npos) << unitPreset(code);
        ui_.answer("Store Preset...", qx::kDialogYes);
        if (session_->store(slot))
            EXPECT_EQ(unitPreset(code).find(XString(code) + " ?"), XString::npos) << unitPreset(code);
        else
            EXPECT_TRUE(saidNotDone("Store Preset...")) << (ui_.titles().empty() ? "" : ui_.titles().back());
        reconnect();

        if (n == 0)
            unit("unplug");
        else
            unit("fault unplug-after " + std::to_string(n));
        ui_.answer("Store Preset...", qx::kDialogNo);
        const QX1RecallCmd::Outcome outcome = session_->recall(3);
        if (outcome == QX1RecallCmd::Outcome::Recalled)
            EXPECT_NE(unit("status").find("preset=3"), XString::npos) << unit("status");
        else
            EXPECT_TRUE(saidNotDone("Recall Preset...")) << int(outcome);
        reconnect();
        ASSERT_EQ(unit("recall 1").rfind("ok", 0), 0u);
        settle();
    }
}

TEST_F(PresetTest, ListenModeSwitchWaitsForTheUnitAndSwapsWhenDirty)
{
    lp::Set("Output2\\outputGain", -9); // makes the unit's setting differ from its stored preset
    settle(400);
    const double compareGain = lp::Value("CompreOutputChannel2\\outputGain");
    const double listen = lp::Value("global\\ListenMode");
    const auto start = std::chrono::steady_clock::now();
    L().switchListenMode(listen == 0 ? 1 : 0);
    // The window closes on the unit's answer (which repeats the value just sent), not on
    // its time limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(qx::linkTiming().listenModeLimitMs));
    EXPECT_EQ(ui_.progressTitles(), (XList<XString>{"Switching DSP Memories "}));
    EXPECT_EQ(lp::Value("QX1\\compareeditdisplaybutton"), listen == 0 ? 1 : 0);
    EXPECT_NE(unit("status").find(listen == 0 ? "listen=1" : "listen=0"), XString::npos) << unit("status");
    if (lp::Value("global\\GlobalDirty") != 0)
    {
        EXPECT_DOUBLE_EQ(lp::Value("Output2\\outputGain"), compareGain);
        EXPECT_DOUBLE_EQ(lp::Value("CompreOutputChannel2\\outputGain"), -9);
    }
}

} // namespace
} // namespace synctest
