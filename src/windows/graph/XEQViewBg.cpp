/*
 * Draws the frequency grid behind an EQ graph and the labels under it. Lines and labels take their
 * x from the same logarithmic mapping, worked out from the current width at each paint, so they
 * stay aligned after a resize.
 */
#include "windows/graph/XEQViewBg.h"

#include "gui/XFont.h"

#include <cmath>

XEQViewBg::XEQViewBg(juce::Rectangle<int> area, const XString& name) : XView(name), graphHeight(area.getHeight())
{
    SetTransparent(true);
    setInterceptsMouseClicks(false, false);
    setBounds(area.withHeight(area.getHeight() + kLabelGap + kLabelStrip));
}

int XEQViewBg::FrequencyX(double hz) const
{
    // log2(hz / 10) - 1 equals log2(hz / 20), so 20 Hz lands at x = 2 and 20 kHz at width - 2; at
    // width 738, 1 kHz lands at 418. hz must be above zero.
    return int(std::lround((std::log2(hz / 10.0) - 1.0) * (getWidth() - 4) / std::log2(20000.0 / 20.0) + 2.0));
}

XList<int> XEQViewBg::GridFrequencies() const
{
    XList<int> out;
    for (int f = 20; f <= 20000;)
    {
        if (FrequencyX(f) >= getWidth())
            break;
        out.push_back(f);
        // The step grows with the decade: 90 goes to 100, then 200; 20000 goes to 30000, which
        // ends the loop.
        f += f < 100 ? 10 : f < 1000 ? 100 : f < 10000 ? 1000 : 10000;
    }
    return out;
}

XString XEQViewBg::LabelFor(int hz)
{
    const XString text = hz < 1000 ? std::to_string(hz) : std::to_string(hz / 1000) + "k";
    return text[0] == '1' || text[0] == '2' || text[0] == '5' ? text : XString();
}

void XEQViewBg::paint(juce::Graphics& g)
{
    const auto freqs = GridFrequencies();
    for (int f : freqs)
    {
        const bool decade = f == 100 || f == 1000 || f == 10000;
        g.setColour(decade ? juce::Colour(140, 140, 140) : juce::Colour(100, 100, 100).withAlpha(juce::uint8(80)));
        g.fillRect(FrequencyX(f), 2, 1, std::max(graphHeight - 2, 0));
    }
    g.setColour(juce::Colour(230, 230, 230));
    static const XFont labelFont("arial", 9);
    g.setFont(labelFont.Font());
    const int top = graphHeight + kLabelGap;
    constexpr int kLabelWidth = 30;
    for (int f : freqs)
    {
        const XString text = LabelFor(f);
        if (text.empty())
            continue;
        // Keeps the end labels whole: 20 Hz at x = 2 would start at -13 and starts at 0 instead.
        const int x = std::clamp(FrequencyX(f) - kLabelWidth / 2, 0, std::max(getWidth() - kLabelWidth, 0));
        g.drawText(juce::String(text), x, top, kLabelWidth, kLabelStrip, juce::Justification::centred, false);
    }
}
