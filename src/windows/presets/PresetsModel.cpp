/*
 * Answers the table's questions about text and switch states straight from PresetsManager and
 * keeps no copy that could go stale. A switch click goes the other way: the new flags are worked
 * out from the stored ones and sent off for the preset, then the rows are read again.
 */
#include "windows/presets/PresetsModel.h"

#include "device/presets/PresetsManager.h"
#include "params/XParam.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/WindowLink.h"
#include "windows/frontpanel/FPModel.h"

int PresetsModel::getNumRows() { return PresetsManager::instance().count(); }

juce::String PresetsModel::DisplayName(const XString& name)
{
    juce::String shown;
    for (size_t i = 0; i < name.size() && shown.length() < 32; ++i)
    {
        // As a signed char, a byte above 0x7F would be negative and fall under the control
        // character test.
        const auto c = static_cast<unsigned char>(name[i]);
        shown += (c < 0x20 || c == 0x7F) ? juce::juce_wchar(' ') : juce::juce_wchar(c);
    }
    return shown;
}

juce::String PresetsModel::CellText(int row, int column)
{
    Preset preset;
    if (!PresetsManager::instance().presetAt(row, preset))
        return {};
    switch (column)
    {
    case kLocationColumn: return juce::String(PresetsManager::label(row));
    case kNameColumn: return DisplayName(preset.name);
    case kConfigColumn: return juce::String(PresetsManager::configurationName(preset.config));
    default: return {};
    }
}

void PresetsModel::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected)
{
    if (column != kLocationColumn && column != kNameColumn && column != kConfigColumn)
        return;
    const juce::String text = CellText(row, column);
    if (text.isNotEmpty())
        qx::fp::PaintCellText(g, text, width, height, selected);
}

bool PresetsModel::SwitchState(int row, int column)
{
    Preset preset;
    if (!PresetsManager::instance().presetAt(row, preset))
        return false;
    // The stored flag means hidden, so this switch shows its inverse; Locked shows its flag
    // directly.
    if (column == kVisibleColumn)
        return (preset.flags & PresetsManager::kFlagHidden) == 0;
    if (column == kLockedColumn)
        return (preset.flags & PresetsManager::kFlagLocked) != 0;
    return false;
}

void PresetsModel::SwitchToggled(int row, int column, bool on)
{
    Preset preset;
    if (!PresetsManager::instance().presetAt(row, preset) || (column != kVisibleColumn && column != kLockedColumn))
    {
        // Nothing is stored, and the clicked cell goes back to the state the list gives.
        Refresh();
        return;
    }
    int32_t flags = preset.flags;
    // One bit changes and the others are kept, since the whole flag word is stored.
    if (column == kVisibleColumn)
        flags = on ? (flags & ~PresetsManager::kFlagHidden) : (flags | PresetsManager::kFlagHidden);
    else
        flags = on ? (flags | PresetsManager::kFlagLocked) : (flags & ~PresetsManager::kFlagLocked);
    // Rows count from 0 and presets from 1: row 2 is preset 3.
    const int32_t n = row + 1;
    qx::win::StorePresetFlags(n, flags);
    XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset);
    // The lock of the current preset affects the editor at once; that of another preset doesn't.
    if (current != nullptr && int32_t(current->GetValue()) == n)
        RegionsManager::Instance().ApplyPresetLock();
    if (XParam* lockMode = qx::FindAppParam(qx::AppId::currentPresetLockMode))
        lockMode->Notify(PN_STATE_CHANGED);
    Refresh();
}
