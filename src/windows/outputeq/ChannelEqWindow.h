#pragma once
// The "Output Parametric Eq" window: the five parametric bands of one output at a time. A tab
// per output (in the output's colour, captioned with its name) selects the output; the one
// graph is bound to the selected output's bands and the selected output's band panels show.

#include "windows/base/EqWindow.h"
#include "windows/outputeq/OutputEqParams.h"

class ChannelPanel;
class QX1EQView;
class TabButton;
class XParamGroup;

class ChannelEqWindow : private qx::win::LocalParams<OutputEqParams>, public EqWindow
{
public:
    static constexpr const char* kTitle = "Output Parametric Eq";
    static constexpr int kOutputs = OutputEqParams::kOutputs;
    static constexpr int kBands = OutputEqParams::kBands;
    static constexpr int kBallRadius = 4;

    ChannelEqWindow();
    ~ChannelEqWindow() override;

    // Parts of the built window (null before the first showing).
    OutputEqParams* Params() const { return local.get(); }
    QX1EQView* Graph() const { return graph; }
    ChannelPanel* Channel(int output) const;
    TabButton* Tab(int output) const;

    /** The colour index (0..5) an output has chosen ("preset\ColorChan<n>"). */
    static int ColourIndex(int output);
    /** The colour of a colour index ("outputColor1" ... of the colour dictionary). */
    static XRGB OutputColour(int colourIndex);

    /** "EQ Flat": when any gain of the selected output is set, asks, and on "Yes" sets the
        five gains to 0 dB. Runs the question modally: call it from the event loop. */
    void FlattenSelectedOutput();

protected:
    void Build() override;
    void ApplyStyles() override;
    void WatchedChanged(XParam* param, int32_t key) override;

private:
    int SelectedOutput() const;
    bool IsEqOn(int output) const;
    /** Binds the graph to the selected output and applies its colours and EQ switch. */
    void SelectOutput();
    void ApplyFocus(int output);
    void ApplyRange();
    void RefreshTabs();
    void ApplyTypeRules(int output, int band);

    XParamGroup* outputs[kOutputs] = {};
    QX1EQView* graph = nullptr;
    ChannelPanel* channels[kOutputs] = {};
    TabButton* tabs[kOutputs] = {};
    XParam* currentConfig = nullptr;
    XParam* colours[kOutputs] = {};
};
