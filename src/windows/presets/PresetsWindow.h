#pragma once
// The "Presets" window: the unit's 80 preset memories as the preset list holds them, with
// location, name and configuration, and switches that lock a preset or hide it on the unit's
// front panel.

#include "windows/base/SubWindow.h"
#include "windows/presets/PresetsModel.h"

#include <memory>

class PresetsWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Presets";
    static constexpr int32_t kCurrentPresetKey = 0x63725072; // 'crPr'

    PresetsWindow();
    ~PresetsWindow() override;

    juce::TableListBox& Table() { return *table; }
    PresetsModel& Model() { return model; }

    /** The table shows the preset list again (information, flags or a store arrived). */
    void Refresh();
    /** The link went away: every preset back to "---", configuration -1, flags 0. */
    void ClearList();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    PresetsModel model;
    std::unique_ptr<juce::TableListBox> table;
    XParam* currentPreset = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
