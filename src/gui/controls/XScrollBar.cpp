/*
 * Turns presses and drags on a bar into a position from 0 to MaxPosition(), and draws the arrows
 * and thumb. Arrow presses, track clicks and thumb drags all end in Scroll, which limits the
 * result, writes it to the bound parameter if there is one and tells onScroll. ThumbBounds
 * supplies the same geometry to hit testing and painting, so the two agree. pressedPart, set in
 * mouseDown and cleared in mouseUp, decides whether a drag moves the thumb and which part is drawn
 * as pressed.
 */
#include "gui/controls/XScrollBar.h"

#include "gui/XImageManager.h"
#include "gui/XStyle.h"
#include "gui/controls/ControlSupport.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

using namespace qx::gui;

namespace {
// thumb, thumb h, up lit, up, down lit, down, left lit, left, right lit, right
const char* const kImageNames[10] = {
    "winframe\\scrollthumb.bmp",  "winframe\\scrollthumbh.bmp", "winframe\\scrollupL.bmp",   "winframe\\scrollup.bmp",
    "winframe\\scrolldownL.bmp",  "winframe\\scrolldown.bmp",   "winframe\\scrollleftL.bmp", "winframe\\scrollleft.bmp",
    "winframe\\scrollrightL.bmp", "winframe\\scrollright.bmp"};
} // namespace

XScrollBar::XScrollBar(const XString& name) : XControl(name) {}

XStatus XScrollBar::Configure(const XMessage& m)
{
    XControl::Configure(m);
    FlagItem(m, "horizontal", &horizontal);
    if (HasStyleWord(m, "horizontal"))
        horizontal = true;
    int32_t n = 0;
    if (m.FindInt32("smallstep", 0, &n) == X_OK)
        smallStep = std::max(1, n);
    if (m.FindInt32("bigstep", 0, &n) == X_OK)
        bigStep = std::max(1, n);
    auto& manager = XImageManager::Get();
    for (int i = 0; i < 10; ++i)
        images[i] = manager.GetImage(kImageNames[i]);
    return X_OK;
}

// The new range must be stored before the position is limited, because MaxPosition() reads it.
// With the position at 90, a range of 50 and a page of 10 bring it down to 40.
void XScrollBar::SetRange(uint32_t t, uint32_t p)
{
    total = t;
    page = p;
    SetPosition(std::min(position, MaxPosition()));
}

void XScrollBar::SetPosition(uint32_t p) { XControl::SetPosition(std::min(p, MaxPosition())); }

int XScrollBar::ArrowSize() const
{
    // An arrow is as long as the bar is thick, but at most a third of the length, so some track
    // remains on a short bar: 20 by 30 gives arrows of 10.
    return horizontal ? std::min(getHeight(), getWidth() / 3) : std::min(getWidth(), getHeight() / 3);
}

juce::Rectangle<int> XScrollBar::ThumbBounds() const
{
    const int arrow = ArrowSize();
    const int track = (horizontal ? getWidth() : getHeight()) - 2 * arrow;
    // The thumb takes the page's share of the track, at least 8 pixels; the product is 64-bit so
    // that large ranges do not overflow. A bar of 20 by 200 has a track of 160, so page 10 of 100
    // gives 16.
    const int size =
        total == 0 ? track
                   : std::max(8, static_cast<int>(static_cast<int64_t>(track) * page / std::max<uint32_t>(1, total)));
    // Sizes above the track (page larger than total, or the minimum of 8) are cut to it, leaving
    // no room to move. In the example room is 144, and position 45 of 90 starts the thumb at 20 +
    // 72 = 92.
    const int room = std::max(0, track - std::min(size, track));
    const int start =
        arrow + (MaxPosition() == 0 ? 0 : static_cast<int>(static_cast<int64_t>(room) * position / MaxPosition()));
    return horizontal ? juce::Rectangle<int>(start, 0, std::min(size, track), getHeight())
                      : juce::Rectangle<int>(0, start, getWidth(), std::min(size, track));
}

