/*
 * Draws window frames, title boxes and scroll bars in colours fetched by key from the colour
 * dictionary, and keeps the process-wide map of styles plus the one current style. Registering a
 * style or making it current loads the fonts and then copies dictionary colours into the style's
 * JUCE colour ids, while the drawing methods look their keys up again at each paint. Map and
 * current pointer own nothing, so a dying style removes itself from both.
 */
#include "gui/XStyle.h"

#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"

#include <cctype>
#include <map>

namespace {
// A function-local static is built on first use, so styles may register whatever the order of
// static initialisation.
std::map<XString, XStyle*>& Styles()
{
    static std::map<XString, XStyle*> styles;
    return styles;
}
XStyle* gCurrent = nullptr;

// RegisterStyle and FindStyle both pass names through here, so "Dark" and "DARK" reach the same
// entry.
XString Upper(XString s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

XStyle::XStyle() = default;

XStyle::~XStyle()
{
    // JUCE's default is reset only when it points at this style; null brings back JUCE's own
    // look-and-feel.
    if (gCurrent == this)
    {
        gCurrent = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
    // One style may be registered under several names, so the whole map is walked; erase returns
    // the next valid iterator.
    for (auto it = Styles().begin(); it != Styles().end();)
        it = it->second == this ? Styles().erase(it) : std::next(it);
}

juce::Colour XStyle::Key(const char* name)
{
    XRGB c = XColorDictionary::Get().Color(name);
    return juce::Colour(c.red, c.green, c.blue, c.alpha);
}

// The ids hold copies, so a later change in the dictionary shows up there only after another call.
void XStyle::ApplyColors()
{
    setColour(juce::PopupMenu::textColourId, Key("popupText"));
    setColour(juce::PopupMenu::highlightedTextColourId, Key("popupTextHighlight"));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, Key("menuItem"));
    setColour(juce::PopupMenu::backgroundColourId, Key("popupBackground"));
    setColour(juce::ListBox::backgroundColourId, Key("listBack"));
    setColour(juce::ListBox::textColourId, Key("listFore"));
    setColour(juce::TableHeaderComponent::backgroundColourId, Key("listHeaderBack"));
    setColour(juce::TableHeaderComponent::textColourId, Key("listHeaderText"));
    setColour(juce::TableListBox::backgroundColourId, Key("listBack"));
    setColour(juce::ResizableWindow::backgroundColourId, Key("windowTitlebar"));
}

void XStyle::LoadFonts() { XFontDictionary::Get().LoadFonts(); }

juce::Font XStyle::DefaultFont() const
{
    if (XFont* f = XFontDictionary::Get().FindFont("medium"))
        return f->Font();
    return juce::Font(juce::String(XFont::SystemTypeface("arial")), 15.0f, juce::Font::plain);
}

// Asks with FindColor rather than Key so that a missing key gives black text.
juce::Colour XStyle::TitleTextColor(bool active) const
{
    XRGB c;
    const char* key = active ? "windowTitlebarText" : "windowTitlebarTextDim";
    if (XColorDictionary::Get().FindColor(key, &c) != X_OK)
        return juce::Colours::black;
    return juce::Colour(c.red, c.green, c.blue, c.alpha);
}

void XStyle::DrawCloseBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state)
{
    // A 20 by 20 box leaves a 12 by 12 cross after the inset.
    auto r = area.toFloat().reduced(4.0f);
    g.setColour(state == BOX_DIM ? juce::Colours::grey : juce::Colours::white);
    g.drawLine(r.getX(), r.getY(), r.getRight(), r.getBottom(), state == BOX_PRESSED ? 2.5f : 1.5f);
    g.drawLine(r.getX(), r.getBottom(), r.getRight(), r.getY(), state == BOX_PRESSED ? 2.5f : 1.5f);
}

void XStyle::DrawMinimizeBox(juce::Graphics& g, juce::Rectangle<int> area, int32_t state, bool minimised)
{
    auto r = area.toFloat().reduced(4.0f);
    g.setColour(state == BOX_DIM ? juce::Colours::grey : juce::Colours::white);
    // A minimised window gets an outline, otherwise a bar 2 pixels high at the bottom.
    if (minimised)
        g.drawRect(r, 1.5f);
    else
        g.fillRect(r.withTop(r.getBottom() - 2.0f));
}

void XStyle::DrawWindowFrame(juce::Graphics& g, int width, int height, const XString& title, bool active, bool isDialog,
                             int titleButtonsLeft)
{
    (void)isDialog;
    // Each step paints over the one before, so the border and title must come after the two fills.
    g.fillAll(Key("windowBackground"));
    g.setColour(Key("windowTitlebar"));
    g.fillRect(0, 0, width, TitleBarHeight());
    g.setColour(juce::Colours::black);
    g.drawRect(0, 0, width, height, FrameBorderWidth());
    g.setColour(TitleTextColor(active));
    g.setFont(DefaultFont());
    const int left = FrameBorderWidth() + 8;
    // With a border of 1 and buttons at x 200 the text starts at 9 and is 186 wide, ending at 195.
    // The max keeps the width from going negative in a narrow window.
    g.drawText(juce::String(title), left, 0, std::max(0, titleButtonsLeft - 5 - left), TitleBarHeight(),
               juce::Justification::centredLeft, true);
}

void XStyle::DrawScrollBar(juce::Graphics& g, juce::Rectangle<int> area, bool vertical, int thumbStart, int thumbSize,
                           bool pressed)
{
    g.setColour(Key("scrollbarBack"));
    g.fillRect(area);
    // thumbStart is a coordinate in the same space as area, not an offset from its edge.
    auto thumb = vertical ? juce::Rectangle<int>(area.getX() + 2, thumbStart, area.getWidth() - 4, thumbSize)
                          : juce::Rectangle<int>(thumbStart, area.getY() + 2, thumbSize, area.getHeight() - 4);
    g.setColour(pressed ? juce::Colours::lightgrey : juce::Colours::grey);
    g.fillRoundedRectangle(thumb.toFloat(), 3.0f);
}

void XStyle::drawScrollbar(juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                           int thumbStart, int thumbSize, bool, bool isMouseDown)
{
    DrawScrollBar(g, {x, y, width, height}, vertical, thumbStart, thumbSize, isMouseDown);
}

void XStyleRegistry::RegisterStyle(XStyle* style, const XString& name)
{
    if (!style)
        return;
    style->LoadFonts();
    style->ApplyColors();
    // A name already in use now points to the new style.
    Styles()[Upper(name)] = style;
}

XStyle* XStyleRegistry::FindStyle(const XString& name)
{
    auto it = Styles().find(Upper(name));
    return it == Styles().end() ? nullptr : it->second;
}

// Null leaves the current style in place; Clear is the way to have none. The style need not be
// registered.
void XStyleRegistry::SetCurrentStyle(XStyle* style)
{
    if (!style)
        return;
    style->LoadFonts();
    style->ApplyColors();
    gCurrent = style;
    juce::LookAndFeel::setDefaultLookAndFeel(style);
}

XStyle* XStyleRegistry::CurrentStyle() { return gCurrent; }

void XStyleRegistry::Clear()
{
    Styles().clear();
    gCurrent = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
