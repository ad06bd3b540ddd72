/*
 * Draws a column of lights that fills from the bottom with a level, plus a peak light that marks a
 * recent highest count. ValueToPosition turns the parameter's value into a count through the
 * virtual CountFor; SetPosition stores that count, ages the peak and requests a repaint of the
 * lights that differ. litCount and heldCount are the current state, while shownLit and shownPeak
 * remember what was last requested or painted. Subclasses add lights of their own through
 * ChangedIndicators and DrawIndicators.
 */
#include "windows/front/XLEDMeter.h"

#include "gui/XImage.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/SkinImages.h"

#include <algorithm>
#include <cmath>

XLEDMeter::XLEDMeter(const XRect& frame, int32_t segmentCount, XImage* dimImage, XImage* litImage, XParam* level,
                     int32_t side)
    : XControl("LEDMeter"), segments(std::clamp(segmentCount, 0, kMaxSegments)), labelSide(side), defaultDim(dimImage),
      defaultLit(litImage)
{
    SetTransparent(true);
    // Sizing the view can already run resized, and with it LayoutLabels, while the entries of
    // labels are still null; the layout is therefore repeated once the labels exist.
    setBounds(frame.left, frame.top, frame.Width(), frame.Height());
    litImages.fill(defaultLit);
    dimImages.fill(defaultDim);
    XFont* tiny = qx::win::Font("tiny");
    for (int32_t i = 0; i < segments; ++i)
    {
        auto* label = new XText("LEDMeterLabel");
        label->SetLabel("---");
        if (tiny != nullptr)
            label->SetFont(tiny);
        label->SetTextColor({90, 90, 90, 255});
        label->SetTransparent(true);
        label->SetJustification(labelSide == 1 ? X_JUSTIFY_RIGHT : X_JUSTIFY_LEFT);
        label->setInterceptsMouseClicks(false, false);
        labels[size_t(i)] = label;
        AddChildView(label);
    }
    vuMode = qx::FindAppParam(qx::AppId::globalVuMode);
    LayoutLabels();
    SetParam(level);
}

XLEDMeter::~XLEDMeter() = default;

void XLEDMeter::SetThresholds(const float* values, int32_t count)
{
    if (values == nullptr)
        return;
    // Copies at most 16 values; thresholds beyond the given count keep their earlier value, which
    // is 0 at first.
    for (int32_t i = 0; i < std::min(count, kMaxSegments); ++i)
        thresholds[size_t(i)] = values[i];
}

void XLEDMeter::SetSegmentLitImage(XImage* image, int32_t index)
{
    if (index >= 0 && index < segments)
    {
        litImages[size_t(index)] = image;
        repaint(LightColumn());
    }
}

void XLEDMeter::SetLabels(const XString& text)
{
    juce::StringArray parts;
    parts.addTokens(juce::String(text), ",", "");
    // Missing entries leave their label as it was and surplus ones are dropped; an empty entry, as
    // in "3,,-6", blanks its label and keeps the later ones in step.
    for (int32_t i = 0; i < segments && i < parts.size(); ++i)
        labels[size_t(i)]->SetLabel(parts[i].trim().toStdString());
}

void XLEDMeter::SetLabelGap(int32_t pixels)
{
    labelGap = std::max(0, pixels);
    LayoutLabels();
    repaint();
}

void XLEDMeter::SetLabelColour(uint8_t red, uint8_t green, uint8_t blue)
{
    for (int32_t i = 0; i < segments; ++i)
        labels[size_t(i)]->SetTextColor({red, green, blue, 255});
}

XString XLEDMeter::LabelText(int32_t index) const
{
    return index >= 0 && index < segments ? labels[size_t(index)]->Label() : XString();
}

int32_t XLEDMeter::CountFor(double value) const
{
    int32_t count = 0;
    // Counting stops at the first threshold above the value, so the thresholds need to rise with
    // the index: with -40, -20 and -10, a value of -15 gives 2.
    while (count < segments && value >= double(thresholds[size_t(count)]))
        ++count;
    return count;
}

juce::Rectangle<int> XLEDMeter::LightColumn() const
{
    // The column is as wide as a lit light; without an image a third of the meter stands in.
    const int lightWidth =
        defaultLit != nullptr && !defaultLit->IsEmpty() ? defaultLit->Width() : std::max(1, getWidth() / 3);
    auto area = getLocalBounds();
    return labelSide == 1 ? area.removeFromRight(lightWidth) : area.removeFromLeft(lightWidth);
}

juce::Rectangle<int> XLEDMeter::SegmentBounds(int32_t index) const
{
    const auto column = LightColumn();
    if (segments == 0)
        return {};
    const double h = double(getHeight()) / segments;
    // Segment 0 is at the bottom but y grows downwards, hence the reversed index. With 8 segments
    // in 100 pixels h is 12.5: segment 7 starts at 0, segment 6 at 13 and segment 0 at 88, and
    // without an image each is 10 high.
    const int top = int(std::lround((segments - index - 1) * h));
    const XImage* lit = litImages[size_t(std::clamp(index, 0, kMaxSegments - 1))];
    const int height = lit != nullptr && !lit->IsEmpty() ? lit->Height() : std::max(1, int(h) - 2);
    return {column.getX(), top, column.getWidth(), height};
}

