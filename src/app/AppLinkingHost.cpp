/*
 * Carries channel linking's requests to the application: questions become OK/Cancel dialogs,
 * window refreshes are queued on the message thread, and the rest is asked of the application or
 * its document directly. One host object exists between InstallLinkingHost and
 * UninstallLinkingHost.
 */
#include "app/AppLinkingHost.h"

#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "documents/XParamDoc.h"
#include "gui/dialogs/MessageDialogs.h"
#include "params/linking/LinkingHost.h"

#include <memory>

namespace qx::app {
namespace {
class AppLinkingHost : public qx::ILinkingHost
{
public:
    explicit AppLinkingHost(QX1App& a) : app(a) {}

    int32_t AskConfirmation(const qx::ConfirmationDialog& dialog) override
    {
        XMessageDialogOptions options;
        options.okLabel = dialog.yes;
        options.cancelLabel = dialog.no;
        options.parent = app.MainWindow();
        const int answer = ShowMessageDialog(XMessageKind::OKCancel, dialog.title, dialog.text, options);
        // Every answer other than OK counts as cancel.
        return answer == X_DIALOG_OK ? qx::kDialogYes : qx::kDialogCancel;
    }
    void PostFrontPanelRefresh() override
    {
        // Looks the application up when the message runs, not when it is posted, since it may have
        // gone in between.
        juce::MessageManager::callAsync([] {
            if (QX1App* a = QX1App::Get())
                a->RefreshWindows();
        });
    }
    void RefreshFrontPanelAccess() override
    {
        juce::MessageManager::callAsync([] {
            if (QX1App* a = QX1App::Get())
                a->Windows().RefreshFlagWindows();
        });
    }
    bool IsPresetLoading() override
    {
        XParamDoc* doc = app.PresetDocument();
        return doc != nullptr && doc->IsLoading();
    }
    bool IsListenSwapInProgress() override { return app.IsListenSwapInProgress(); }
    void SendToUnit(XParam* param) override { app.SendToUnit(param); }
    void RequestUnitStateAfter(uint32_t milliseconds) override { app.RequestUnitStateAfter(milliseconds); }

private:
    QX1App& app;
};

std::unique_ptr<AppLinkingHost> gHost;
} // namespace

void InstallLinkingHost(QX1App& app)
{
    gHost = std::make_unique<AppLinkingHost>(app);
    qx::SetLinkingHost(gHost.get());
}

void UninstallLinkingHost()
{
    // The pointer is withdrawn before the object behind it is destroyed.
    qx::SetLinkingHost(nullptr);
    gHost.reset();
}
} // namespace qx::app
