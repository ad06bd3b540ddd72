/*
 * Runs the preset actions a user can start: store, recall, save all and erase. Each checks the
 * link, talks to the user through link.ui() and, apart from saving, sends its requests through
 * link.watcher(). The chosen slot travels in the storeMemLocation and recallMemLocation
 * parameters, which are set before a dialog opens and read back after it closes. A recall may run
 * the store command first, then asks the unit about the preset, and finishes in confirmed()
 * through a posted message. Preset numbers count from 1, while PresetsManager::label() takes them
 * from 0.
 */
#include "device/presets/PresetCommands.h"

#include "device/LinkTiming.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/presets/PresetsManager.h"
#include "device/presets/UserPresetSavingMananger.h"
#include "device/sync/DeviceLink.h"
#include "device/sync/LinkParams.h"
#include "params/XParam.h"
#include "runtime/PrintableText.h"
#include "runtime/XMessage.h"

#include <cstdlib>

namespace lp = qx::linkparams;

namespace {

int32_t CurrentPreset() { return int32_t(lp::Value(lp::App(qx::AppId::CurrentPreset))); }

int Ask(DeviceLink& link, qx::DialogKind kind, const char* title, const XString& text, XList<XString> buttons,
        const char* templateName = "")
{
    qx::DialogRequest r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    r.buttons = std::move(buttons);
    r.templateName = templateName;
    return link.ui().showDialog(r);
}

} // namespace

namespace qx {

// Tests the link only at this moment. It can drop later, so the waits below test linkUp() again.
bool RequireLink(DeviceLink& link)
{
    if (link.linkUp())
        return true;
    Ask(link, DialogKind::Message, "No Connection...", "There is no unit connected at this time.", {"OK"});
    return false;
}

// Changes one bit and sends the whole flag word, so the other flags survive: 5 with bit 2 switched
// on gives 7, and 5 with bit 4 switched off gives 1. When the preset's flags are not known,
// nothing is changed or sent and the result is false.
bool SetPresetFlag(DeviceLink& link, int32_t presetNum, int32_t bit, bool on)
{
    PresetsManager& presets = PresetsManager::instance();
    int32_t flags = 0;
    if (!presets.flagsOf(presetNum, flags))
        return false;
    flags = on ? (flags | bit) : (flags & ~bit);
    presets.setFlags(presetNum, flags);
    link.watcher().sendSetPresetFlags(presetNum, uint32_t(flags));
    // The unit is asked to report the flags again only when the preset in use is the one changed.
    if (presetNum == CurrentPreset())
        link.watcher().sendPresetFlagsRequest(presetNum);
    return true;
}

} // namespace qx

// --- store ---------------------------------------------------------------------------------

QX1StoreCmd::QX1StoreCmd(DeviceLink& link) : XCommand("storePresetCmd"), link_(link) {}

void QX1StoreCmd::Execute(XMessage*) { run(); }

