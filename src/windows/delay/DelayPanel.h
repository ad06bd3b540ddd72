#pragma once
// One output's panel in the output delay window: its colour block, name, input assignment,
// the delay's spin boxes (one per unit) and the delay bypass.

#include "gui/XView.h"

class DelayUnitParams;
class UnitSpinBoxes;
class XButton;
class XPict;

class DelayPanel : public XView
{
public:
    static constexpr int kWidth = 136;
    static constexpr int kHeight = 52;

    /** output: 0 ... 5. */
    DelayPanel(int output, DelayUnitParams& delay, XParam* units);
    ~DelayPanel() override;

    int Output() const { return output; }
    XPict* ColourBlock() const { return colourBlock; }
    XPict* Assignment() const { return assignment; }
    UnitSpinBoxes* SpinBoxes() const { return spinBoxes; }
    XButton* Bypass() const { return bypass; }

    /** Shows the colour and the source now. */
    void Update();
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    int output;
    XParam* colour = nullptr;
    XParam* source = nullptr;
    XParam* config = nullptr;
    XPict* colourBlock = nullptr;
    XPict* assignment = nullptr;
    UnitSpinBoxes* spinBoxes = nullptr;
    XButton* bypass = nullptr;
};
