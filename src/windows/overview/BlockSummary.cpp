/*
 * Makes the small display pieces of an overview block and places them in it. The graph, lamp and
 * meter are set to ignore the mouse and so leave clicks to the block behind them, which is what
 * opens its window. The colour functions pass the question on to the output and input EQ windows,
 * so the overview and those windows agree.
 */
#include "windows/overview/BlockSummary.h"

#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowWidgets.h"
#include "windows/front/XLEDMeter.h"
#include "windows/graph/XEQView.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/outputeq/ChannelEqWindow.h"

namespace qx::overview {
namespace {
// Leaves a 6 pixel border on each side of a 72 x 48 block: 6 + 60 + 6 = 72 and 6 + 36 + 6 = 48.
const juce::Rectangle<int> kWell{6, 6, 60, 36};
// A summary, not a scale: +-15 dB fills the well.
constexpr double kGraphRange = 18.0;
// In dB, rising. The count 6 is repeated in the meter's constructor call and in SetThresholds, so
// all three change together.
const float kStickThresholds[6] = {-30, -20, -12, -6, -3, 0};
} // namespace

XEQView* AddGraph(XView& block, const XString& name, int bands)
{
    auto* graph = new XEQView(name);
    graph->setBounds(kWell);
    graph->SetBandCount(bands);
    graph->SetBandNumbers(false);
    graph->SetBallRadius(0);
    graph->SetDbRange(kGraphRange);
    graph->SetLineWidth(1);
    graph->setInterceptsMouseClicks(false, false);
    // Keyboard focus stays with the block, whose shortcuts work only while it has it.
    graph->setWantsKeyboardFocus(false);
    block.AddChildView(graph);
    return graph;
}

XButton* AddLamp(XView& block, const XString& name, XParam* param, int32_t litValue, int x, int y)
{
    XButton* lamp = qx::win::AddImageButton(block, name, "block\\blockMeterLedDim.png", "block\\blockMeterLedGreen.png",
                                            param, x, y);
    // The lamp compares values instead of testing for on: with litValue 0 it is lit while the
    // parameter is 0, which suits a bypass switch.
    lamp->SetMatchValue(litValue);
    lamp->setInterceptsMouseClicks(false, false);
    lamp->setWantsKeyboardFocus(false);
    return lamp;
}

XLEDMeter* AddMeterStick(XView& block, const XString& name, juce::Rectangle<int> frame, XParam* level)
{
    // The meter takes its frame as edges, not as a size: a frame at x 10 with width 4 is passed as
    // left 10 and right 14.
    auto* meter = new XLEDMeter({frame.getX(), frame.getY(), frame.getRight(), frame.getBottom()}, 6,
                                qx::win::Image("block\\blockMeterLedDim.png"),
                                qx::win::Image("block\\blockMeterLedGreen.png"), level, 1);
    meter->setName(juce::String(name));
    meter->SetThresholds(kStickThresholds, 6);
    meter->setInterceptsMouseClicks(false, false);
    block.AddChildView(meter);
    return meter;
}

XText* AddValueText(XView& block, const XString& name, juce::Rectangle<int> frame, XParam* param, const XString& label)
{
    return qx::win::AddText(block, name, frame, "mini", qx::win::Colour("windowText", juce::Colours::white),
                            X_JUSTIFY_CENTER, param, label);
}

// The colour index is asked for on every call, so a caller that keeps the result has to ask again
// after the output's colour changes.
XRGB OutputColour(int output) { return ChannelEqWindow::OutputColour(ChannelEqWindow::ColourIndex(output)); }

XRGB InputColour(int input) { return InputPEQWindow::InputColour(input); }
} // namespace qx::overview
