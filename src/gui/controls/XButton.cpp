/*
 * Turns a press and a release, from the mouse or from a direct call, into an edit of the bound
 * parameter, a click for the owner, or both, and paints the outcome. Press opens the action and
 * Release closes it; pressed, pressedInside and modifierOnly carry the state between the two, so a
 * Press needs its Release. A bound button without a message brackets its edit with a begin and an
 * end event. The toggle switch acts on the press itself, while the check box lets the button
 * finish its release and then flips its own position.
 */
#include "gui/controls/XButton.h"

#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <cmath>
#include <cstring>

using namespace qx::gui;

XButton::XButton(const XString& name) : XControl(name) { SetTransparent(true); }

// The timer must not fire into a button that is half destroyed, so it stops before the members go.
XButton::~XButton() { stopTimer(); }

const XList<XPropertyDesc>& XButton::Properties() const
{
    // Built once, on the first call, and shared by all buttons. The accessors therefore hold a
    // pointer to member and take the object as an argument; they must not capture the button that
    // happened to build the table.
    static const XList<XPropertyDesc> table = [this] {
        XList<XPropertyDesc> t = XView::Properties();
        auto flag = [](const char* name, bool XButton::*field) {
            XPropertyDesc d;
            d.name = name;
            d.typeName = "bool";
            d.get = [field](const XMetaObject& o) { return XVariant(dynamic_cast<const XButton&>(o).*field); };
            d.set = [field](XMetaObject& o, const XVariant& v) {
                // Both steps throw on a mismatch: the cast when the object is no XButton, the get
                // when the variant holds something other than a bool.
                dynamic_cast<XButton&>(o).*field = std::get<bool>(v);
            };
            d.defaultValue = false;
            return d;
        };
        t.push_back(flag("CaresAboutModifiers", &XButton::caresAboutModifiers));
        t.push_back(flag("ShouldMoveWhenPressed", &XButton::shouldMoveWhenPressed));
        return t;
    }();
    return table;
}

XStatus XButton::Configure(const XMessage& m)
{
    // The base goes first and may bind the parameter, so ParamBound can run before the items below
    // have been read.
    XControl::Configure(m);
    int32_t n = 0;
    if (m.FindInt32("matchvalue", 0, &n) == X_OK)
    {
        hasMatch = true;
        matchValue = n;
    }
    FlagItem(m, "momentary", &momentary);
    FlagItem(m, "repeatClick", &repeatClick);
    FlagItem(m, "noFocus", &noFocus);
    FlagItem(m, "doesntLightUp", &doesntLightUp);
    FlagItem(m, "drawLabel", &drawLabel);
    FlagItem(m, "CaresAboutModifiers", &caresAboutModifiers);
    FlagItem(m, "ShouldMoveWhenPressed", &shouldMoveWhenPressed);
    // A style word can switch a flag on but not off, so it wins over a false item of the same name
    // read above.
    for (const char* word : {"momentary", "repeatClick", "noFocus", "doesntLightUp"})
        if (HasStyleWord(m, word))
        {
            if (!strcmp(word, "momentary"))
                momentary = true;
            else if (!strcmp(word, "repeatClick"))
                repeatClick = true;
            else if (!strcmp(word, "noFocus"))
                noFocus = true;
            else
                doesntLightUp = true;
        }
    const char* text = nullptr;
    if (m.FindString("litLabel", 0, &text) == X_OK && text)
        litLabel = text;
    if (m.HasItem("labelFrame", X_RECT_TYPE))
    {
        labelFrame = ToRect(m.FindRect("labelFrame"));
        hasLabelFrame = true;
    }
    // The second name of each pair is an alias, read when the first gives no colour.
    if (!ColourItem(m, "color1", &color1))
        ColourItem(m, "hiliteforecolor", &color1);
    if (!ColourItem(m, "color2", &color2))
        ColourItem(m, "textcolor", &color2);
    if (!ColourItem(m, "color3", &color3))
        ColourItem(m, "textlitcolor", &color3);
    ColourItem(m, "color4", &color4);

    auto& manager = XImageManager::Get();
    int32_t arrayIndex = 0;
    const bool hasIndex = m.FindInt32("currentArrayIndex", 0, &arrayIndex) == X_OK;
    for (int32_t i = 0; i < 3; ++i)
    {
        XImage* img = nullptr;
        if (m.FindString("imagename", i, &text) == X_OK && text)
        {
            XString name = text;
            // The first "%d" alone is replaced, and only with an index given: "led%d.png" with
            // currentArrayIndex 3 becomes "led3.png".
            if (const size_t at = name.find("%d"); hasIndex && at != XString::npos)
                name.replace(at, 2, std::to_string(arrayIndex));
            img = manager.GetImage(name);
        }
        else if (m.HasItem("imageDesc"))
            img = manager.GetImageFromDescription(m, i);
        else
            break;
        if (img)
            images.push_back(img);
    }
    return X_OK;
}

