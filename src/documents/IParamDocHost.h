#pragma once
// What the preset document asks of the application: the window title, the channel reset's
// window refresh, and holding off / bringing up to date the device link around a load.
// Every operation has a harmless default so the document works without a GUI or a unit.

#include "documents/PosixNames.h"
#include <cstdint>

#include "runtime/XTypes.h"

class XParam;

class IParamDocHost
{
public:
    virtual ~IParamDocHost() = default;

    /** The application title shown before " - " and the file name. */
    virtual XString GetApplicationTitle() { return "Qorvex Editor"; }
    virtual void SetMainWindowTitle(const XString& title) { (void)title; }
    /** Before a new preset replaces the current one. */
    virtual void PrepareNewPreset() {}
    /** After the channel groups were reset: refresh the front-panel access window. */
    virtual void ChannelsReset() {}
    /** The device link stops sending while a file is read... */
    virtual void HoldOffDeviceLink() {}
    /** ...and sends again afterwards. */
    virtual void ResumeDeviceLink() {}
    /** After delayMs, bring the unit and the windows up to date with the loaded setting. Must
        not block: the caller is the main thread. */
    virtual void ScheduleUnitUpdate(uint32_t delayMs) { (void)delayMs; }
    /** A preset file was read, or a new preset replaced the current one (main thread). */
    virtual void DocumentReplaced() {}
    /** The document was written under its path and counts as unmodified (main thread). */
    virtual void DocumentSaved() {}
    /** A saved parameter changed: refresh its row in the front-panel access window. */
    virtual void DocumentParamChanged(XParam* param) { (void)param; }
};
