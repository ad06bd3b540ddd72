#pragma once
// The "Input Delay" window: the delays of inputs A and B as loudspeakers on a ruler in the
// chosen unit, with a spin box per unit, the temperature and the link indicators.

#include "windows/base/SubWindow.h"

#include <memory>

class DelayWindowParams;
class QX1DelayGraph;
class UnitSpinBoxes;
class XButton;
class XPict;
class XSlider;

class InputDelayWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Delay";
    InputDelayWindow();
    ~InputDelayWindow() override;

    DelayWindowParams& Params() const { return *params; }
    QX1DelayGraph* Ruler() const { return ruler; }
    XSlider* Slider(int input) const { return input >= 0 && input < 2 ? sliders[input] : nullptr; }
    UnitSpinBoxes* SpinBoxes(int input) const { return input >= 0 && input < 2 ? spinBoxes[input] : nullptr; }
    XButton* LinkButton() const { return linkButton; }
    XButton* UnlinkButton() const { return unlinkButton; }
    XPict* InputsLinkedPicture() const { return inputsLinked; }
    /** The delay block's link flag ("InputDelay\\delayLinkFlag"), set by the input linking
        window of the delay block; with the inputs' link it decides the link indicators. */
    XParam* LinkFlag() const { return linkFlag; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void UpdateLinkState();

    std::unique_ptr<DelayWindowParams> params;
    XParam* units = nullptr;
    XParam* inputsLinkedFlag = nullptr;
    XParam* linkFlag = nullptr;
    XParam* linkState = nullptr;
    QX1DelayGraph* ruler = nullptr;
    XSlider* sliders[2] = {};
    UnitSpinBoxes* spinBoxes[2] = {};
    XButton* linkButton = nullptr;
    XButton* unlinkButton = nullptr;
    XPict* inputsLinked = nullptr;
};
