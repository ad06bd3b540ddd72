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

#include <filesystem>
#include <future>

namespace qx::app {

UnitSnapshots::UnitSnapshots(Hooks h) : hooks(std::move(h)) {}

bool UnitSnapshots::Enabled()
{
    XParam* keep = qx::FindAppParam(qx::AppId::keepSnapshots);
    return keep == nullptr || keep->GetValue() != 0;
}

void UnitSnapshots::SetEnabled(bool on)
{
    if (XParam* keep = qx::FindAppParam(qx::AppId::keepSnapshots))
        keep->SetValue(on ? 1.0 : 0.0, true);
}

XString UnitSnapshots::UnitName() const
{
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    return SnapshotStore::UnitName(link != nullptr ? link->manager().activePath() : XString());
}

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
    doc->MarkModified(modified);
    return unit;
}

SnapshotResult UnitSnapshots::Keep(const XString& presetXml, const XString& cause)
{
    const XString unit = UnitName();
    auto task =
        std::async(std::launch::async, [presetXml, unit, cause] { return Store().Keep(presetXml, unit, cause); });
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    if (link != nullptr)
        qx::WaitResponsive(
            link->ui(), [&] { return task.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, -1, 1);
    return task.get();
}

bool UnitSnapshots::BeforeBulkWrite(const XString& cause)
{
    QX_ASSERT_THREAD(Gui);
    DeviceLink* link = hooks.link ? hooks.link() : nullptr;
    if (!Enabled() || link == nullptr || !link->linkUp())
        return true;
    bool readFromUnit = false;
    const XString settings = UnitSettings(readFromUnit);
    SnapshotResult result;
    if (settings.empty())
        result.error = "the unit's settings could not be read";
    else
        result = Keep(settings, cause);
    if (result.ok())
    {
        const XString file = std::filesystem::path(result.path).filename().string();
        const XString text = result.outcome == SnapshotResult::Outcome::Kept
                                 ? "snapshot kept: " + file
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
    const bool go = link->ui().showDialog(r) == qx::kDialogYes;
    if (hooks.status)
        hooks.status(go ? "no snapshot was kept" : "nothing was sent: no snapshot could be kept");
    return go;
}

} // namespace qx::app
