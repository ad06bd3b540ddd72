#pragma once
// The editor's style: skinned title bars, title buttons, content border and scroll
// bars from the skin images, colours from the dictionary, and QX1 modifier rules.

#include "gui/XStyle.h"

class XImage;

class QX1Style : public XStyle
{
public:
    QX1Style();

    void ApplyColors() override;
    int TitleBarHeight() const override { return 30; }
    int FrameBorderWidth() const override { return 2; }
    juce::Rectangle<int> CloseBoxSize() const override;
    juce::Rectangle<int> MinimizeBoxSize() const override;
    void DrawCloseBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state) override;
    void DrawMinimizeBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state, bool minimised) override;
    void DrawWindowFrame(juce::Graphics& g, int width, int height, const XString& title, bool active, bool isDialog,
                         int titleButtonsLeft) override;
    void DrawScrollBar(juce::Graphics& g, juce::Rectangle<int> area, bool vertical, int thumbStart, int thumbSize,
                       bool pressed) override;

    // Every gesture is fine unless Alt is held; the mouse is never captured.
    bool IsFineModifier(const juce::ModifierKeys& m) const override { return !m.isAltDown(); }
    bool IsCaptureModifier(const juce::ModifierKeys&) const override { return false; }

    /** The title text of a window: dialogs show their title alone; other windows add
        ": ", the current preset code (U01..U20, F01..F60), the program name and
        "- " with the current configuration's text. */
    static XString ComposeTitle(const XString& title, bool isDialog);
    /** "U%02d" for 1..20, "F%02d" of v - 20 above 20. */
    static XString PresetCode(int value);

    // GUI library hooks
    bool areScrollbarButtonsVisible() override { return true; }
    void drawScrollbarButton(juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                             bool vertical, bool isMouseOverButton, bool isButtonDown) override;

private:
    void LoadPieces();
    bool piecesLoaded = false;
    XImage* titleActive[3] = {};
    XImage* titleInactive[3] = {};
    XImage* content[5] = {}; // left, right, bottom left, bottom right, bottom mid
};
