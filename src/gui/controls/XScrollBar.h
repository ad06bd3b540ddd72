#pragma once
// A scroll bar control: arrows step by "smallstep", clicks on the track by "bigstep",
// the thumb follows the mouse. Its position runs from 0 to the range minus the page.

#include "gui/controls/XControl.h"

class XImage;

class XScrollBar : public XControl
{
public:
    explicit XScrollBar(const XString& name = XString());

    /** "horizontal", "smallstep", "bigstep". */
    XStatus Configure(const XMessage& message) override;
    /** Total extent and the visible page (in the scrolled content's units). */
    void SetRange(uint32_t total, uint32_t page);
    uint32_t Total() const { return total; }
    uint32_t Page() const { return page; }
    uint32_t MaxPosition() const { return total > page ? total - page : 0; }
    bool IsHorizontal() const { return horizontal; }
    int32_t SmallStep() const { return smallStep; }
    int32_t BigStep() const { return bigStep; }
    uint32_t Travel() const override { return std::max<uint32_t>(1, MaxPosition()); }
    void SetPosition(uint32_t position) override;
    std::function<void(uint32_t)> onScroll;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    int ArrowSize() const;
    juce::Rectangle<int> ThumbBounds() const;
    void Scroll(int64_t delta);

    bool horizontal = false;
    int32_t smallStep = 1;
    int32_t bigStep = 10;
    uint32_t total = 100;
    uint32_t page = 10;
    int pressedPart = 0; // 1 back arrow, 2 forward arrow, 3 thumb
    int dragOffset = 0;
    XImage* images[10] = {};
};