void XButton::ParamBound(XParam*) { repaint(); }

bool XButton::IsLit() const
{
    XParam* p = Param();
    if (!p)
        return pressed && !doesntLightUp;
    // Compares step indexes, not raw values. With a match value of 2 the button is lit at index 2
    // alone; without one, index 0 is dark and 1, 2 and up are lit. doesntLightUp has no say once a
    // parameter is bound.
    const auto index = static_cast<int32_t>(p->ValueToPosition(p->GetValue()));
    return hasMatch ? index == matchValue : index != 0;
}

int XButton::LabelWidth() const
{
    // Rounded up, so that a label 40.2 pixels wide gets 41 and does not lose its last fraction.
    return static_cast<int>(std::ceil(EffectiveFont().getStringWidthFloat(juce::String(label))));
}

void XButton::Press(const juce::ModifierKeys& mods)
{
    // The keyboard stays where the user put it ("noFocus" is the only way a button behaves):
    // a button that took it would hand it to a neighbouring text field.
    pressed = pressedInside = true;
    repaint();
    modifierOnly = false;
    // A press with a modifier is a signal and nothing else: it touches neither the parameter nor
    // the message, and modifierOnly makes Release skip them too. With several keys held, Alt goes
    // before Ctrl and Ctrl before Shift.
    if (caresAboutModifiers && (mods.isAltDown() || mods.isCtrlDown() || mods.isShiftDown()))
    {
        modifierOnly = true;
        if (mods.isAltDown())
            altSignal.Emit(this);
        else if (mods.isCtrlDown())
            controlSignal.Emit(this);
        else
            shiftSignal.Emit(this);
        return;
    }
    // Listeners hear of the press before the parameter changes, so they can still read the old
    // value.
    pressedSignal.Emit(this);
    XParam* p = Param();
    if (p && !Message())
    {
        // Opens the edit that Release closes with X_CTRL_END, whichever of the three ways below
        // changes the value.
        SendControlEvent(X_CTRL_BEGIN, 0.0f);
        if (momentary)
            p->SetValue(1.0, true);
        else if (hasMatch)
            SendControlEvent(X_CTRL_SET,
                             static_cast<float>(p->PositionToValue(static_cast<uint32_t>(std::max(0, matchValue)))));
        else
            SendControlEvent(X_CTRL_STEP, paramDelta);
    }
    else if (!p && repeatClick)
    {
        // The first click comes at once and the timer adds one every kRepeatMs, so holding for 500
        // ms gives three clicks: at 0, 200 and 400.
        NotifyUse();
        if (onClick)
            onClick();
        startTimer(kRepeatMs);
    }
}

void XButton::Release(bool inside)
{
    // The timer stops before any early return, so no path through here leaves it running. The
    // check on pressed then makes a second release, or one without a press, do nothing.
    stopTimer();
    if (!pressed)
        return;
    pressed = false;
    repaint();
    // No edit was opened for a modifier press, so there is none to close.
    if (modifierOnly)
        return;
    XParam* p = Param();
    if (p && !Message())
    {
        // The value drops back to 0 before the end event, which keeps both changes of a momentary
        // press inside one edit. This happens outside the button as well, or the parameter would
        // stay at 1.
        if (momentary)
            p->SetValue(0.0, true);
        SendControlEvent(X_CTRL_END, 0.0f);
    }
    // Leaving the button before letting go cancels the click. A repeating unbound button has
    // already clicked while it was held, so its release adds none.
    if (!inside || (repeatClick && !p))
        return;
    if (Message())
        NotifyUse();
    if (onClick)
        onClick();
}

