#pragma once
// The "Output Parametric Eq" window: the five parametric bands of one output at a time. A tab
// per output (in the output's colour, captioned with its name) selects the output; the one
// graph is bound to the selected output's bands and the selected output's band panels show.

#include "windows/base/SubWindow.h"
#include "windows/outputeq/OutputEqParams.h"

#include <memory>

class ChannelPanel;
class CompareModeText;
class QX1EQView;
class TabButton;
class XButton;
class XEQViewBg;
class XParamGroup;

namespace detail {
/** Holds the window's parameters; a base listed before SubWindow, so that they outlive the
    window's views, which watch them. */
struct OutputEqParamsHolder
{
    std::unique_ptr<OutputEqParams> local;
};
} // namespace detail

class ChannelEqWindow : private detail::OutputEqParamsHolder, public SubWindow
{
public:
    static constexpr const char* kTitle = "Output Parametric Eq";
    static constexpr int kOutputs = OutputEqParams::kOutputs;
    static constexpr int kBands = OutputEqParams::kBands;
    static constexpr double kWideRange = 25.5;
    static constexpr double kNarrowRange = 12.75;
    static constexpr int kBallRadius = 4;

    ChannelEqWindow();
    ~ChannelEqWindow() override;

    // Parts of the built window (null before the first showing).
    OutputEqParams* Params() const { return local.get(); }
    QX1EQView* Graph() const { return graph; }
    XEQViewBg* GraphBackground() const { return graphBg; }
    ChannelPanel* Channel(int output) const;
    TabButton* Tab(int output) const;
    XPict* TabBar() const { return tabBar; }
    XButton* RangeButton() const { return rangeButton; }
    XButton* EqOnButton(int output) const;
    XButton* FlatButton() const { return flatButton; }
    CompareModeText* CompareText(int index) const;

    /** The colour index (0..5) an output has chosen ("preset\ColorChan<n>"). */
    static int ColourIndex(int output);
    /** The colour of a colour index ("outputColor1" ... of the colour dictionary). */
    static XRGB OutputColour(int colourIndex);

    /** "EQ Flat": when any gain of the selected output is set, asks, and on "Yes" sets the
        five gains to 0 dB. Runs the question modally: call it from the event loop. */
    void FlattenSelectedOutput();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void Watch(XParam* param, int32_t key);
    int SelectedOutput() const;
    bool IsEqOn(int output) const;
    /** Binds the graph to the selected output and applies its colours and EQ switch. */
    void SelectOutput();
    void ApplyStyles();
    void ApplyFocus(int output);
    void ApplyRange();
    void RefreshTabs();
    void ApplyTypeRules(int output, int band);

    XParamGroup* outputs[kOutputs] = {};
    QX1EQView* graph = nullptr;
    ChannelPanel* channels[kOutputs] = {};
    TabButton* tabs[kOutputs] = {};
    XButton* eqOn[kOutputs] = {};
    XEQViewBg* graphBg = nullptr;
    XPict* tabBar = nullptr;
    XButton* rangeButton = nullptr;
    XButton* flatButton = nullptr;
    CompareModeText* compareTexts[3] = {};
    XParam* presetLock = nullptr;
    XParam* currentConfig = nullptr;
    XParam* colours[kOutputs] = {};
    XList<XParam*> watchedParams;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
