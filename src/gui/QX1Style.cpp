/*
 * Paints window frames, title buttons and vertical scroll bars from skin images that the image
 * manager finds by name, and takes colours from the style's own keys. Drawing a frame first
 * fetches the border pieces once, then lays the title bar, the sides and the bottom border over a
 * plain fill, and last writes the title composed from the application's state. Only what the clip
 * reaches is tiled. A missing frame piece leaves the fill visible, while missing scroll bar images
 * hand the drawing to the base style.
 */
#include "gui/QX1Style.h"

#include "gui/AppState.h"
#include "gui/XFont.h"
#include "gui/XImageManager.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"

#include <algorithm>
#include <cstdio>

namespace {
XImage* Img(const char* name) { return XImageManager::Get().GetImage(name); }

// A null image draws nothing, so a lookup result can be passed on untested; callers test it
// themselves only where they need its size.
void Draw(juce::Graphics& g, XImage* img, int x, int y)
{
    // The frame is drawn piece by piece (its edges a pixel at a time); pieces outside the area
    // being repainted are left out before the drawing library intersects each with the clip.
    if (img && g.clipRegionIntersects({x, y, img->Width(), img->Height()}))
        img->DrawAt(g, x, y);
}

juce::Rectangle<int> SizeOr20(const char* name)
{
    if (XImage* img = Img(name))
        return {0, 0, img->Width(), img->Height()};
    return {0, 0, 20, 20};
}
} // namespace

QX1Style::QX1Style() = default;

void QX1Style::ApplyColors()
{
    // The base class goes first so that the colours set below win wherever both set the same id.
    XStyle::ApplyColors();
    setColour(juce::ResizableWindow::backgroundColourId, Key("windowBackground"));
    setColour(juce::DocumentWindow::textColourId, Key("windowText"));
    setColour(juce::Label::textColourId, Key("windowText"));
    setColour(juce::ProgressBar::backgroundColourId, Key("progressBarBack"));
    setColour(juce::ProgressBar::foregroundColourId, Key("progressBarFore"));
    setColour(juce::AlertWindow::backgroundColourId, Key("windowBackground"));
    setColour(juce::AlertWindow::textColourId, Key("windowText"));
}

juce::Rectangle<int> QX1Style::CloseBoxSize() const { return SizeOr20("subwindow\\buttonTitleCloseActive.png"); }

juce::Rectangle<int> QX1Style::MinimizeBoxSize() const { return SizeOr20("subwindow\\ButtonTitleMinimizeActive.png"); }

void QX1Style::DrawCloseBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state)
{
    static const char* names[] = {"subwindow\\buttonTitleCloseDim.png", "subwindow\\buttonTitleCloseActive.png",
                                  "subwindow\\buttonTitleClosePressed.png"};
    // The state is used as an array index, so it is clamped to 0..2: a state of 5 shows the
    // pressed picture.
    Draw(g, Img(names[juce::jlimit(0, 2, (int)state)]), area.getX(), area.getY());
}

void QX1Style::DrawMinimizeBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state, bool minimised)
{
    static const char* names[] = {"subwindow\\buttonTitleMinimizeDim.png", "subwindow\\buttonTitleMinimizeActive.png",
                                  "subwindow\\buttonTitleMinimizePressed.png"};
    static const char* restore[] = {"subwindow\\buttonTitleRestoreDim.png", "subwindow\\buttonTitleRestoreActive.png",
                                    "subwindow\\buttonTitleRestorePressed.png"};
    const int s = juce::jlimit(0, 2, (int)state);
    Draw(g, Img(minimised ? restore[s] : names[s]), area.getX(), area.getY());
}

