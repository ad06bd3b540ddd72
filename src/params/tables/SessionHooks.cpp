// Hooks of the editor, unit, global and preset tables: temperature views, window switches,
// connection and lock states, preset and configuration changes, suspending links during A/B.

#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/linking/EditModes.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/HookRecords.h"
#include "params/tables/ParamTablesHost.h"
#include "params/tables/TableTexts.h"

#include <mutex>

namespace qx {
namespace {

// Tested as a single bit, so other flags do not disturb it: flags 5 (binary 101) contain it, flags
// 3 (binary 011) do not.
constexpr int32_t kPresetLockedBit = 0x4;

double ParamValueOr(int32_t appId, double otherwise)
{
    XParam* param = qx::FindAppParam(appId);
    return param != nullptr ? param->GetValue() : otherwise;
}

// The A/B swap replays values through the edit path; linking is off for the gesture so that
// linked channels are not cross-copied half-way through the swap.
bool SuspendLinking(XParam*, double*, ParamUserWord, int32_t phase)
{
    // The state is shared by every parameter that uses this hook, so there is one suspension at a
    // time for the whole program.
    static std::mutex lock;
    static bool suspended = false;
    static double remembered = 0.0;

    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    if (linking == nullptr)
        return true;
    bool apply = false;
    double target = 0.0;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A second begin is ignored; otherwise it would remember the 0 set by the first, and
        // linking would stay off. With linking at 1, begin stores 1 and sets 0, and the first end
        // puts 1 back.
        if (phase == PEP_BEGIN && !suspended)
        {
            remembered = linking->GetValue();
            suspended = true;
            apply = true;
        }
        else if (phase == PEP_END && suspended)
        {
            // Only a gesture that suspended linking restores it: an end without a begin changes nothing.
            suspended = false;
            target = remembered;
            apply = true;
        }
    }
    // Set outside the lock: watchers of the switch may run arbitrary code.
    if (apply)
        linking->SetValue(target, true);
    return true;
}

bool WindowSwitch(XParam* param, double*, ParamUserWord, int32_t phase)
{
    // Waits for the end of the gesture and reads the value from the parameter, so intermediate
    // sets do not make the window flicker.
    if (phase == PEP_END && param != nullptr)
        GetParamHost().ShowWindow(param->GetId(), param->GetValue() > 0.0);
    return true;
}

bool LinkWindow(XParam* param, double*, ParamUserWord, int32_t phase)
{
    // The sense is opposite to WindowSwitch: here the value 0 passes true.
    if (phase == PEP_END && param != nullptr)
        GetParamHost().ShowInputLinkWindow(param->GetValue() == 0.0);
    return true;
}

// Acts only on a set to 0 or below, then clears the loading indicator so that it does not stay on
// after the link has gone. The new value is accepted in every case.
bool ConnectionLost(XParam*, double* value, ParamUserWord, int32_t phase)
{
    if (phase == PEP_SET && value != nullptr && *value <= 0.0)
    {
        GetParamTablesHost().SetStatusText("no connection...");
        if (XParam* loading = qx::FindAppParam(qx::AppId::displayloading))
            loading->SetValueRaw(0.0, true);
    }
    return true;
}

// The stored value counts only when a parameter is missing. Otherwise the result is 1 unless
// usbActive is exactly 1, and then it follows ListenMode.
double UiLockRead(XParam*, double stored, ParamUserWord)
{
    XParam* usb = qx::FindAppParam(qx::AppId::usbActive);
    if (usb == nullptr)
        return stored;
    if (usb->GetValue() != 1.0)
        return 1.0;
    return ParamValueOr(qx::AppId::ListenMode, stored);
}

double PresetLockRead(XParam*, double, ParamUserWord)
{
    XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset);
    if (current == nullptr)
        return 0.0;
    XString name;
    int32_t flags = 0;
    // Without a matching entry, as with the default host, the preset reads as not locked.
    if (!GetParamTablesHost().GetPresetEntry(static_cast<int32_t>(current->GetValue()), name, flags))
        return 0.0;
    return (flags & kPresetLockedBit) != 0 ? 1.0 : 0.0;
}

double LoadingRead(XParam*, double stored, ParamUserWord)
{
    XParam* usb = qx::FindAppParam(qx::AppId::usbActive);
    if (usb == nullptr)
        return stored;
    // Hides the stored value while the connection is down without erasing it.
    return usb->GetValue() != 0.0 ? stored : 0.0;
}