// True only when the unit has confirmed the store. A false result has two kinds, which
// QX1RecallCmd tells apart through unconfirmed(): the store ended before anything was sent, or it
// was sent and no confirmation came.
bool QX1StoreCmd::run(int32_t presetNum)
{
    unconfirmed_ = false;
    if (!qx::RequireLink(link_))
        return false;
    const int32_t current = CurrentPreset();
    // Preselects the current preset in the dialog when its number is below 20; otherwise the
    // parameter keeps its earlier value. A presetNum within the user range then takes precedence
    // over both.
    if (current < 20)
        lp::Set(lp::App(qx::AppId::storeMemLocation), current);
    if (presetNum >= 1 && presetNum <= PresetsManager::kUserPresetCount)
        lp::Set(lp::App(qx::AppId::storeMemLocation), presetNum);
    if (Ask(link_, qx::DialogKind::OkCancel, "Store Preset...", " ", {"Yes", "Cancel"},
            "Dialogs\\storePresetDialog.txt") != qx::kDialogYes)
        return false;
    // Read only after the dialog has closed, since the user may have picked another slot in it.
    const int32_t location = int32_t(lp::Value(lp::App(qx::AppId::storeMemLocation)));
    // The dialog's chooser stays usable under the preset lock (another preset may be chosen);
    // a locked preset itself is never overwritten.
    int32_t flags = 0;
    // Flags that are not known do not block the store; only a lock bit actually read does.
    if (PresetsManager::instance().flagsOf(location, flags) && (flags & PresetsManager::kFlagLocked) != 0)
    {
        const XString text = location == current ? XString("Current Preset is Locked")
                                                 : "Preset " + PresetsManager::label(location - 1) + " is Locked";
        Ask(link_, qx::DialogKind::Message, "Store Preset...", text, {"OK"});
        return false;
    }
    XString name;
    PresetsManager::instance().nameOf(location, name);
    // A slot named "?" is stored without the overwrite question. For any other name, an empty one
    // included, the user has to agree first.
    if (name != "?" &&
        Ask(link_, qx::DialogKind::OkCancel, "Warning ", "This will overwrite existing data.  Are you sure?",
            {"Yes", "No"}, "Dialogs\\okcanceldialog.txt") != qx::kDialogYes)
        return false;
    // Taken before the request goes out, because a quick confirmation could otherwise already be
    // in the count and would never show as a change.
    const uint32_t storedBefore = link_.watcher().presetsStored();
    link_.watcher().sendStorePreset(location);
    link_.setListenModeAfterStore();
    link_.ui().wait(qx::linkTiming().presetPauseMs);
    // Stored only once the unit says so: a request the unit never took must not pass for a
    // store (a recall waiting for it would then lose the changes the store was to keep).
    qx::WaitResponsive(
        link_.ui(), [&] { return link_.watcher().presetsStored() != storedBefore || !link_.linkUp(); },
        qx::linkTiming().recallInfoLimitMs, 5);
    // Decided by the count and not by how the wait ended, so a confirmation that came just before
    // the link dropped still counts as a store.
    if (link_.watcher().presetsStored() == storedBefore)
    {
        unconfirmed_ = true;
        Ask(link_, qx::DialogKind::Error, "Store Preset...",
            "The unit did not confirm storing " + PresetsManager::label(location - 1) +
                (link_.linkUp() ? "" : " (it went away)") + "; the preset may not have been stored.",
            {"OK"});
        return false;
    }
    return true;
}

// --- recall --------------------------------------------------------------------------------

QX1RecallCmd::QX1RecallCmd(DeviceLink& link, QX1StoreCmd& store)
    : XCommand("recallPresetCmd"), link_(link), store_(store)
{
    // Both callbacks hold `this`, so the command has to live for as long as the link may call
    // them.
    link_.setRecallResumer([this] { resume(); });
    link_.setRecallConfirmer([this](XMessage* m) { confirmed(m); });
}

void QX1RecallCmd::Execute(XMessage*) { run(); }

// Starts a recall, offering first to store unsaved changes. WaitingForStore means that this call
// is over but the recall is not: resume() goes on with it, using the preset kept in chosen_.
QX1RecallCmd::Outcome QX1RecallCmd::run(int32_t presetNum)
{
    outcome = Outcome::None;
    if (!qx::RequireLink(link_))
    {
        outcome = Outcome::NoLink;
        return outcome;
    }
    chosen_ = presetNum;
    const int32_t current = CurrentPreset();
    lp::Set(lp::App(qx::AppId::recallMemLocation), current);
    if (lp::Value(lp::App(qx::AppId::GlobalDirty)) == 1)
    {
        const XString text =
            "Store changes to preset " + lp::Text(lp::App(qx::AppId::CurrentPreset)).substr(0, 32) + " first?";
        const int answer = Ask(link_, qx::DialogKind::YesNoCancel, "Store Preset...", text, {"Yes", "No", "Cancel"});
        // Any answer but Yes or No gives up the recall. No goes straight on to the recall dialog
        // without storing the changes.
        if (answer != qx::kDialogYes && answer != qx::kDialogNo)
        {
            outcome = Outcome::Cancelled;
            return outcome;
        }
        if (answer == qx::kDialogYes)
        {
            if (current < 20)
                lp::Set(lp::App(qx::AppId::storeMemLocation), current);
            // Marked before the store runs, because the unit's confirmation arrives while
            // store_.run() is still waiting for it.
            link_.watcher().setRecallPending(true);
            if (store_.run())
            {
                outcome = Outcome::WaitingForStore;
                return outcome;
            }
            // No store was confirmed, so the mark is taken back. If the store ended before
            // anything was sent, for example at a locked preset, unconfirmed() is false and the
            // recall dialog still opens.
            link_.watcher().setRecallPending(false);
            // The changes the user chose to keep may not be in the unit: no recall over them.
            if (store_.unconfirmed())
            {
                outcome = Outcome::Cancelled;
                return outcome;
            }
        }
    }
    recallFromDialog();
    return outcome;
}

