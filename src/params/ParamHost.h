#pragma once
// What the parameter model asks of the application. The defaults let the model (and every
// hook built on it) run without a GUI: nothing is held, every question is answered yes.
// The application installs its own implementation at start-up with SetParamHost.

#include <cstdint>

#include "runtime/XTypes.h"

class XParamGroup;

class IParamHost
{
public:
    virtual ~IParamHost() = default;

    /** Millisecond clock used for change times; tests install a fake one. */
    virtual uint32_t Now();
    /** True once the application has begun shutting down: notifications and subscriptions stop. */
    virtual bool IsShuttingDown();
    /** Marks the application's current document modified, when there is one. */
    virtual void MarkDocumentModified() {}
    /** The keyboard's Shift key is down at the moment of the call. */
    virtual bool IsShiftKeyDown() { return false; }
    /** A group was registered; the preferences document collects its preference parameters. */
    virtual void GroupRegistered(XParamGroup* /*group*/) {}
    /** Asks whether the configuration may change to newConfig (Yes/No); default yes. */
    virtual bool ConfirmConfigurationChange(int32_t /*newConfig*/) { return true; }
    /** Shows or hides the editor window with that number (window switch parameters). */
    virtual void ShowWindow(int32_t /*windowId*/, bool /*show*/) {}
    /** Shows or hides the input-linking window. */
    virtual void ShowInputLinkWindow(bool /*show*/) {}
    /** The current preset number is about to change to presetNumber. */
    virtual void CurrentPresetChanging(int32_t /*presetNumber*/) {}
    /** Asked before an edit that replaces many of the unit's values at once (a paste over a
        whole channel): the application keeps what the unit holds first. False: the edit must
        not be made. Default yes. GUI thread. */
    virtual bool BeforeBulkWrite(const XString& /*cause*/) { return true; }
};

/** The installed host, or a process-wide default one; never null. */
IParamHost& GetParamHost();
/** Installs a host (null restores the default). The host must outlive its use. */
void SetParamHost(IParamHost* host);
