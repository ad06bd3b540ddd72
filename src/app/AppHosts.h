#pragma once
// What the parameter model and the preset document ask of the application, answered by
// the editor: its clock and shutdown state, the Shift key, the document's modified mark,
// the preference collection, the window switches, the preset list, the window title and
// the device link around a file load. (Channel linking's host is AppLinkingHost.)

#include "app/GuiAppState.h"
#include "documents/IParamDocHost.h"
#include "params/ParamHost.h"
#include "params/tables/ParamTablesHost.h"

class QX1App;

namespace qx::app {
class AppHosts : public IParamHost, public qx::IParamTablesHost, public IParamDocHost
{
public:
    explicit AppHosts(QX1App& app);

    /** Installs every host (and uninstalls at Uninstall). */
    void Install();
    void Uninstall();

    // IParamHost
    uint32_t Now() override;
    bool IsShuttingDown() override;
    void MarkDocumentModified() override;
    bool IsShiftKeyDown() override;
    void GroupRegistered(XParamGroup* group) override;
    void ShowWindow(int32_t windowId, bool show) override;
    void ShowInputLinkWindow(bool show) override;
    bool BeforeBulkWrite(const XString& cause) override;

    // IParamTablesHost
    bool GetPresetEntry(int32_t presetNumber, XString& name, int32_t& flags) override;
    bool IsDeviceLinkInactive() override;

    // IParamDocHost
    XString GetApplicationTitle() override;
    void SetMainWindowTitle(const XString& title) override;
    void ChannelsReset() override;
    void HoldOffDeviceLink() override;
    void ResumeDeviceLink() override;
    void ScheduleUnitUpdate(uint32_t delayMs) override;
    void DocumentReplaced() override;
    void DocumentSaved() override;

private:
    QX1App& app;
    GuiAppState guiState;
    bool heldOff = false;
    bool wasReady = false;
};
} // namespace qx::app