void XLEDMeter::LayoutLabels()
{
    const auto column = LightColumn();
    auto strip = getLocalBounds();
    if (labelSide == 1)
        strip.setRight(std::max(0, column.getX() - labelGap));
    else
        strip.setLeft(std::min(getWidth(), column.getRight() + labelGap));
    for (int32_t i = 0; i < segments; ++i)
    {
        if (labels[size_t(i)] == nullptr)
            continue; // resized while the labels are being made
        const auto seg = SegmentBounds(i);
        const int textHeight = std::max(seg.getHeight(), 10);
        labels[size_t(i)]->setBounds(strip.getX(), seg.getCentreY() - textHeight / 2, strip.getWidth(), textHeight);
    }
}

void XLEDMeter::resized()
{
    XControl::resized();
    LayoutLabels();
}

uint32_t XLEDMeter::ValueToPosition(XParam* p) { return p != nullptr ? uint32_t(CountFor(p->GetValue())) : 0u; }

void XLEDMeter::SetPosition(uint32_t count)
{
    const int32_t c = std::min<int32_t>(int32_t(count), segments);
    litCount = c;
    position = uint32_t(c);
    // A count at or above the peak moves the peak and restarts the hold. Lower counts are tallied,
    // and the thirtieth drops the peak to 1, not to the current count; the next update with a
    // count of 1 or more then lifts it to that count.
    if (c >= heldCount)
    {
        heldCount = c;
        holdCounter = 0;
    }
    else if (heldCount > kHoldFloor && ++holdCounter >= kHoldUpdates)
    {
        heldCount = kHoldFloor;
        holdCounter = 0;
    }
    // A hidden meter only records its count; it is painted whole when shown again.
    if (!qx::gui::IsShownInWindow(*this))
        return;
    // What the meter shows is compared with what it last asked to show, so that a burst of
    // updates before the next paint asks once.
    const int32_t shownHeld = PeakLightShown() ? heldCount : 0;
    // Called before the comparison and not inside it, because a subclass's answer may also mark
    // its change as shown: it has to be asked once per visible update, whatever the level did.
    const auto indicators = ChangedIndicators();
    if (litCount != shownLit || shownHeld != shownPeak || !indicators.isEmpty())
    {
        RequestSegments(shownLit, shownPeak, shownHeld, indicators);
        shownLit = litCount;
        shownPeak = shownHeld;
    }
}

void XLEDMeter::RequestSegments(int32_t oldLit, int32_t oldPeak, int32_t newPeak, juce::Rectangle<int> also)
{
    // Only the segments that change: those between the old and the new lit count, and the
    // old and new peak lights. A level moving by a step repaints one or two lights.
    juce::Rectangle<int> area = also;
    auto add = [&](int32_t i) {
        if (i >= 0 && i < segments)
            area = area.isEmpty() ? SegmentBounds(i) : area.getUnion(SegmentBounds(i));
    };
    // Going from 3 lit to 5 adds segments 3 and 4. On the first request oldLit is -1, and add
    // ignores that index.
    for (int32_t i = std::min(oldLit, litCount); i < std::max(oldLit, litCount); ++i)
        add(i);
    if (oldPeak != newPeak)
    {
        // A held count of n is drawn at index n - 1; 0 stands for no peak light and gives -1,
        // which add skips.
        add(oldPeak - 1);
        add(newPeak - 1);
    }
    if (area.isEmpty())
        return;
    ++repaintRequests;
    lastRepaintArea = area;
    qx::gui::RepaintMerged(*this, area);
}

bool XLEDMeter::PeakLightShown() const
{
    return peakHold && litCount > 0 && heldCount > 0 && vuMode != nullptr && std::lround(vuMode->GetValue()) == 1;
}

void XLEDMeter::RequestRepaint()
{
    ++repaintRequests;
    lastRepaintArea = LightColumn();
    qx::gui::RepaintMerged(*this, lastRepaintArea);
}

void XLEDMeter::DrawSegment(juce::Graphics& g, int32_t index, bool lit) const
{
    if (index < 0 || index >= segments)
        return;
    const XImage* image = lit ? litImages[size_t(index)] : dimImages[size_t(index)];
    const auto bounds = SegmentBounds(index);
    if (image != nullptr && !image->IsEmpty())
        image->DrawAt(g, bounds.getX(), bounds.getY());
    else
    {
        g.setColour(lit ? juce::Colour(60, 220, 80) : juce::Colour(40, 44, 40));
        g.fillRect(bounds.reduced(1));
    }
}

void XLEDMeter::paint(juce::Graphics& g)
{
    const bool peak = PeakLightShown();
    const auto clip = g.getClipBounds();
    for (int32_t i = 0; i < segments; ++i)
        if (SegmentBounds(i).intersects(clip))
            DrawSegment(g, i, i < litCount || (peak && i == heldCount - 1));
    DrawIndicators(g);
    // Recorded here as well, so that after a paint from another cause, such as the meter being
    // shown again, SetPosition compares with what was drawn.
    shownLit = litCount;
    shownPeak = peak ? heldCount : 0;
}
