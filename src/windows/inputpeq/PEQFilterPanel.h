#pragma once
// One band's controls below the input parametric EQ graph (74 x 163): the band header that
// selects the band, TYPE, GAIN (shelf and peaking types), SLOPE (shelf and pass types), FREQ,
// RESP / Q (peaking; and pass types at "12 dB/oct", in the gain's place) and BYPASS.

#include "windows/base/EqBandPanel.h"

class InputPEQParams;
class XParamGroup;

class PEQFilterPanel : public EqBandPanel
{
public:
    static constexpr int kWidth = 74;
    static constexpr int kHeight = 163;

    /** input: 0 = A, 1 = B; band: 0 (high-pass) ... 9. */
    PEQFilterPanel(int input, int band, XParamGroup& inputGroup, InputPEQParams& local);

    int Input() const { return input; }

protected:
    XText* Caption(const char* text, int row) override;
    SpinBox* Spin(const char* name, XParam* param, int row) override;
    XComboBox* Drop(const char* name, XParam* param, int row) override;

private:
    int input;
};