void XButton::timerCallback()
{
    if (!pressed)
    {
        stopTimer();
        return;
    }
    NotifyUse();
    if (onClick)
        onClick();
}

void XButton::mouseDown(const juce::MouseEvent& e)
{
    // Other mouse buttons belong to the view. Their mouseUp still reaches Release, which ignores
    // it because pressed was not set.
    if (!e.mods.isLeftButtonDown())
    {
        XView::mouseDown(e);
        return;
    }
    // HandleReset comes first: when it reports true the click is used up and must not also press
    // the button.
    if (HandleReset(e) || !AcceptsInput() || !getLocalBounds().contains(e.getPosition()))
        return;
    Press(e.mods);
}

void XButton::mouseDrag(const juce::MouseEvent& e)
{
    const bool inside = getLocalBounds().contains(e.getPosition());
    // Repaints only when the pointer crosses the edge. The press stays open outside, and coming
    // back in makes the release count again.
    if (pressed && inside != pressedInside)
    {
        pressedInside = inside;
        repaint();
    }
}

void XButton::mouseUp(const juce::MouseEvent& e) { Release(getLocalBounds().contains(e.getPosition())); }

void XButton::DrawImages(juce::Graphics& g)
{
    // Needs at least one picture; paint checks that before the call. The pressed picture goes
    // before the lit one, and a state without a picture of its own falls back to an earlier one:
    // with two pictures, a pressed button shows lit or dim.
    XImage* img = images[0];
    if (pressed && pressedInside && images.size() > 2)
        img = images[2];
    else if (IsLit() && images.size() > 1)
        img = images[1];
    const int offset = (shouldMoveWhenPressed && pressed && pressedInside) ? 1 : 0;
    img->DrawAt(g, offset, offset);
}

void XButton::DrawLabelText(juce::Graphics& g)
{
    const bool lit = IsLit();
    const XString& text = lit && !litLabel.empty() ? litLabel : label;
    if (text.empty())
        return;
    juce::Colour colour =
        lit ? KeyColour("buttonTextLit", ToColour(color3)) : KeyColour("buttonText", ToColour(color2));
    // The text colour 40, 40, 40 counts as not set and leaves the dictionary colours in force.
    // Another value overrides them, and the lit text then takes color3.
    if (textColor != XRGB{40, 40, 40, 255})
        colour = lit ? ToColour(color3) : ToColour(textColor);
    g.setColour(colour);
    g.setFont(EffectiveFont());
    auto area = hasLabelFrame ? labelFrame : getLocalBounds();
    if (shouldMoveWhenPressed && pressed && pressedInside)
        area = area.translated(1, 1);
    g.drawFittedText(juce::String(text), area.reduced(2, 0), JuceJustification(), 2);
}

void XButton::paint(juce::Graphics& g)
{
    const bool dim = !enabled || IsDisabledByParam();
    // Lasts until the next setColour, which replaces it. An unlit button without pictures shows
    // its dimmed state through the "buttonDim" key below instead.
    if (dim)
        g.setOpacity(0.5f);
    if (!images.empty())
        DrawImages(g);
    else
    {
        const bool lit = IsLit();
        juce::Colour fill = lit ? KeyColour("buttonLit", ToColour(color1).brighter(0.3f))
                                : KeyColour(dim ? "buttonDim" : "button", ToColour(color1));
        if (pressed && pressedInside)
            fill = fill.darker(0.2f);
        // Half a pixel in on each side, so that the one pixel outline falls wholly inside the
        // bounds.
        auto r = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(fill);
        g.fillRoundedRectangle(r, 3.0f);
        g.setColour(ToColour(color4));
        g.drawRoundedRectangle(r, 3.0f, 1.0f);
    }
    if (drawLabel || images.empty())
        DrawLabelText(g);
}

