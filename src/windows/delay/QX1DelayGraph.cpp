/*
 * Draws a scale whose spacing is worked out on every paint from the unit and temperature
 * parameters. Grid and label distances both pass through UnitToPixels, which goes from the unit to
 * milliseconds and on to pixels, so the two agree. GridLines and Labels store nothing, which is
 * why a changed parameter needs no more than a repaint.
 */
#include "windows/delay/QX1DelayGraph.h"

#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/DelayUnits.h"
#include "windows/base/SkinImages.h"
#include "gui/XFont.h"

#include <cmath>
#include <cstdio>

using namespace qx::delay;

namespace {
const juce::Colour kGridColour(100, 100, 100);
constexpr float kGridAlpha = 80.0f / 255.0f;
const juce::Colour kLabelColour(230, 230, 230);
// A tick closer than this to the next one would fill the ruler; such a scale draws no grid.
constexpr double kMinTickPixels = 2.0;
} // namespace

// A span of zero or less gives a scale of 0 pixels per millisecond, which leaves just the zero
// line and its label. With 400 pixels over 200 ms the scale is 2, so 10 ms lies 20 pixels from
// zeroX.
QX1DelayGraph::QX1DelayGraph(const XString& name, XParam* unitsParam, int zero, int trackLength, double spanMs)
    : XView(name), units(unitsParam), zeroX(zero), pixelsPerMs(spanMs > 0.0 ? trackLength / spanMs : 0.0)
{
    SetTransparent(true);
    setInterceptsMouseClicks(false, false);
    if (qx::GlobalParamGroups* groups = qx::GlobalParamGroups::Current())
        temperature = groups->App().FindParam(qx::AppId::Temp);
    if (units != nullptr)
        units->AddWatcher(this, 0, false);
    if (temperature != nullptr)
        temperature->AddWatcher(this, 0, false);
}

QX1DelayGraph::~QX1DelayGraph()
{
    // A queued repaint must not reach a view that is being destroyed.
    cancelPendingUpdate();
    XParam::RemoveWatcherEverywhere(this);
}

double QX1DelayGraph::Celsius() const { return temperature != nullptr ? temperature->GetValue() : kDefaultCelsius; }

int32_t QX1DelayGraph::Unit() const { return units != nullptr ? UnitOf(units->GetValue()) : int32_t(kMilliseconds); }

double QX1DelayGraph::UnitToPixels(double value) const
{
    return ToMilliseconds(value, Unit(), Celsius()) * pixelsPerMs;
}

std::vector<int> QX1DelayGraph::GridLines() const
{
    std::vector<int> lines;
    const double step = UnitToPixels(RulerStep(Unit()));
    // Written as a negated test so that NaN is refused too. A step of 0 would keep the loops below
    // from moving on.
    if (!(step >= kMinTickPixels))
        return lines;
    for (double x = zeroX - step; x >= 0.0; x -= step)
        lines.insert(lines.begin(), int(std::lround(x)));
    for (double x = zeroX + step; x < getWidth(); x += step)
        lines.push_back(int(std::lround(x)));
    return lines;
}

juce::Font QX1DelayGraph::LabelFont() const
{
    if (XFont* f = qx::win::Font("small"))
        return f->Font();
    return juce::Font(12.0f);
}

std::vector<QX1DelayGraph::Label> QX1DelayGraph::Labels() const
{
    std::vector<Label> labels;
    const int32_t unit = Unit();
    const char* name = ShortName(unit);
    const juce::Font font = LabelFont();
    // Centres the text on x: a text 31.2 pixels wide gets a box of 34, so at x = 100 the box
    // starts at 83.
    auto box = [&](const XString& text, double x) {
        const int w = int(std::ceil(font.getStringWidthFloat(juce::String(text)))) + 2;
        return juce::Rectangle<int>(int(std::lround(x)) - w / 2, kLabelTop, w, kLabelBottom - kLabelTop);
    };
    char text[48];
    std::snprintf(text, sizeof text, "0 %s", name);
    labels.push_back({text, box(text, zeroX)});
    const double stepUnits = 2.0 * RulerStep(unit);
    const double step = UnitToPixels(stepUnits);
    if (!(step >= kMinTickPixels))
        return labels;
    // The right side is finished before the left one starts, and a side ends at the first label
    // that would cross the edge. If RulerStep gives 25, stepUnits is 50 and k = 3 on the left
    // reads -150.
    for (int side : {1, -1})
        for (int k = 1;; ++k)
        {
            const double x = zeroX + side * k * step;
            std::snprintf(text, sizeof text, "%d %s", int(std::lround(side * k * stepUnits)), name);
            const auto b = box(text, x);
            if (b.getX() < 0 || b.getRight() > getWidth())
                break;
            labels.push_back({text, b});
        }
    return labels;
}

void QX1DelayGraph::paint(juce::Graphics& g)
{
    const int top = kLabelBottom + 2;
    const int bottom = getHeight() - 2;
    g.setColour(kGridColour.withAlpha(kGridAlpha));
    for (int x : GridLines())
        g.fillRect(x, top, 1, bottom - top);
    g.setColour(juce::Colours::white);
    g.fillRect(zeroX, top, 1, bottom - top);
    g.setColour(kLabelColour);
    g.setFont(LabelFont());
    for (const Label& l : Labels())
        g.drawText(juce::String(l.text), l.box, juce::Justification::centred, false);
}

void QX1DelayGraph::DeliverParamChange(int32_t code, XParam* param, int32_t)
{
    if (code == PN_DESTROYED)
    {
        if (param == units)
            units = nullptr;
        if (param == temperature)
            temperature = nullptr;
    }
    // Any thread: the repaint happens on the GUI thread.
    triggerAsyncUpdate();
}
