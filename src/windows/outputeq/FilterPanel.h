#pragma once
// One output band's controls below the output EQ graph (150 x 153): the band header that
// selects the band, TYPE, GAIN (shelf and peaking types) or RESP / Q (pass types at
// "12 dB/oct"), SLOPE (shelf and pass types) or RESP / Q (peaking), FREQUENCY and BYPASS.

#include "gui/XView.h"

class OutputEqParams;
class SpinBox;
class XButton;
class XComboBox;
class XParamGroup;
class XText;

class FilterPanel : public XView
{
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 153;
    /** Rows below the header: caption above its control. */
    static constexpr int kHeaderHeight = 19;
    static constexpr int kRowPitch = 29;

    /** output: 0..5; band: 0..4. */
    FilterPanel(int output, int band, XParamGroup& outputGroup, OutputEqParams& local);
    ~FilterPanel() override;

    int Output() const { return output; }
    int Band() const { return band; }
    XButton* Header() const { return header; }
    XComboBox* TypeBox() const { return type; }
    SpinBox* GainBox() const { return gain; }
    XComboBox* SlopeBox() const { return slope; }
    SpinBox* FreqBox() const { return freq; }
    SpinBox* QBox() const { return q; }
    SpinBox* PassQBox() const { return passQ; }
    XButton* BypassButton() const { return bypass; }

    /** An edit of one of the band's parameters selects the band. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XText* Caption(const char* text, int row);
    SpinBox* Spin(const char* name, XParam* param, int row);
    XComboBox* Drop(const char* name, XParam* param, int row);

    int output;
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
