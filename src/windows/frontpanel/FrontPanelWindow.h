#pragma once
// The "Front Panel Access" window: which parameters the unit's own front panel may show and
// change, region by region and parameter by parameter, and the locked and hidden flags of the
// unit's current preset.

#include "params/ParamDesc.h"
#include "windows/base/SubWindow.h"
#include "windows/frontpanel/ParametersModel.h"
#include "windows/frontpanel/RegionsModel.h"

#include <memory>

class XParamGroup;
class XText;
class XToggleSwitch;

class FrontPanelWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Front Panel Access";
    static constexpr int32_t kCurrentPresetKey = 0x63725072; // 'crPr'

    FrontPanelWindow();
    ~FrontPanelWindow() override;

    /** The window's own parameters: the preset switches and the title text. */
    XParamGroup& Params() { return *params; }
    XParam* PresetLockedSwitch() const;
    XParam* PresetHiddenSwitch() const;
    XParam* TitleParam() const;
    /** True for the preset switches of the front-panel access window (GUI thread): they are the
        way out of a locked preset, so the preset lock spares them. */
    static bool IsPresetSwitch(const XParam* param);
    int32_t CurrentPreset() const { return currentPreset; }

    juce::TableListBox* RegionsTable() const { return regionsTable.get(); }
    juce::TableListBox* ParametersTable() const { return parametersTable.get(); }
    RegionsModel& Regions() { return regionsModel; }
    ParametersModel& Parameters() { return parametersModel; }
    XToggleSwitch* LockedButton() const { return lockedButton; }
    XToggleSwitch* HiddenButton() const { return hiddenButton; }
    XText* TitleView() const { return titleView; }

    /** The unit reported the flags of preset n ("presetNum", "presetFlags"). */
    void PresetFlagsReported(int32_t presetNum, int32_t flags);
    /** The preset list changed: the switches follow the current preset's stored flags. */
    void PresetListChanged();
    /** Both tables show the flags again. */
    void RefreshTables();

    /** The title text of a preset number ("[U20] name  -  configuration"). */
    static XString FormatTitle(int32_t presetNum);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void CurrentPresetChanged();
    /** The preset switches were edited: the unit's flags of the current preset follow. */
    void PresetSwitchesEdited();
    static bool PresetSwitchHook(XParam* param, double* value, ParamUserWord user, int32_t phase);
    static const char* TitleHook(XParam* param, double value, ParamUserWord user);

    std::unique_ptr<XParamGroup> params;
    XList<XParam*> watched;
    int32_t currentPreset = 1;
    RegionsModel regionsModel;
    ParametersModel parametersModel;
    std::unique_ptr<juce::TableListBox> regionsTable;
    std::unique_ptr<juce::TableListBox> parametersTable;
    XToggleSwitch* lockedButton = nullptr;
    XToggleSwitch* hiddenButton = nullptr;
    XText* titleView = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
