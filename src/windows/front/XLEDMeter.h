#pragma once
// A column of LED segments lit from the bottom by a level parameter, with a label beside
// every segment and a peak-hold light. The meter follows its parameter through the
// controls' 100 ms refresh and repaints only its light column, and only when the lit or
// held count changed.

#include "gui/controls/XControl.h"
#include "runtime/XGeometry.h"

#include <array>

class XImage;
class XText;

class XLEDMeter : public XControl
{
public:
    static constexpr int32_t kMaxSegments = 16;
    static constexpr int32_t kHoldUpdates = 30;
    static constexpr int32_t kHoldFloor = 1;

    /** labelSide 1: lights at the right edge, labels to their left; 0: the mirror image. */
    XLEDMeter(const XRect& frame, int32_t segmentCount, XImage* dimImage, XImage* litImage, XParam* level,
              int32_t labelSide);
    ~XLEDMeter() override;

    /** Segment i lights while the level is at or above value i. */
    void SetThresholds(const float* values, int32_t count);
    void SetSegmentLitImage(XImage* image, int32_t index);
    /** Comma-separated, one entry per segment from the bottom. */
    void SetLabels(const XString& text);
    void SetLabelGap(int32_t pixels);
    void SetLabelColour(uint8_t red, uint8_t green, uint8_t blue);
    /** Whether the peak-hold light may show (it does in the unit's peak-hold meter mode). */
    void SetPeakHold(bool on) { peakHold = on; }

    int32_t SegmentCount() const { return segments; }
    int32_t LitCount() const { return litCount; }
    int32_t HeldCount() const { return heldCount; }
    XString LabelText(int32_t index) const;
    /** Segments lit by a level value (from segment 0 up to the first threshold not reached). */
    virtual int32_t CountFor(double value) const;
    /** The light column: the bounds without the label strip. */
    juce::Rectangle<int> LightColumn() const;
    /** Where segment i is drawn (0 at the bottom). */
    juce::Rectangle<int> SegmentBounds(int32_t index) const;
    /** Repaints since construction (tests check that unchanged levels cost nothing). */
    int32_t RepaintRequests() const { return repaintRequests; }
    /** The area the last repaint request covered. */
    juce::Rectangle<int> LastRepaintArea() const { return lastRepaintArea; }

    // XControl
    uint32_t ValueToPosition(XParam* param) override;
    void SetPosition(uint32_t count) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

protected:
    /** Draws segment i lit or dim. */
    void DrawSegment(juce::Graphics& g, int32_t index, bool lit) const;
    /** Repaints the segments whose light changes from the shown state to the current one,
        and `also` (the subclass's lights that changed). */
    void RequestSegments(int32_t oldLit, int32_t oldPeak, int32_t newPeak, juce::Rectangle<int> also = {});
    /** Indicator lights of subclasses, drawn after the segments. */
    virtual void DrawIndicators(juce::Graphics&) const {}
    /** Where the subclass's own lights changed since they were last shown (empty: none). */
    virtual juce::Rectangle<int> ChangedIndicators() { return {}; }
    void RequestRepaint();

private:
    void LayoutLabels();
    bool PeakLightShown() const;

    int32_t segments;
    int32_t labelSide;
    int32_t labelGap = 1;
    XImage* defaultDim;
    XImage* defaultLit;
    std::array<XImage*, kMaxSegments> litImages{};
    std::array<XImage*, kMaxSegments> dimImages{};
    std::array<float, kMaxSegments> thresholds{};
    std::array<XText*, kMaxSegments> labels{};
    int32_t litCount = 0;
    int32_t heldCount = 0;
    int32_t holdCounter = 0;
    int32_t shownLit = -1;
    int32_t shownPeak = -1;
    int32_t repaintRequests = 0;
    juce::Rectangle<int> lastRepaintArea;
    XParam* vuMode = nullptr;
    bool peakHold = true;
};
