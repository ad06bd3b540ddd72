#pragma once
// What the table hooks need from the device link and the application beyond IParamHost:
// the unit's preset list, the status line and the edit-mode question. The defaults let every
// hook run without a unit or a GUI: no preset list, the status goes straight into "QX1\Status",
// every question is answered yes.

#include "runtime/XTypes.h"

#include <cstdint>

namespace qx {

class IParamTablesHost
{
public:
    virtual ~IParamTablesHost() = default;

    /** Entry presetNumber - 1 of the unit's preset list; false while there is no such entry. */
    virtual bool GetPresetEntry(int32_t presetNumber, XString& name, int32_t& flags);
    /** Shows a status message (the application's status line). */
    virtual void SetStatusText(const char* message);
    /** Asked on entering Standard-Edit, after the user's own confirmation; may still refuse. Default yes. */
    virtual bool ConfirmEditModeChange(int32_t /*newMode*/) { return true; }
    /** True while a device link exists but is not active (edits of the edit mode then pass unchecked). */
    virtual bool IsDeviceLinkInactive() { return false; }
};

/** The installed host, or the default one; never null. */
IParamTablesHost& GetParamTablesHost();
/** Installs a host (null restores the default). The host must outlive its use. */
void SetParamTablesHost(IParamTablesHost* host);

/** The status line as shown in the status bar: version, padding, message, ':' written '|'. */
XString FormatStatusLine(const char* message);

} // namespace qx
