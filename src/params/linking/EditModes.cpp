/*
 * Keeps the two user-initiated flags, asks for confirmation where they are set, and carries out
 * the switch to Standard-Edit. The window sets a flag, the confirmation reads it without clearing
 * it, and EnterStandardEdit later consumes the edit-mode one.
 */
#include "params/linking/EditModes.h"

#include "params/ParamHost.h"
#include "params/XParamGroup.h"
#include "params/linking/ConfigurationTables.h"
#include "params/linking/GroupCopy.h"
#include "params/linking/LinkRules.h"
#include "params/linking/LinkingHost.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"

#include <atomic>

namespace qx {
namespace {

std::atomic<bool> g_configByUser{false};
std::atomic<bool> g_editModeByUser{false};

constexpr int32_t kFirstLinkCopyId = 2;
constexpr int32_t kLastLinkCopyId = 51;

// A missing parameter counts as configuration 0.
int CurrentConfig()
{
    XParam* config = qx::FindPresetParam(qx::PresetId::CurrentConfig);
    return config != nullptr ? static_cast<int>(config->GetValue()) : 0;
}

} // namespace

void SetConfigChangeByUser(bool on) { g_configByUser.store(on); }
bool IsConfigChangeByUser() { return g_configByUser.load(); }
void SetEditModeChangeByUser(bool on) { g_editModeByUser.store(on); }
bool IsEditModeChangeByUser() { return g_editModeByUser.load(); }

bool ConfirmConfigurationChange(int32_t newConfig)
{
    // Any answer other than yes refuses the change before the application host is asked.
    if (IsConfigChangeByUser() && GetLinkingHost().AskConfirmation(kConfigurationChangeDialog) != kDialogYes)
        return false;
    return GetParamHost().ConfirmConfigurationChange(newConfig);
}

bool ConfirmEditModeChange()
{
    if (IsEditModeChangeByUser() && CurrentConfig() != kFreeConfiguration &&
        GetLinkingHost().AskConfirmation(kEditModeChangeDialog) != kDialogYes)
        return false;
    return GetParamTablesHost().ConfirmEditModeChange(0);
}

bool EnterStandardEdit()
{
    // Test and clear are one atomic step, so one request by the user leads to one run.
    if (!g_editModeByUser.exchange(false))
        return false;

    // Copying with linking on would let each write run back into the channel being copied
    // from (a threshold edit resets the partner's amplifier row, for example).
    LinkingSuspension suspended;

    ChannelInput* inputA = FindInputChannel("InputA");
    ChannelInput* inputB = FindInputChannel("InputB");
    if (inputA != nullptr && inputB != nullptr)
        CopyGroupValues(*inputA, *inputB, [](XParam*, int32_t) { return true; });

    const int config = CurrentConfig();
    for (int i = 1; i <= kConfigurationOutputs; ++i)
        if (const ConfigurationOutput* row = FindConfigurationOutput(config, i - 1))
            if (XParam* source = FindOutputParam(i, OutputId::source))
                source->SetValue(row->source, true);

    for (int i = 1; i <= kConfigurationOutputs; ++i)
    {
        XParam* linked = FindOutputParam(i, OutputId::linkedChannel);
        const int j = linked != nullptr ? static_cast<int>(linked->GetValue()) : 0;
        // A pair is listed on both sides, so it is handled from its lower number: with outputs 1
        // and 4 linked, i = 1 copies 1 to 4 and i = 4 is skipped. Output 0 means no partner.
        if (j == 0 || i >= j)
            continue;
        ChannelOutput* from = FindOutputByNumber(i);
        ChannelOutput* to = FindOutputByNumber(j);
        if (from == nullptr || to == nullptr)
            continue;
        // linkedChannel must stay out of the copy: output 1 holds 4, and output 4 would end up
        // naming itself as partner. Leaving out the mute lets the two outputs keep separate mute
        // states.
        CopyGroupValues(*from, *to, [](XParam*, int32_t id) {
            return id >= kFirstLinkCopyId && id <= kLastLinkCopyId && id != kOutLinkedChannelId && id != kOutMuteId;
        });
        GetLinkingHost().PostFrontPanelRefresh();
    }
    return true;
}

} // namespace qx
