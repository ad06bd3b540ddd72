#pragma once
// One output's row in the frequency response window: the graph of everything that reaches the
// output (the parametric and graphic equalisers of the inputs routed to it, its crossover
// high-pass and low-pass, its own five bands, raised or lowered by its gain), and the output's
// gain fader and field, mute, name, level meter and the dB range button shared by all rows.
//
// The graph only shows. Its 89 bands: 0-9 input A's high-pass and parametric bands, 10-19
// input B's, 20-50 input A's graphic bands, 51-81 input B's, 82 and 83 the crossover high-pass
// and low-pass, 84-88 the output's own bands. Every on switch is bypass-like (0 = on). The
// bands of an input not routed to the output are bound to the window's "band off" constant.

#include "gui/XView.h"

#include <array>
#include <memory>

class FocusSlider;
class FreqRespParams;
class XButton;
class XEQView;
class XEQViewBg;
class XQX1FrontPanelLEDMeter;
class XText;
class XTextEditView;

class FreqPanel : public XView
{
public:
    static constexpr int kWidth = 787;
    static constexpr int kHeight = 94;
    static constexpr int kBands = 89;
    static constexpr int kCrossoverHighPass = 82;
    static constexpr int kCrossoverLowPass = 83;
    static constexpr int kFirstOutputBand = 84;
    static constexpr double kInitialDbRange = 24.0;
    static constexpr double kWideDbRange = 25.5;
    static constexpr double kNarrowDbRange = 12.75;

    /** The graphs of all rows, by output; a row enters its own and walks the others. */
    using GraphTable = std::array<XEQView*, 6>;

    /** output: 0 ... 5. */
    FreqPanel(int output, FreqRespParams& params, GraphTable& graphs);
    ~FreqPanel() override;

    /** Graph band of parametric band k (0..9) or graphic band l (0..30) of input j. */
    static constexpr int ParametricBand(int input, int k) { return 10 * input + k; }
    static constexpr int GraphicBand(int input, int l) { return 20 + 31 * input + l; }
    /** Whether input j feeds an output whose "source" is this value (0 = A, 1 = B, 2 = both);
        any other value feeds none. */
    static bool IsRouted(double source, int input);

    /** Binds the on switches of the input bands for a "source" value: the bands of a routed
        input to their band states, which also follow the input's section bypass, the others
        to the "band off" constant. */
    void BindInputs(double source);

    int Output() const { return output; }
    XEQView* Graph() const { return graph; }
    XEQViewBg* GraphBackground() const { return graphBg; }
    FocusSlider* GainFader() const { return fader; }
    XTextEditView* GainField() const { return gainField; }
    XButton* Mute() const { return mute; }
    XText* NameText() const { return name; }
    XQX1FrontPanelLEDMeter* Meter() const { return meter; }
    XButton* RangeButton() const { return rangeButton; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void BuildGraph();
    void Watch(XParam* param, int32_t key);
    void Changed(XParam* param, int32_t key);
    void ApplyRange();
    void MarkAllGraphsDirty();

    int output;
    FreqRespParams& params;
    GraphTable& graphs;
    XEQView* graph = nullptr;
    XEQViewBg* graphBg = nullptr;
    FocusSlider* fader = nullptr;
    XTextEditView* gainField = nullptr;
    XButton* mute = nullptr;
    XText* name = nullptr;
    XQX1FrontPanelLEDMeter* meter = nullptr;
    XButton* rangeButton = nullptr;
    XList<XParam*> watched;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
