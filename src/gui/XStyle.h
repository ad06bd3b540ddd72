#pragma once
// Styles: look-and-feels of the GUI library that draw window frames, title buttons,
// scroll bars and the standard widgets from the colour dictionary, plus the
// process-wide registry of styles by name with one current style.

#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XStyle : public juce::LookAndFeel_V4
{
public:
    enum BoxState : int32_t
    {
        BOX_DIM = 0,
        BOX_ACTIVE = 1,
        BOX_PRESSED = 2,
    };

    XStyle();
    ~XStyle() override;

    /** Popup menu and list colours from the colour dictionary into the GUI library's ids. */
    virtual void ApplyColors();
    /** Loads the font dictionary's file once per process. */
    virtual void LoadFonts();

    virtual int TitleBarHeight() const { return 22; }
    virtual int FrameBorderWidth() const { return 1; }
    virtual juce::Rectangle<int> CloseBoxSize() const { return {0, 0, 20, 20}; }
    virtual juce::Rectangle<int> MinimizeBoxSize() const { return {0, 0, 20, 20}; }
    virtual void DrawCloseBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state);
    virtual void DrawMinimizeBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state, bool minimised);
    virtual juce::Colour TitleTextColor(bool active) const;
    /** A window with title bar over its whole size; titleButtonsLeft is the x where the
        title buttons begin (the title text stops 5 pixels before it). */
    virtual void DrawWindowFrame(juce::Graphics& g, int width, int height, const XString& title, bool active,
                                 bool isDialog, int titleButtonsLeft);
    virtual void DrawScrollBar(juce::Graphics& g, juce::Rectangle<int> area, bool vertical, int thumbStart,
                               int thumbSize, bool pressed);
    virtual juce::Font DefaultFont() const;
    juce::Colour DefaultColor() const { return juce::Colour(0, 0, 0); }

    // Modifier meanings for controls: reset to default, fine steps, mouse capture.
    virtual bool IsResetModifier(const juce::ModifierKeys& m) const { return m.isCtrlDown(); }
    virtual bool IsFineModifier(const juce::ModifierKeys& m) const { return m.isAltDown(); }
    virtual bool IsCaptureModifier(const juce::ModifierKeys& m) const { return m.isShiftDown(); }

    // GUI library hooks
    void drawScrollbar(juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                       int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;

protected:
    /** The colour of a dictionary key (red when missing). */
    static juce::Colour Key(const char* name);
};

class XStyleRegistry
{
public:
    /** Registers a style under a name (without case); loads fonts and applies its colours.
        The caller keeps ownership and unregisters before destroying it. */
    static void RegisterStyle(XStyle* style, const XString& name);
    static XStyle* FindStyle(const XString& name);
    /** Loads fonts, applies the style's colours and makes it the GUI library's default. */
    static void SetCurrentStyle(XStyle* style);
    static XStyle* CurrentStyle();
    /** Forgets every style and restores the library's own default look-and-feel. */
    static void Clear();
};
