/*
 * Decides by membership in the live parameter groups whether an edit is recorded, and from two
 * lock parameters whether a list of parameters may change now. The two functions have the
 * signatures EditRecorder takes through SetRecordable and SetLockCheck. Neither keeps state: each
 * call looks the groups and locks up again.
 */
#include "params/history/EditedState.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"

namespace qx {
namespace {
bool Holds(XParamGroup* group, XParam* param)
{
    // An id alone does not identify a parameter, as another group can use the same one; the
    // pointer found under it must be param itself.
    return group != nullptr && param->GetId() >= 0 && group->FindParam(param->GetId()) == param;
}

const int32_t kUnitSettings[] = {
    AppId::globalEditMode,  AppId::enableChannelLinking, AppId::globalLockCode, AppId::globalVuMode,
    AppId::RS232OrContacts, AppId::MasterSlaveMode,      AppId::MSChanConfig,   AppId::Contact1Preset,
    AppId::Contact2Preset,  AppId::Contact3Preset,       AppId::Contact4Preset, AppId::Contact5Preset,
    AppId::Contact6Preset,  AppId::Contact7Preset,       AppId::Contact8Preset,
};
} // namespace

bool IsRecordedEdit(XParam* param)
{
    if (param == nullptr)
        return false;
    GlobalParamGroups* globals = GlobalParamGroups::Current();
    if (globals != nullptr)
    {
        // Preset parameters and the listed unit settings are decided before the transient test
        // below, so that flag matters for channel parameters only.
        if (Holds(&globals->Preset(), param))
            return param->GetId() != PresetId::CurrentSessionName;
        for (int32_t id : kUnitSettings)
            if (globals->App().FindParam(id) == param)
                return true;
    }
    if ((param->GetFlags() & PF_TRANSIENT) != 0)
        return false;
    for (int i = 0; i < GetInputChannelCount(); ++i)
        if (Holds(GetInputChannel(i), param))
            return true;
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        if (Holds(GetOutputChannel(i), param))
            return true;
    return false;
}

XString EditLockReason(const XList<XParam*>& params)
{
    XParam* presetLock = FindAppParam(AppId::currentPresetLockMode);
    if (presetLock != nullptr && presetLock->GetValue() >= 0.5)
        return "The current preset is locked.";
    // Reads 0 while the unit's compare memory is shown.
    XParam* compareLock = FindAppParam(AppId::lockUIForEditCompare);
    // Unlike the preset lock, which refuses whatever the list holds, this one needs at least one
    // non-transient parameter with a non-negative id.
    if (compareLock != nullptr && compareLock->GetValue() < 0.5)
        for (XParam* p : params)
            if (p != nullptr && p->GetId() >= 0 && (p->GetFlags() & PF_TRANSIENT) == 0)
                return "Editing is locked while the compare settings are shown.";
    return XString();
}
} // namespace qx
