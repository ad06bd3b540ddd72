#pragma once
// The "Crossover" window: the six outputs' crossover responses drawn over each other in the
// outputs' colours, and below them a panel per output.

#include "windows/base/SubWindow.h"

#include <memory>

class CrossoverParams;
class XButton;
class XEQView;
class XEQViewBg;
class XComboBox;
class XOverPanel;

class CrossOverWindow : public SubWindow
{
public:
    static constexpr const char* kTitle = "Crossover";
    static constexpr int kOutputs = 6;
    /** The graphs' dB range before the range button was first pressed, and its two settings. */
    static constexpr double kInitialDbRange = 24.0;
    static constexpr double kWideDbRange = 25.5;
    static constexpr double kNarrowDbRange = 12.75;

    CrossOverWindow();
    ~CrossOverWindow() override;

    CrossoverParams& Params() const { return *params; }
    XOverPanel* Panel(int output) const { return output >= 0 && output < kOutputs ? panels[output] : nullptr; }
    XButton* DbRangeButton() const { return rangeButton; }
    XComboBox* UnitsDropDown() const { return unitsDropDown; }
    /** Output (0 ... 5)'s crossover graph; null before the first showing. */
    XEQView* Graph(int output) const { return output >= 0 && output < kOutputs ? graphs[output] : nullptr; }
    XEQViewBg* GraphBackground() const { return graphBg; }
    /** The dB range the graphs are drawn with. */
    double DbRange() const { return dbRange; }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void ToggleDbRange();
    /** Each graph's curve in its output's colour (GUI thread). */
    void ApplyColours();
    void BuildGraphs(XView& parent);

    std::unique_ptr<CrossoverParams> params;
    XParam* units = nullptr;
    XParam* rangeParam = nullptr;
    XParam* config = nullptr;
    XParam* colours[kOutputs] = {};
    XEQView* graphs[kOutputs] = {};
    XEQViewBg* graphBg = nullptr;
    XOverPanel* panels[kOutputs] = {};
    XButton* rangeButton = nullptr;
    XComboBox* unitsDropDown = nullptr;
    bool wideNext = true;
    double dbRange = kInitialDbRange;
};