// ---- XToggleSwitch

void XToggleSwitch::Toggle()
{
    XParam* p = Param();
    if (p)
    {
        // Works on the first two positions whatever the number of steps: index 0 goes to 1, and 1,
        // 2 or higher goes back to 0.
        const auto index = p->ValueToPosition(p->GetValue());
        SendControlEvent(X_CTRL_BEGIN, 0.0f);
        p->SetValue(p->PositionToValue(index == 0 ? 1u : 0u), true);
        SendControlEvent(X_CTRL_END, 0.0f);
    }
    else
        SetPosition(position == 0 ? 1u : 0u);
    NotifyUse();
    if (onClick)
        onClick();
}

void XToggleSwitch::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
    {
        XView::mouseDown(e);
        return;
    }
    if (HandleReset(e) || !AcceptsInput())
        return;
    pressed = true;
    repaint();
    // The flip happens on the press, with its begin and end events sent together, so mouseUp has
    // only the look to restore and must not call Release, which would click again.
    Toggle();
}

void XToggleSwitch::mouseUp(const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

// ---- XCheckBox

XCheckBox::XCheckBox(const XString& name) : XButton(name) {}

XStatus XCheckBox::Configure(const XMessage& m)
{
    XButton::Configure(m);
    FlagItem(m, "isRadio", &isRadio);
    auto& manager = XImageManager::Get();
    // The base may have loaded pictures from the message; a check box replaces them with its own
    // set.
    images.clear();
    const char* names[2][3] = {{"widgets\\checkBoxDim.png", "widgets\\checkBoxLit.png", "widgets\\checkBoxPressed.png"},
                               {"widgets\\radioDim.png", "widgets\\radioLit.png", "widgets\\radioPressed.png"}};
    for (const char* n : names[isRadio ? 1 : 0])
        if (XImage* img = manager.GetImage(n))
            images.push_back(img);
    // All three or none: paint indexes the list up to 2 after checking only that it is not empty.
    if (images.size() != 3)
        images.clear();
    if (!Font())
        SetFont(XFontDictionary::Get().FindFont("small", true));
    return X_OK;
}

void XCheckBox::mouseUp(const juce::MouseEvent& e)
{
    // Remembered because the base call clears pressed. That call also runs onClick, which
    // therefore still sees the position from before the flip.
    const bool wasPressed = pressed;
    XButton::mouseUp(e);
    if (wasPressed && !Param() && getLocalBounds().contains(e.getPosition()))
        SetPosition(position == 0 ? 1u : 0u);
}

void XCheckBox::paint(juce::Graphics& g)
{
    const bool dim = !enabled || IsDisabledByParam();
    if (dim)
        g.setOpacity(0.5f);
    // Without a parameter IsLit knows only the press, so the box's own position is added here.
    const bool lit = IsLit() || (!Param() && position != 0);
    int boxSize = std::min(getHeight(), 16);
    int textLeft = boxSize + 5;
    if (!images.empty())
    {
        XImage* img = pressed && pressedInside ? images[2] : lit ? images[1] : images[0];
        img->DrawAt(g, 0, (getHeight() - img->Height()) / 2);
        textLeft = img->Width() + 5;
    }
    else
    {
        juce::Rectangle<float> box(0.5f, (getHeight() - boxSize) / 2.0f + 0.5f, boxSize - 1.0f, boxSize - 1.0f);
        g.setColour(ToColour(color4));
        if (isRadio)
            g.fillEllipse(box);
        else
            g.fillRect(box);
        g.setColour(ToColour(textColor));
        if (isRadio)
            g.drawEllipse(box, 1.0f);
        else
            g.drawRect(box, 1.0f);
        // The mark leaves a quarter of the box free on each side: a box size of 16 gives a square
        // of 15 and a dot 7 wide.
        if (lit)
            g.fillEllipse(box.reduced(boxSize / 4.0f));
    }
    g.setColour(ToColour(textColor));
    g.setFont(EffectiveFont());
    g.drawFittedText(juce::String(label), getLocalBounds().withTrimmedLeft(textLeft), juce::Justification::centredLeft,
                     1);
}
