#pragma once
// One output band's controls below the output EQ graph (150 x 153): the band header that
// selects the band, TYPE, GAIN (shelf and peaking types) or RESP / Q (pass types at
// "12 dB/oct"), SLOPE (shelf and pass types) or RESP / Q (peaking), FREQUENCY and BYPASS.

#include "windows/base/EqBandPanel.h"

class OutputEqParams;
class XParamGroup;

class FilterPanel : public EqBandPanel
{
public:
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 153;
    /** Rows below the header: caption above its control. */
    static constexpr int kHeaderHeight = 19;
    static constexpr int kRowPitch = 29;

    /** output: 0..5; band: 0..4. */
    FilterPanel(int output, int band, XParamGroup& outputGroup, OutputEqParams& local);

    int Output() const { return output; }

protected:
    XText* Caption(const char* text, int row) override;
    SpinBox* Spin(const char* name, XParam* param, int row) override;
    XComboBox* Drop(const char* name, XParam* param, int row) override;

private:
    int output;
};
