#pragma once
// One band's controls below the input parametric EQ graph (74 x 163): the band header that
// selects the band, TYPE, GAIN (shelf and peaking types), SLOPE (shelf and pass types), FREQ,
// RESP / Q (peaking; and pass types at "12 dB/oct", in the gain's place) and BYPASS.

#include "gui/XView.h"

class InputPEQParams;
class SpinBox;
class XButton;
class XComboBox;
class XParamGroup;
class XText;

class PEQFilterPanel : public XView
{
public:
    static constexpr int kWidth = 74;
    static constexpr int kHeight = 163;

    /** input: 0 = A, 1 = B; band: 0 (high-pass) ... 9. */
    PEQFilterPanel(int input, int band, XParamGroup& inputGroup, InputPEQParams& local);
    ~PEQFilterPanel() override;

    int Input() const { return input; }
    int Band() const { return band; }
    XButton* Header() const { return header; }
    XComboBox* TypeBox() const { return type; }
    SpinBox* GainBox() const { return gain; }
    XComboBox* SlopeBox() const { return slope; }
    SpinBox* FreqBox() const { return freq; }
    /** The Q field of the peaking type, and the one of the pass types at 12 dB/oct. */
    SpinBox* QBox() const { return q; }
    SpinBox* PassQBox() const { return passQ; }
    XButton* BypassButton() const { return bypass; }

    /** An edit of one of the band's parameters selects the band. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XText* Caption(const char* text, int y);
    SpinBox* Spin(const char* name, XParam* param, int y);
    XComboBox* Drop(const char* name, XParam* param, int y);

    int input;
    int band;
    XParam* focus = nullptr;
    XList<XParam*> bandParams;
    XButton* header = nullptr;
    XComboBox* type = nullptr;
    SpinBox* gain = nullptr;
    XComboBox* slope = nullptr;
    SpinBox* freq = nullptr;
    SpinBox* q = nullptr;
    SpinBox* passQ = nullptr;
    XButton* bypass = nullptr;
};