void XScrollBar::Scroll(int64_t delta)
{
    // Signed 64-bit arithmetic lets a step back from 0 go negative and be clamped, where unsigned
    // would wrap round.
    const int64_t p = std::clamp<int64_t>(int64_t(position) + delta, 0, MaxPosition());
    if (XParam* prm = Param())
        prm->SetNormalised(MaxPosition() ? double(p) / MaxPosition() : 0.0, true);
    SetPosition(static_cast<uint32_t>(p));
    if (onScroll)
        onScroll(position);
    NotifyUse();
}

void XScrollBar::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown() || !AcceptsInput())
        return;
    const int at = horizontal ? e.x : e.y;
    const int length = horizontal ? getWidth() : getHeight();
    const auto thumb = ThumbBounds();
    if (at < ArrowSize())
    {
        pressedPart = 1;
        Scroll(-smallStep);
    }
    else if (at >= length - ArrowSize())
    {
        pressedPart = 2;
        Scroll(smallStep);
    }
    else if (thumb.contains(e.getPosition()))
    {
        pressedPart = 3;
        // Remembers where in the thumb it was gripped, so that the first drag does not make it
        // jump.
        dragOffset = at - (horizontal ? thumb.getX() : thumb.getY());
    }
    else
        Scroll(at < (horizontal ? thumb.getX() : thumb.getY()) ? -bigStep : bigStep);
    repaint();
}

void XScrollBar::mouseDrag(const juce::MouseEvent& e)
{
    if (pressedPart != 3)
        return;
    const int arrow = ArrowSize();
    const auto thumb = ThumbBounds();
    // The pixels the thumb can travel, the same as room in ThumbBounds; the check below also keeps
    // the division from meeting zero.
    const int track =
        (horizontal ? getWidth() : getHeight()) - 2 * arrow - (horizontal ? thumb.getWidth() : thumb.getHeight());
    if (track <= 0)
        return;
    const int at = (horizontal ? e.x : e.y) - dragOffset - arrow;
    // Reverses the placing in ThumbBounds: 72 of 144 pixels with a maximum of 90 gives 45. Scroll
    // takes a difference, so the current position is subtracted.
    const int64_t target = int64_t(std::clamp(at, 0, track)) * MaxPosition() / track;
    Scroll(target - int64_t(position));
}

void XScrollBar::mouseUp(const juce::MouseEvent&)
{
    pressedPart = 0;
    repaint();
}

void XScrollBar::paint(juce::Graphics& g)
{
    const auto thumb = ThumbBounds();
    XImage* back = horizontal ? (pressedPart == 1 ? images[6] : images[7]) : (pressedPart == 1 ? images[2] : images[3]);
    XImage* fwd = horizontal ? (pressedPart == 2 ? images[8] : images[9]) : (pressedPart == 2 ? images[4] : images[5]);
    XImage* th = horizontal ? images[1] : images[0];
    // The bitmaps are used only when both arrows and the thumb are there; otherwise the style
    // draws the bar, and without a style plain rectangles do.
    if (back && fwd && th)
    {
        g.fillAll(KeyColour("scrollbarBack", ToColour(backColor)));
        back->DrawAt(g, 0, 0);
        fwd->DrawAt(g, horizontal ? getWidth() - fwd->Width() : 0, horizontal ? 0 : getHeight() - fwd->Height());
        th->DrawInto(g, thumb.toFloat());
        return;
    }
    if (XStyle* s = Style())
    {
        s->DrawScrollBar(g, getLocalBounds(), !horizontal, horizontal ? thumb.getX() : thumb.getY(),
                         horizontal ? thumb.getWidth() : thumb.getHeight(), pressedPart == 3);
        return;
    }
    g.fillAll(ToColour(backColor));
    g.setColour(ToColour(foreColor));
    g.fillRect(thumb);
}