void QX1Style::LoadPieces()
{
    if (piecesLoaded)
        return;
    // Set before the lookups and never reset, so a piece that comes back null is not asked for
    // again. The images must therefore be obtainable before the first frame is drawn, and must
    // stay alive as long as this style uses them.
    piecesLoaded = true;
    titleActive[0] = Img("subwindow\\TitleBarLeftActive.png");
    titleActive[1] = Img("subwindow\\TitlebarMidActive.png");
    titleActive[2] = Img("subwindow\\TitlebarRightActive.png");
    titleInactive[0] = Img("subwindow\\TitleBarLeftDisabled.png");
    titleInactive[1] = Img("subwindow\\TitleBarMidDisabled.png");
    titleInactive[2] = Img("subwindow\\TitlebarRightDisabled.png");
    content[0] = Img("windowPieces\\contentLeft.png");
    content[1] = Img("windowPieces\\contentRight.png");
    content[2] = Img("windowPieces\\contentBottomLeft.png");
    content[3] = Img("windowPieces\\contentBottomRight.png");
    content[4] = Img("windowPieces\\contentBottomMid.png");
}

XString QX1Style::PresetCode(int v)
{
    char buffer[16];
    // Factory presets count from 1 again: 7 gives "U07", 21 gives "F01" and 80 gives "F60".
    if (v > 20)
        std::snprintf(buffer, sizeof buffer, "%c%02d", 'F', v - 20);
    else
        std::snprintf(buffer, sizeof buffer, "%c%02d", 'U', v);
    return buffer;
}

XString QX1Style::ComposeTitle(const XString& title, bool isDialog)
{
    if (isDialog)
        return title;
    const qx::gui::TitleState state = qx::gui::GetAppState().WindowTitleState();
    // With title "Mixer", preset 21, program "Live" and configuration "A" the result is "Mixer:
    // F01 Live - A"; an empty program gives "Mixer: F01 - A", without a doubled space.
    XString text = title + ": " + PresetCode(state.presetNumber) + " ";
    if (!state.program.empty())
        text += state.program + " ";
    return text + "- " + state.config;
}

void QX1Style::DrawWindowFrame(juce::Graphics& g, int width, int height, const XString& title, bool active,
                               bool isDialog, int titleButtonsLeft)
{
    LoadPieces();
    g.fillAll(juce::Colour(64, 64, 65));
    // The edges are drawn a pixel row or column at a time: only the rows and columns the
    // repainted area reaches are drawn (a meter repainted inside the window reaches none).
    const auto clip = g.getClipBounds();

    XImage** bar = active ? titleActive : titleInactive;
    // The sides start below the left title piece; the nominal bar height serves only when that
    // piece is missing.
    int contentTop = TitleBarHeight();
    if (bar[0])
    {
        Draw(g, bar[0], 0, 0);
        contentTop = bar[0]->Height();
    }
    const int leftW = bar[0] ? bar[0]->Width() : 0;
    const int rightW = bar[2] ? bar[2]->Width() : 0;
    // Tiles advance one pixel, so the first one needed starts a tile width less one before the
    // clip: with a 4-pixel tile and a clip from 100, x = 97 still covers column 100.
    if (bar[1] && clip.getY() < bar[1]->Height())
        for (int x = std::max(leftW, clip.getX() - bar[1]->Width() + 1); x < std::min(width - rightW, clip.getRight());
             ++x)
            Draw(g, bar[1], x, 0);
    // Drawn after the middle tiles, the last of which may run past this piece's left edge.
    if (bar[2])
        Draw(g, bar[2], width - rightW, 0);

    const int bottomH = content[4] ? content[4]->Height() : (content[2] ? content[2]->Height() : 0);
    const int sidesEnd = height - bottomH;
    // Both sides share one loop, so the taller piece decides how far above the clip it must start;
    // a missing piece counts as one row.
    const int sideH = std::max(content[0] ? content[0]->Height() : 1, content[1] ? content[1]->Height() : 1);
    const bool leftSide = content[0] && clip.getX() < content[0]->Width();
    const bool rightSide = content[1] && clip.getRight() > width - content[1]->Width();
    if (leftSide || rightSide)
        for (int y = std::max(contentTop, clip.getY() - sideH + 1); y < std::min(sidesEnd, clip.getBottom()); ++y)
        {
            if (leftSide)
                Draw(g, content[0], 0, y);
            if (rightSide)
                Draw(g, content[1], width - content[1]->Width(), y);
        }
    const int blW = content[2] ? content[2]->Width() : 0;
    const int brW = content[3] ? content[3]->Width() : 0;
    // The bottom pieces follow the sides because a side tile taller than one row can reach below
    // sidesEnd.
    Draw(g, content[2], 0, sidesEnd);
    if (content[3])
        Draw(g, content[3], width - brW, sidesEnd);
    if (content[4] && clip.getBottom() > sidesEnd)
        for (int x = std::max(blW, clip.getX() - content[4]->Width() + 1); x < std::min(width - brW, clip.getRight());
             ++x)
            Draw(g, content[4], x, sidesEnd);

    const int left = FrameBorderWidth() + 8;
    const int right = titleButtonsLeft - 5;
    // Without room between the border and the buttons, or with the title outside the clip, the
    // text and its font are skipped.
    if (right <= left || !g.clipRegionIntersects({left, 0, right - left, contentTop}))
        return;
    XFont titleFont("arial black", 10);
    // The 10 has no effect on the drawn height, which is replaced here by 30 - 7 = 23; the XFont
    // supplies the typeface and its bold style.
    juce::Font f = titleFont.Font().withHeight(static_cast<float>(TitleBarHeight() - 7));
    g.setFont(f);
    g.setColour(TitleTextColor(active));
    g.drawText(juce::String(ComposeTitle(title, isDialog)), left, 0, right - left, contentTop,
               juce::Justification::centredLeft, true);
}

