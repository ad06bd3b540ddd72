/*
 * Builds the link window of one input block and keeps its two tables and the owner's link flag in
 * step with the parameters' link bits. A click in either table makes its model change the flags
 * and then refresh the other table. The window also watches the current configuration and the
 * global edit mode; when either really changes, the block's links may be cleared before both
 * tables are refreshed.
 */
#include "windows/frontpanel/InputParameterLinkWindow.h"

#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/linking/LinkRules.h"
#include "params/linking/LinkingHost.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/frontpanel/CompareModeText.h"
#include "windows/frontpanel/FrontPanelIds.h"
#include "windows/frontpanel/RegionFlags.h"

namespace fp = qx::fp;

namespace {
constexpr int32_t kLinkingKey = 0x6C6E6B73; // 'lnks'

const ParamDesc kLinkFlagTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {qx::InputLinkId::linkOn, "linkOn", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// A missing parameter reads as -1.0, so it compares equal on each check and does not count as a
// change.
double ValueOf(XParam* p) { return p != nullptr ? p->GetValue() : -1.0; }
} // namespace

const char* InputParameterLinkWindow::GroupName(int mode)
{
    // Any mode other than 0 and 1 falls to delay. WindowSwitchId uses the same mapping, so flag
    // group and window switch belong to the same block.
    switch (mode)
    {
    case kParametricEq: return "InputLinkPEQ";
    case kGraphicEq: return "InputLinkGEQ";
    default: return "InputLinkDelay";
    }
}

int32_t InputParameterLinkWindow::WindowSwitchId(int mode)
{
    switch (mode)
    {
    case kParametricEq: return qx::AppId::WndLinkInputPEQ;
    case kGraphicEq: return qx::AppId::WndLinkInputGEQ;
    default: return qx::AppId::WndLinkInputDelay;
    }
}

// The mode doubles as the region index of both models: mode 1 lists region 1.
InputParameterLinkWindow::InputParameterLinkWindow(int windowMode)
    : SubWindow(kTitle, "INPUTPARAMETERLINKWINDOW\\BasicWindowBg.png"), mode(windowMode), regionModel(windowMode),
      parameterModel(windowMode)
{
    params = std::make_unique<XParamGroup>(GroupName(mode));
    params->AddParams(kLinkFlagTable, GroupName(mode));
    // The table must have been added to the group before its flag can be looked up. The model
    // keeps a plain pointer into the group, which is declared before the model and so outlives it.
    regionModel.SetOwnerLinkFlag(params->FindParam(qx::InputLinkId::linkOn));
    // The clicked model refreshes itself, so each callback only has to refresh the other table.
    regionModel.onFlagsChanged = [this] { parameterModel.Refresh(); };
    parameterModel.onFlagsChanged = [this] { regionModel.Refresh(); };

    if (XParam* shown = qx::FindAppParam(WindowSwitchId(mode)))
        SetWindowParam(shown);

    for (XParam* p : {qx::FindPresetParam(qx::PresetId::CurrentConfig), qx::FindAppParam(qx::AppId::globalEditMode)})
        if (p != nullptr)
        {
            p->AddWatcher(this, kLinkingKey, false);
            watched.push_back(p);
        }
    // These starting values are the baseline that LinkingMayHaveChanged compares against, so a
    // notification without a new value has no effect.
    lastConfig = ValueOf(qx::FindPresetParam(qx::PresetId::CurrentConfig));
    lastEditMode = ValueOf(qx::FindAppParam(qx::AppId::globalEditMode));
}

// Clearing the shared flag makes a call still queued by ParamChanged return without touching the
// window.
InputParameterLinkWindow::~InputParameterLinkWindow()
{
    *alive = false;
    XParam::RemoveWatcherEverywhere(this);
    // The tables hold plain pointers to the models and are detached while the models still exist.
    if (regionTable)
        regionTable->setModel(nullptr);
    if (parametersTable)
        parametersTable->setModel(nullptr);
}

void InputParameterLinkWindow::SetOwnerLinkFlag(XParam* flag)
{
    // Passing null goes back to the window's own flag.
    regionModel.SetOwnerLinkFlag(flag != nullptr ? flag : params->FindParam(qx::InputLinkId::linkOn));
    // The new flag takes the region's present state at once instead of waiting for the next
    // refresh.
    InputChannelRegionsModel::SetFlagParam(OwnerLinkFlag(), fp::AllCarry(fp::RegionAt(mode), fp::kInputLinkFlag));
}

void InputParameterLinkWindow::Build()
{
    XView* content = Content();
    const int ox = Background()->getX();
    const int oy = Background()->getY();

    // Header and one row.
    regionTable = std::make_unique<juce::TableListBox>("RegionsTable", &regionModel);
    fp::StyleTable(*regionTable, 0);
    fp::AddFixedColumn(*regionTable, "Link", fp::kLinkColumn, 27, 25, 27);
    fp::AddColumn(*regionTable, "Name", fp::kNameColumn, 320, 30);
    regionTable->setBounds(ox + 25, oy + 22 + 1, 400, 25);
    regionModel.SetTable(regionTable.get());
    content->addAndMakeVisible(*regionTable);

    parametersTable = std::make_unique<juce::TableListBox>("RegionsTable", &parameterModel);
    fp::StyleTable(*parametersTable, 0);
    fp::AddFixedColumn(*parametersTable, "Link", fp::kLinkColumn, 27, 25, 27);
    fp::AddColumn(*parametersTable, "Name", fp::kNameColumn, 100, 30);
    parametersTable->setBounds(ox + 25, oy + 88, 400, 300);
    parameterModel.SetTable(parametersTable.get());
    content->addAndMakeVisible(*parametersTable);

    fp::AddCompareModeText(*content, content->getWidth() - 1, content->getHeight() - 1);
    RefreshTables();
}

void InputParameterLinkWindow::RefreshTables()
{
    // Refreshing the region row also updates the owner's flag, through the model's cell refresh.
    regionModel.Refresh();
    parameterModel.Refresh();
    if (!regionTable) // not built yet: the owner's flag still follows the region
        InputChannelRegionsModel::SetFlagParam(OwnerLinkFlag(), fp::AllCarry(fp::RegionAt(mode), fp::kInputLinkFlag));
}

void InputParameterLinkWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key == kLinkingKey && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        // A notification may arrive on another thread, but components belong to the message
        // thread, so the work is posted there.
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            // The window may be gone when the posted call runs. The weak pointer is captured by
            // value and tested before the window pointer is used.
            std::weak_ptr<bool> living = alive;
            juce::MessageManager::callAsync([this, living] {
                if (auto a = living.lock(); a && *a)
                    LinkingMayHaveChanged();
            });
            return;
        }
        LinkingMayHaveChanged();
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

void InputParameterLinkWindow::LinkingMayHaveChanged()
{
    const double config = ValueOf(qx::FindPresetParam(qx::PresetId::CurrentConfig));
    const double editMode = ValueOf(qx::FindAppParam(qx::AppId::globalEditMode));
    // Both values are stored before the early return, so one change is handled once: going from 1
    // to 2, the first call sees 2 against 1, a repeated one sees 2 against 2 and stops.
    const bool changed = config != lastConfig || editMode != lastEditMode;
    lastConfig = config;
    lastEditMode = editMode;
    if (!changed)
        return;
    // With unlinked inputs the new configuration or edit mode starts with the block's links off.
    // While a preset loads, the link bits are left as they are.
    if (!InputsLinked() && !qx::GetLinkingHost().IsPresetLoading())
        InputChannelRegionsModel::LinkRegion(fp::RegionAt(mode), OwnerLinkFlag(), false);
    RefreshTables();
}
