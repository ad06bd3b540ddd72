#pragma once
// What channel linking, configurations and regions need from the application: the two
// confirmation dialogs, refreshes of windows, and the device link's part of a configuration
// change. The defaults let everything run without a GUI or a unit: questions are answered yes,
// nothing is shown or sent.

#include "runtime/DialogResults.h"

#include <cstdint>

class XParam;

namespace qx {

/** An OK/Cancel question: title, text and the captions of its two buttons. */
struct ConfirmationDialog
{
    const char* title;
    const char* text;
    const char* yes;
    const char* no;
};

/** Asked before Standard-Edit overwrites linked channels. */
extern const ConfirmationDialog kEditModeChangeDialog;
/** Asked before a new configuration resets the channels. */
extern const ConfirmationDialog kConfigurationChangeDialog;

class ILinkingHost
{
public:
    virtual ~ILinkingHost() = default;

    /** Shows the dialog modally; kDialogYes (its yes button) or kDialogCancel (its no button,
        the Cancel of the OK/Cancel dialog). */
    virtual int32_t AskConfirmation(const ConfirmationDialog& /*dialog*/) { return kDialogYes; }
    /** Asks the application to refresh the front-panel LEDs (posted, not run at once). */
    virtual void PostFrontPanelRefresh() {}
    /** The front-panel access window shows the regions' bits again. */
    virtual void RefreshFrontPanelAccess() {}
    /** True while the preset document is being read (its values carry their own configuration). */
    virtual bool IsPresetLoading() { return false; }
    /** True while listen mode swaps the live and compare settings. */
    virtual bool IsListenSwapInProgress() { return false; }
    /** Sends one parameter to the unit. */
    virtual void SendToUnit(XParam* /*param*/) {}
    /** Asks the unit for its state after a delay (without blocking the caller). */
    virtual void RequestUnitStateAfter(uint32_t /*milliseconds*/) {}
};

/** The installed host, or the default one; never null. */
ILinkingHost& GetLinkingHost();
/** Installs a host (null restores the default). The host must outlive its use. */
void SetLinkingHost(ILinkingHost* host);

} // namespace qx