void QX1RecallCmd::resume()
{
    link_.watcher().setRecallPending(false);
    recallFromDialog();
}

// Asks for the preset, requests its info and waits for onPresetInfo(). The recall itself is not
// sent from here but from confirmed().
void QX1RecallCmd::recallFromDialog()
{
    DeviceCommWatcher& watcher = link_.watcher();
    watcher.setPresetHandler(this);
    // With a number out of range, the dialog starts from the current preset that run() put into
    // the parameter.
    if (chosen_ >= 1 && chosen_ <= PresetsManager::kPresetCount)
        lp::Set(lp::App(qx::AppId::recallMemLocation), chosen_);
    if (Ask(link_, qx::DialogKind::OkCancel, "Recall Preset...", " ", {"Yes", "Cancel"},
            "Dialogs\\recallPresetDialog.txt") != qx::kDialogYes)
    {
        // Removed only if it is still this command, so a handler installed by someone else in the
        // meantime is left alone.
        if (watcher.presetHandler() == this)
            watcher.setPresetHandler(nullptr);
        outcome = Outcome::Cancelled;
        return;
    }
    // Cleared before the request is sent: a flag left from an earlier recall would end the wait at
    // once, and clearing it later could lose the answer.
    infoArrived = false;
    // Stands until confirmed() replaces it, even when the info has already arrived.
    outcome = Outcome::NoAnswer;
    watcher.sendPresetInfoRequest(int32_t(lp::Value(lp::App(qx::AppId::recallMemLocation))));
    // The unit's answer releases the wait; a dropped link or a unit that never answers too.
    qx::WaitResponsive(
        link_.ui(), [this] { return infoArrived.load() || !link_.linkUp(); }, qx::linkTiming().recallInfoLimitMs, 5);
    if (watcher.presetHandler() == this)
        watcher.setPresetHandler(nullptr);
    if (!infoArrived.load())
        Ask(link_, qx::DialogKind::Error, "Recall Preset...",
            "The unit did not report preset " +
                PresetsManager::label(int32_t(lp::Value(lp::App(qx::AppId::recallMemLocation))) - 1) +
                "; nothing was recalled.",
            {"OK"});
}

// Only ends the wait and posts the details on; the dialogs and the long waits of the recall are
// left to confirmed(). Removing the handler makes this a one-time answer.
void QX1RecallCmd::onPresetInfo(int32_t presetNum, uint32_t config, const XString& name)
{
    infoArrived = true;
    link_.watcher().setPresetHandler(nullptr);
    XMessage confirm(qx::kRecallConfirmed);
    confirm.AddInt32("presetNum", presetNum);
    confirm.AddInt32("presetConfig", int32_t(config));
    confirm.AddString("presetName", name);
    link_.PostMessage(&confirm);
}