void QX1Style::DrawScrollBar(juce::Graphics& g, juce::Rectangle<int> area, bool vertical, int thumbStart, int thumbSize,
                             bool pressed)
{
    g.setColour(Key("scrollbarBack"));
    g.fillRect(area);
    if (!vertical)
    {
        XStyle::DrawScrollBar(g, area, vertical, thumbStart, thumbSize, pressed);
        return;
    }
    const char* suffix = pressed ? "_Pressed.png" : ".png";
    XImage* top = Img((XString("scrollbars\\vScrollbarSliderTop") + suffix).c_str());
    XImage* mid = Img((XString("scrollbars\\vScrollbarSliderMiddle") + suffix).c_str());
    XImage* bottom = Img((XString("scrollbars\\vScrollbarSliderBottom") + suffix).c_str());
    // The thumb is skinned only when all three pieces exist, so it never mixes skin and base
    // drawing.
    if (!top || !mid || !bottom)
    {
        XStyle::DrawScrollBar(g, area, vertical, thumbStart, thumbSize, pressed);
        return;
    }
    const int x = area.getX() + (area.getWidth() - mid->Width()) / 2;
    const int end = thumbStart + thumbSize;
    Draw(g, top, x, thumbStart);
    // With thumbStart 20, thumbSize 40 and caps 5 high, the middle fills from row 25 and the
    // bottom cap starts at 55. A thumb shorter than both caps gets no middle, and the caps
    // overlap.
    for (int y = thumbStart + top->Height(); y < end - bottom->Height(); ++y)
        Draw(g, mid, x, y);
    Draw(g, bottom, x, end - bottom->Height());
}

void QX1Style::drawScrollbarButton(juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int buttonDirection,
                                   bool vertical, bool over, bool down)
{
    // Directions 0 and 2 are up and down; other buttons, and those whose image is missing, fall
    // through to the base style.
    if (vertical && (buttonDirection == 0 || buttonDirection == 2))
    {
        XString name = buttonDirection == 0 ? "scrollbars\\vScrollbarButtonTop" : "scrollbars\\vScrollbarButtonBottom";
        name += down ? "_Pressed.png" : ".png";
        if (XImage* img = Img(name.c_str()))
        {
            img->DrawInto(g, juce::Rectangle<int>(0, 0, width, height).toFloat());
            return;
        }
    }
    XStyle::drawScrollbarButton(g, bar, width, height, buttonDirection, vertical, over, down);
}
