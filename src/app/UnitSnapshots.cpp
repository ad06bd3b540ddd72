/*
 * Keeps the unit's settings before a bulk write, reads the unit back afterwards to compare, and
 * sends stored snapshots back. BeforeBulkWrite gets the settings, stores them and arms a check;
 * VerificationDue then watches the send and records the sent text in expected, which VerifyUnit
 * compares with the unit. ReviewBeforeSync leaves its reading in reviewed for the next
 * BeforeBulkWrite. The unit is read through the editor's own document, so the order of rendering,
 * reading and putting back matters throughout.
 */
#include "app/UnitSnapshots.h"

#include "device/DeviceUI.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "device/sync/DeviceLink.h"
#include "device/usb/UsbDeviceManager.h"
#include "documents/XParamDoc.h"
#include "params/XParam.h"
#include "params/linking/LinkRules.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/DialogResults.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XLog.h"

#include <juce_core/juce_core.h>

#include <filesystem>
#include <future>

namespace qx::app {

UnitSnapshots::UnitSnapshots(Hooks h) : hooks(std::move(h)) {}

bool UnitSnapshots::Enabled()
{
    XParam* keep = qx::FindAppParam(qx::AppId::keepSnapshots);
    // A missing parameter counts as on.
    return keep == nullptr || keep->GetValue() != 0;
}

void UnitSnapshots::SetEnabled(bool on)
{
    if (XParam* keep = qx::FindAppParam(qx::AppId::keepSnapshots))
        keep->SetValue(on ? 1.0 : 0.0, true);
}

XString UnitSnapshots::UnitName() const
{
    // Link and document are asked from the hooks at each use and either may be null; without a
    // link the name is made from an empty path.
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    return SnapshotStore::UnitName(link != nullptr ? link->manager().activePath() : XString());
}

// Returns the unit's settings as preset text, or an empty text without a link or when the read
// fails.
XString UnitSnapshots::UnitSettings(bool& readFromUnit)
{
    readFromUnit = false;
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    if (link == nullptr || doc == nullptr || !link->linkUp())
        return XString();
    // Once synchronised every edit goes to the unit: the editor's copy is the unit's.
    if (link->isConnected() && !link->isSending() && !link->watcher().isReceivingAll())
        return doc->RenderXml();

    readFromUnit = true;
    if (hooks.status)
        hooks.status("reading the unit's settings for a snapshot...");
    // readUnitSettings puts the unit's values into the document, so the editor's text and modified
    // mark are taken first. Both are put back whether or not the read worked; otherwise taking a
    // snapshot would replace what the user is editing.
    const XString editor = doc->RenderXml();
    const bool modified = doc->IsModified();
    XString unit;
    if (link->readUnitSettings())
        unit = doc->RenderXml();
    {
        // The editor's own settings come back as a file would load them: linked channels do
        // not copy each other's values meanwhile.
        qx::LinkingSuspension suspended(1.0);
        doc->ApplyXml(editor.data(), editor.size());
    }
    // Comes after ApplyXml so that loading the old values cannot leave a different mark behind.
    doc->MarkModified(modified);
    return unit;
}

SnapshotResult UnitSnapshots::Keep(const XString& presetXml, const XString& cause)
{
    const XString unit = UnitName();
    // The store is written on another thread. The lambda has its own copies of the texts and does
    // not touch this object, and the unit's name was fetched beforehand on the calling thread.
    auto task =
        std::async(std::launch::async, [presetXml, unit, cause] { return Store().Keep(presetXml, unit, cause); });
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    // Polls the task without blocking so the interface can go on responding; without a link, get()
    // below simply waits.
    if (link != nullptr)
        qx::WaitResponsive(
            link->ui(), [&] { return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, -1, 1);
    return task.get();
}

// Returns true when the write may go ahead. With snapshots off or no link up there is nothing to
// keep, so it agrees without asking.
bool UnitSnapshots::BeforeBulkWrite(const XString& cause)
{
    QX_ASSERT_THREAD(Gui);
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    if (!Enabled() || link == nullptr || !link->linkUp())
        return true;
    bool readFromUnit = false;
    XString settings;
    // The question before "Editor to unit" has just read the unit: no second read.
    if (cause == "Editor to unit" && !reviewed.empty())
        settings.swap(reviewed);
    else
        settings = UnitSettings(readFromUnit);
    // Dropped whatever the cause: after this write the reading no longer describes the unit and
    // must not serve a later snapshot.
    reviewed.clear();
    SnapshotResult result;
    if (settings.empty())
        result.error = "the unit's settings could not be read";
    else
        result = Keep(settings, cause);
    // Causes are matched by their text, so callers have to spell them exactly so. A restore is not
    // armed here because Restore runs its own check. If the user declines below and no send
    // follows, the check lapses in VerificationDue.
    if (cause == "Editor to unit" || cause.rfind("opening ", 0) == 0)
        ArmVerification(cause);
    if (result.ok())
    {
        const XString file = std::filesystem::path(result.path).filename().string();
        const XString text = result.outcome == SnapshotResult::Outcome::Kept
                                 ? "snapshot kept - " + file
                                 : "snapshot: the unit's settings are already kept in " + file;
        LogStatus("%s (before %s)", text.c_str(), cause.c_str());
        if (hooks.status)
            hooks.status(text);
        return true;
    }
    LogStatus("no snapshot before %s: %s", cause.c_str(), result.error.c_str());
    qx::DialogRequest r;
    r.kind = qx::DialogKind::OkCancel;
    r.title = "Snapshot";
    r.text = "No snapshot of the unit's settings could be kept (" + result.error + ").\r\n\r\n" + "Go ahead with " +
             cause + " anyway?";
    r.buttons = {"Yes", "No"};
    r.templateName = "Dialogs\\okcanceldialog.txt";
    // Any answer other than Yes stops the write.
    const bool go = link->ui().showDialog(r) == qx::kDialogYes;
    if (hooks.status)
        hooks.status(go ? "no snapshot was kept" : "nothing was sent: no snapshot could be kept");
    return go;
}

// Returns text to append to the question asked before connecting, hence the leading blank line; it
// is empty when snapshots are off. Only the summary goes there, while the single differences go to
// the log and to reviewDetails.
XString UnitSnapshots::ReviewBeforeSync()
{
    QX_ASSERT_THREAD(Gui);
    reviewed.clear();
    reviewDetails.clear();
    if (!Enabled())
        return XString();
    bool readFromUnit = false;
    const XString unit = UnitSettings(readFromUnit);
    const auto unitValues = PresetValues::Parse(unit.data(), unit.size());
    const auto editorValues = CurrentValues();
    if (unitValues == nullptr || editorValues == nullptr)
        return "\r\n\r\nThe unit's settings could not be read to compare them with the editor's.";
    // Set only once both sides could be parsed, so BeforeBulkWrite does not reuse an unreadable
    // text.
    reviewed = unit;
    // The unit is the "before" side and the editor the "after", so the list reads as what sending
    // the editor's settings would change.
    const std::vector<PresetDifference> differences = DiffPresets(*unitValues, *editorValues);
    if (hooks.status)
        hooks.status("connecting...");
    if (differences.empty())
        return "\r\n\r\nThe unit holds the editor's settings.";
    LogStatus("connect: the unit's settings and the editor's: %s", DiffSummary(differences).c_str());
    for (const PresetDifference& d : differences)
    {
        LogStatus("  %s: unit %s, editor %s", d.path.c_str(), d.before.c_str(), d.after.c_str());
        reviewDetails += d.path + "  " + d.before + " -> " + d.after + "\r\n";
    }
    return "\r\n\r\nBetween the unit's settings and the editor's, " + DiffSummary(differences);
}

// Renders the document and parses it again, so the editor's values are compared in the same form
// as those of a stored preset.
std::shared_ptr<const PresetValues> UnitSnapshots::CurrentValues() const
{
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    if (doc == nullptr)
        return nullptr;
    const XString xml = doc->RenderXml();
    return PresetValues::Parse(xml.data(), xml.size());
}

int UnitSnapshots::Ask(const XString& title, const XString& text)
{
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    // Without a link there is no interface to ask through; Cancel makes the callers, which test
    // for Yes, take the cautious path.
    if (link == nullptr)
        return qx::kDialogCancel;
    qx::DialogRequest r;
    r.kind = qx::DialogKind::OkCancel;
    r.title = title;
    r.text = text;
    r.buttons = {"Yes", "No"};
    r.templateName = "Dialogs\\okcanceldialog.txt";
    return link->ui().showDialog(r);
}

// Loads the preset into the document and sends the whole document. True means that the send ended
// in time and the link is still up.
bool UnitSnapshots::SendSettings(const XString& preset)
{
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    if (link == nullptr || doc == nullptr)
        return false;
    {
        // As a file loads: the values are not sent one by one, nor copied between linked
        // channels; the bulk send below takes them all.
        const bool ready = link->watcher().isReady();
        // The earlier state is put back afterwards rather than simply set to true, so a watcher
        // that was not ready stays so.
        link->watcher().setReady(false);
        qx::LinkingSuspension suspended(1.0);
        doc->ApplyXml(preset.data(), preset.size());
        link->watcher().setReady(ready);
    }
    doc->MarkModified(true);
    // An earlier send is waited out first, so that the wait after sendAll concerns this one. Each
    // wait has its own 60 seconds, so the call can take two minutes.
    if (link->isSending() && !link->waitForSendAll(60000))
        return false;
    link->sendAll();
    return link->waitForSendAll(60000) && link->linkUp();
}

bool UnitSnapshots::Restore(const SnapshotInfo& snapshot)
{
    QX_ASSERT_THREAD(Gui);
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    if (link == nullptr || doc == nullptr || !link->linkUp() || !link->isConnected())
    {
        qx::DialogRequest r;
        r.kind = qx::DialogKind::Message;
        r.title = "No Connection...";
        r.text = "There is no unit connected at this time.";
        r.buttons = {"OK"};
        if (link != nullptr)
            link->ui().showDialog(r);
        return false;
    }
    // Parsed before anything is asked or changed, so an unreadable snapshot leaves the editor and
    // the unit as they were.
    const auto values = snapshot.damaged ? nullptr : PresetValues::ReadFile(snapshot.path);
    if (values == nullptr)
    {
        if (hooks.status)
            hooks.status("the snapshot is damaged and was not sent");
        return false;
    }
    XParam* config = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    // The question comes up only when the configuration differs; a negative number in the snapshot
    // skips the comparison.
    if (values->Configuration() >= 0 && config != nullptr && values->Configuration() != int32_t(config->GetValue()) &&
        Ask("configuration change", "This action will reset all settings with default values.\r\n"
                                    "Any unsaved changes will be lost.\r\n\r\n"
                                    "Proceed?") != qx::kDialogYes)
        return false;
    // With snapshots on, the state about to be replaced is kept first, so a restore can itself be
    // undone. It follows the configuration question so that a refusal there stores nothing.
    if (!BeforeBulkWrite("restoring a snapshot"))
        return false;
    // The text that was kept is the text that is sent.
    juce::MemoryBlock bytes;
    if (!juce::File(juce::String::fromUTF8(snapshot.path.c_str())).loadFileAsData(bytes))
        return false;
    const XString preset(static_cast<const char*>(bytes.getData()), bytes.getSize());
    if (hooks.status)
        hooks.status("sending the snapshot to the unit...");
    if (!SendSettings(preset))
    {
        if (hooks.status)
            hooks.status("restoring the snapshot did not finish: the unit may hold part of it");
        return false;
    }
    // VerifyUnit works from these fields. An armed check has them filled by ArmVerification and
    // VerificationDue; a restore waits for its own send and fills them directly.
    expected = preset;
    verifyWhat = "restoring the snapshot";
    retried = true; // the restore says what went wrong; the user may restore again
    return VerifyUnit().empty();
}

void UnitSnapshots::ArmVerification(const XString& what)
{
    armed = true;
    sendSeen = false;
    retried = false;
    // An unsigned 32-bit time, so the age stays right when the counter wraps after about 49.7
    // days: armed at 4294967290 and asked at 10, it is 16 ms.
    armedAt = uint32_t(juce::Time::getMillisecondCounter());
    verifyWhat = what;
}

// Meant to be called repeatedly: it first has to see the send running, then ended, and returns
// true once. A send that starts and ends between two calls goes unseen, and the check then lapses
// after 20 seconds. Once the send has been seen, that limit no longer applies.
bool UnitSnapshots::VerificationDue()
{
    if (!armed)
        return false;
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    // A send that never starts (a file that could not be read) leaves nothing to check.
    const bool stale = !sendSeen && uint32_t(juce::Time::getMillisecondCounter()) - armedAt > 20000;
    if (link == nullptr || doc == nullptr || !link->linkUp() || stale)
    {
        armed = false;
        return false;
    }
    if (link->isSending())
    {
        sendSeen = true;
        return false;
    }
    // Still armed, so a later call tries again once the link has settled.
    if (!sendSeen || !link->isConnected() || link->watcher().isReceivingAll())
        return false;
    armed = false;
    // Taken before VerifyUnit reads the unit, since that reading overwrites the document.
    expected = doc->RenderXml();
    return true;
}

// Compares expected with a fresh reading and returns the values that differ. The list is also
// empty when there is no link, no document, no usable expected text or no reading.
std::vector<PresetDifference> UnitSnapshots::VerifyUnit()
{
    QX_ASSERT_THREAD(Gui);
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    const auto sent = PresetValues::Parse(expected.data(), expected.size());
    if (link == nullptr || doc == nullptr || sent == nullptr)
        return {};
    if (hooks.status)
        hooks.status("reading the unit back...");
    const bool modified = doc->IsModified();
    if (!link->readUnitSettings())
    {
        LogStatus("%s: the unit could not be read back", verifyWhat.c_str());
        if (hooks.status)
            hooks.status(verifyWhat + " - the unit could not be read back, nothing is verified");
        return {};
    }
    // Reading back is not an edit, so the modified mark stays as it was. Unlike in UnitSettings,
    // the document keeps the values just read.
    doc->MarkModified(modified);
    const auto now = CurrentValues();
    std::vector<PresetDifference> missing = now != nullptr ? DiffPresets(*sent, *now) : std::vector<PresetDifference>{};
    if (missing.empty())
    {
        LogStatus("%s: verified, the unit holds every value", verifyWhat.c_str());
        if (hooks.status)
            hooks.status(verifyWhat + " - verified, the unit holds every value");
        return missing;
    }
    const XString summary = DiffSummary(missing);
    LogStatus("%s: the unit does not hold what was sent: %s", verifyWhat.c_str(), summary.c_str());
    for (const PresetDifference& d : missing)
        LogStatus("  %s: sent %s, the unit holds %s", d.path.c_str(), d.before.c_str(), d.after.c_str());
    if (hooks.status)
        hooks.status(verifyWhat + " - the unit does not hold what was sent (" + summary + ")");
    // Limits a check to one resend; Restore sets this beforehand, so its check does not offer any.
    if (retried)
        return missing;
    if (Ask("Verify", "The unit does not hold every value that was sent:\r\n" + summary + "\r\n\r\nSend them again?") !=
        qx::kDialogYes)
        return missing;
    // Set before sending, so the nested VerifyUnit below reports and returns instead of asking
    // again.
    retried = true;
    // A local copy, put back after the send, so the second check compares with the same text even
    // if expected changed during the wait.
    const XString again = expected;
    if (SendSettings(again))
    {
        expected = again;
        return VerifyUnit();
    }
    // The resend did not finish, so the differences of the first reading are reported.
    return missing;
}

} // namespace qx::app