// Second half of the recall. The link, the empty name, the configuration question and the
// bulk-write guard are all checked before anything is sent, so a return at one of them leaves the
// unit's preset as it was.
void QX1RecallCmd::confirmed(XMessage* message)
{
    if (!link_.linkUp())
        return;
    const XString name = message->FindString("presetName");
    if (PresetsManager::isEmptyName(name))
    {
        Ask(link_, qx::DialogKind::Message, "Empty Preset...", "Empty Preset can not be loaded.", {"OK"});
        link_.watcher().setPresetHandler(nullptr);
        outcome = Outcome::EmptyPreset;
        return;
    }
    // onPresetInfo() stored the configuration as a signed 32-bit value, so both sides are compared
    // in that form.
    if (message->FindInt32("presetConfig") != int32_t(lp::Value(lp::Preset(qx::PresetId::CurrentConfig))))
    {
        const int answer = Ask(link_, qx::DialogKind::OkCancel, "configuration change",
                               "This action will reset all settings with default values.\r\n"
                               "Any unsaved changes will be lost.\r\n\r\n"
                               "Proceed?",
                               {"Yes", "No"});
        if (answer != qx::kDialogYes)
        {
            outcome = Outcome::ConfigurationRefused;
            return;
        }
    }
    if (!link_.guardBulkWrite("a recall"))
    {
        outcome = Outcome::Cancelled;
        return;
    }
    const int32_t location = int32_t(lp::Value(lp::App(qx::AppId::recallMemLocation)));
    // The location is captured by value, so what is sent does not depend on this function's local
    // variable.
    link_.runOffGui([this, location] { link_.watcher().sendRecallPreset(location); });
    const int pause = qx::linkTiming().presetPauseMs;
    link_.ui().wait(pause);
    // Set before readAll() starts, so that it is in place while the settings come in.
    lp::Set(lp::App(qx::AppId::CheckSendGetAllIsFromRecall), 1);
    // Also taken before readAll(), so that a read that finishes during the pause is still seen as
    // a change.
    const int32_t readsBefore = link_.readAllFinishedCount();
    link_.readAll();
    link_.ui().wait(pause);
    // The unit confirms by sending the recalled settings back; a unit that leaves before they
    // are in may never have taken the request.
    qx::WaitResponsive(
        link_.ui(), [&] { return link_.readAllFinishedCount() != readsBefore || !link_.linkUp(); },
        qx::linkTiming().transferStallMs, 5);
    // A link that is down counts as unconfirmed even if a read has finished, and so does a
    // finished read that came in incomplete.
    if (!link_.linkUp() || (link_.readAllFinishedCount() != readsBefore && link_.lastReadAllIncomplete()))
    {
        outcome = Outcome::Unconfirmed;
        Ask(link_, qx::DialogKind::Error, "Recall Preset...",
            "The unit went away before it confirmed the recall of " + PresetsManager::label(location - 1) +
                "; it may still hold its previous preset.",
            {"OK"});
        return;
    }
    outcome = Outcome::Recalled;
}

// --- save all ------------------------------------------------------------------------------

QX1SaveAllUserPresetCmd::QX1SaveAllUserPresetCmd(DeviceLink& link, PresetWriter writer)
    : XCommand("StoreAllUserPresetCmd"), link_(link),
      manager_(std::make_unique<UserPresetSavingMananger>(link, std::move(writer)))
{
}

// Defined here because deleting the object held by the unique_ptr needs the complete
// UserPresetSavingMananger type, whose header is included above.
QX1SaveAllUserPresetCmd::~QX1SaveAllUserPresetCmd() = default;

void QX1SaveAllUserPresetCmd::Execute(XMessage*) { run(); }

// Saves into chosenFolder, or asks for a folder when that is empty. False means that nothing was
// started: no link, or no folder chosen.
bool QX1SaveAllUserPresetCmd::run(const XString& chosenFolder)
{
    if (!qx::RequireLink(link_))
        return false;
    XString folder = chosenFolder;
    const char* home = std::getenv("HOME");
    // HOME may not be set, and a null pointer must not be turned into a string, so the root folder
    // is the fallback.
    if (folder.empty() && !link_.ui().chooseFolder("Browse for folder", home != nullptr ? home : "/", "*.*", folder))
        return false;
    manager_->setFolder(folder);
    link_.ui().runModalProgress(*manager_);
    link_.readAll();
    // A file that could not be written is said, not passed over.
    const XList<int32_t> failed = manager_->failedPresets();
    // Failures are gathered into one message: presets 3 and 7 appear as label(2) and label(6) with
    // a comma between. The result stays true, so a caller cannot tell from it that some files are
    // missing.
    if (!failed.empty())
    {
        XString labels;
        for (const int32_t n : failed)
            labels += (labels.empty() ? "" : ", ") + PresetsManager::label(n - 1);
        qx::DialogRequest r;
        r.kind = qx::DialogKind::Error;
        r.title = "Saving User Presets ";
        r.text = "These user presets could not be saved in \"" + qx::PrintableText(folder) + "\": " + labels + ".";
        r.buttons = {"OK"};
        link_.ui().showDialog(r);
    }
    return true;
}

// --- erase ---------------------------------------------------------------------------------

EraseFlashUserPresetsCmd::EraseFlashUserPresetsCmd(DeviceLink& link) : XCommand("EraseFlashUserPresetsCmd"), link_(link)
{
}

void EraseFlashUserPresetsCmd::Execute(XMessage*) { run(); }

// True means only that the request was handed on; unlike a store, nothing here waits for the unit
// to confirm.
bool EraseFlashUserPresetsCmd::run()
{
    if (!qx::RequireLink(link_))
        return false;
    link_.ui().setWaitCursor(true);
    link_.watcher().sendEraseUserPresets();
    link_.ui().setWaitCursor(false);
    return true;
}