bool PresetChange(XParam* param, double* value, ParamUserWord, int32_t phase)
{
    // The parameter still holds the old preset here, so choosing the same preset again announces
    // nothing.
    if (phase == PEP_SET && param != nullptr && value != nullptr && *value != param->GetValue())
        GetParamHost().CurrentPresetChanging(static_cast<int32_t>(*value));
    return true;
}

bool ConfigurationChange(XParam* param, double* value, ParamUserWord, int32_t)
{
    // Unlike the other hooks this one ignores the phase: in any phase an unchanged or absent value
    // returns false, before the user is asked anything.
    if (param == nullptr || value == nullptr || *value == param->GetValue())
        return false;
    return ConfirmConfigurationChange(static_cast<int32_t>(*value));
}

bool EditModeChange(XParam*, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || value == nullptr)
        return true;
    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    IParamTablesHost& host = GetParamTablesHost();
    // With the device link inactive the edit passes without a question, and the linking switch
    // stays as it is.
    if (linking == nullptr || host.IsDeviceLinkInactive())
        return true;
    // Only the value 0 needs confirmation. It comes before the write below, so a refusal leaves
    // linking untouched.
    if (*value == 0.0 && !ConfirmEditModeChange())
        return false;
    // Mode 1 switches linking off; every other value switches it on.
    linking->SetValue(*value != 1.0 ? 1.0 : 0.0, true);
    return true;
}

double FahrenheitRead(XParam*, double stored, ParamUserWord)
{
    XParam* temp = qx::FindAppParam(qx::AppId::Temp);
    // Derived from the one stored temperature: 20 reads as 20 * 1.8 + 32 = 68.
    return temp != nullptr ? temp->GetValue() * 1.8 + 32.0 : stored;
}

double CelsiusRead(XParam*, double stored, ParamUserWord) { return ParamValueOr(qx::AppId::Temp, stored); }

// Both views write the one temperature; the unit setting says what the typed number means.
bool TempViewWrite(XParam*, double* value, ParamUserWord, int32_t phase)
{
    if (phase != PEP_SET || value == nullptr)
        return true;
    XParam* temp = qx::FindAppParam(qx::AppId::Temp);
    if (temp == nullptr)
        return true;
    XParam* units = qx::FindAppParam(qx::AppId::TempUnits);
    // Without a units parameter the number is taken as Celsius.
    const bool fahrenheit = units != nullptr && units->GetValue() == 0.0;
    // Inverse of FahrenheitRead: 68 is stored as (68 - 32) / 1.8 = 20.
    temp->SetValue(fahrenheit ? (*value - 32.0) / 1.8 : *value, true);
    return true;
}

} // namespace

// These records are filled by position: text first, edit hook third, read hook sixth. The nullptr
// and 0 entries hold places and cannot be dropped from the middle.
const ParamHooks kHooksSuspendLinking = {nullptr, 0, SuspendLinking};
const ParamHooks kHooksWindowSwitch = {nullptr, 0, WindowSwitch};
const ParamHooks kHooksLinkWindow = {nullptr, 0, LinkWindow};
const ParamHooks kHooksConnectionLost = {nullptr, 0, ConnectionLost};
const ParamHooks kHooksPresetWithName = {PresetWithNameText};
// Both views share TempViewWrite and differ only in how they read, so the units parameter, not the
// view, decides how an entry is converted.
const ParamHooks kHooksTempFahrenheitView = {OneDecimalText, 0, TempViewWrite, 0, nullptr, FahrenheitRead};
const ParamHooks kHooksTempCelsiusView = {OneDecimalText, 0, TempViewWrite, 0, nullptr, CelsiusRead};
const ParamHooks kHooksUiLock = {nullptr, 0, nullptr, 0, nullptr, UiLockRead};
const ParamHooks kHooksPresetLock = {nullptr, 0, nullptr, 0, nullptr, PresetLockRead};
const ParamHooks kHooksLoadingIndicator = {nullptr, 0, nullptr, 0, nullptr, LoadingRead};
const ParamHooks kHooksCurrentPreset = {PresetNumberText, 0, PresetChange};
const ParamHooks kHooksMasterSlaveNames = {MasterSlaveText};
const ParamHooks kHooksEditMode = {nullptr, 0, EditModeChange};
const ParamHooks kHooksTempText = {OneDecimalText};
const ParamHooks kHooksTempUnitNames = {TempUnitText};
const ParamHooks kHooksDelayUnitNames = {DelayUnitText};
const ParamHooks kHooksThresholdUnitNames = {ThresholdUnitText};
const ParamHooks kHooksInputModeNames = {InputModeText};
const ParamHooks kHooksConfiguration = {ConfigurationText, 0, ConfigurationChange};

} // namespace qx
