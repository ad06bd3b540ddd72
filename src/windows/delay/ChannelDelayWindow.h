#pragma once
// The "Output Delay" window: the six output delays as loudspeakers in the outputs' colours on
// a ruler in the chosen unit, a panel per output, the temperature and the linked outputs.

#include "windows/base/SubWindow.h"

#include <memory>

class DelayPanel;
class DelayWindowParams;
class LinkedOutputsView;
class QX1DelayGraph;
class XButton;
class XSlider;

class ChannelDelayWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Output Delay";
    static constexpr int kOutputs = 6;
    ChannelDelayWindow();
    ~ChannelDelayWindow() override;

    DelayWindowParams& Params() const { return *params; }
    QX1DelayGraph* Ruler() const { return ruler; }
    XSlider* Slider(int output) const { return output >= 0 && output < kOutputs ? sliders[output] : nullptr; }
    DelayPanel* Panel(int output) const { return output >= 0 && output < kOutputs ? panels[output] : nullptr; }
    XButton* ConnectLinkedBox() const { return connectBox; }
    LinkedOutputsView* LinkedView() const { return linkedView; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    /** Each output's speaker in its colour (GUI thread). */
    void ApplyColours();

    std::unique_ptr<DelayWindowParams> params;
    XParam* units = nullptr;
    XParam* config = nullptr;
    XParam* colours[kOutputs] = {};
    QX1DelayGraph* ruler = nullptr;
    XSlider* sliders[kOutputs] = {};
    DelayPanel* panels[kOutputs] = {};
    XButton* connectBox = nullptr;
    LinkedOutputsView* linkedView = nullptr;
};
