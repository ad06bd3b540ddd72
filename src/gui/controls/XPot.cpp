/*
 * Draws a parameter's value as a rotary pointer or image frame and turns drags and keys into
 * parameter steps. AngleOf is the shared measure: paint uses it for the pointer and the frame
 * choice, and ValueToPosition truncates it to the control's position. A drag runs from mouseDown,
 * which sends the begin event, through DragBy to mouseUp, which sends the end event; the dragging
 * flag ties the three together. In simButton mode the same handlers act as a push button instead
 * and send the control's message with an "isDown" item.
 */
#include "gui/controls/XPot.h"

#include "gui/ViewHost.h"
#include "gui/XImageManager.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <cmath>
#include <strings.h>

XPot::XPot(const XString& name) : XControl(name)
{
    SetTransparent(true);
    setWantsKeyboardFocus(true);
}

// Items missing from the message leave their fields as they were.
XStatus XPot::Configure(const XMessage& m)
{
    XControl::Configure(m);
    if (m.HasItem("center", X_POINT_TYPE))
    {
        const XPoint p = m.FindPoint("center");
        center = {p.x, p.y};
        hasCenter = true;
    }
    int32_t n = 0;
    if (m.FindInt32("radius", 0, &n) == X_OK)
        radius = n;
    // Out-of-range types are pulled in, so 7 becomes 2 and -1 becomes 0. The type matters to paint
    // only when no frames were loaded.
    if (m.FindInt32("type", 0, &n) == X_OK)
        drawType = std::clamp(n, 0, 2);

    auto& images = XImageManager::Get();
    const char* text = nullptr;
    if (m.FindString("imageArrayBase", 0, &text) == X_OK && text)
    {
        int32_t count = 0;
        m.FindInt32("imageCount", 0, &count);
        // A missing or negative count loads no frames. With a count of 3, the base "knob%d" asks
        // for knob0, knob1 and knob2.
        count = std::clamp(count, 0, 512);
        for (int32_t i = 0; i < count; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof name, "%d", i);
            XString path = text;
            // "%d" in the base takes the frame number; otherwise the number is appended.
            if (const size_t at = path.find("%d"); at != XString::npos)
                path.replace(at, 2, name);
            else
                path += name;
            // Images that can't be had are skipped, because paint draws from the list without a
            // null check.
            if (XImage* img = images.GetImage(path))
                frames.push_back(img);
        }
    }
    else if (m.HasItem("imagename") || m.HasItem("imageDesc"))
    {
        if (XImage* img = images.GetImageFromDescription(m, 0))
            frames.push_back(img);
    }

    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
    {
        juce::StringArray words;
        words.addTokens(text, ",", "");
        for (auto w : words)
        {
            w = w.trim();
            if (w.equalsIgnoreCase("noline"))
                noLine = true;
            else if (w.equalsIgnoreCase("valuetext"))
                valueText = true;
            else if (w.equalsIgnoreCase("simButton"))
                simButton = true;
        }
    }
    // Read after the style words, so an explicit false here overrides "valuetext" in the style.
    bool flag = false;
    if (m.FindBool("valuetext", 0, &flag) == X_OK)
        valueText = flag;
    if (m.FindString("simButtonImage", 0, &text) == X_OK && text)
        simImage = images.GetImage(text);
    return X_OK;
}

// Maps the value's index linearly onto the sweep, in degrees. With 101 steps, index 50 gives 50 /
// 100, half the sweep past the start angle. A divisor of 1 stands in for parameters with one step
// or none, which avoids dividing by zero.
double XPot::AngleOf(XParam* p)
{
    if (!p)
        return kStartAngle;
    const double index = p->ValueToPosition(p->GetValue());
    const int32_t steps = p->GetNumSteps();
    const double last = steps > 1 ? steps - 1 : 1;
    return std::clamp(index / last, 0.0, 1.0) * kSweep + kStartAngle;
}

uint32_t XPot::ValueToPosition(XParam* p) { return static_cast<uint32_t>(AngleOf(p)); }

// Never below 1, since KeyStepFactor divides by it even when the control has no height yet.
uint32_t XPot::Travel() const { return static_cast<uint32_t>(std::max(1, 2 * getHeight())); }

// Scales key steps so that fine-grained parameters still move visibly. At a height of 50 the
// travel is 100, so 1000 steps give a factor of 10, while 60 steps divide to 0 and are raised to
// 1. The capture modifier forces single steps.
int32_t XPot::KeyStepFactor(const juce::ModifierKeys& mods) const
{
    if (IsCaptureModifier(mods))
        return 1;
    XParam* p = Param();
    int32_t steps = p ? p->GetNumSteps() : 1;
    if (steps == 1)
        steps = 2;
    const auto travel = static_cast<int32_t>(Travel());
    if (steps == travel)
        return 1;
    const int32_t factor = steps / travel;
    return factor == 0 ? 1 : factor;
}

juce::Point<int> XPot::Center() const { return hasCenter ? center : getLocalBounds().getCentre(); }

// A negative radius means none is set; a height of 50 then gives 20.
int XPot::Radius() const { return radius >= 0 ? radius : std::max(0, getHeight() / 2 - 5); }

void XPot::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
    XParam* p = Param();
    // Without a parameter the stored position is itself taken as degrees.
    const double angle = p ? AngleOf(p) : static_cast<double>(position);
    const bool dim = !enabled || IsDisabledByParam();
    g.setOpacity(dim ? 0.5f : 1.0f);

    if (simButton)
    {
        if (simImage)
            simImage->DrawAt(g, 0, simDown ? 1 : 0);
        else
        {
            g.setColour(ToColour(simDown ? backColor : foreColor));
            g.fillEllipse(getLocalBounds().reduced(2).toFloat());
        }
        return;
    }

    if (!frames.empty())
    {
        // Rounds to the nearest frame, so the first and last frames fall at the ends of the sweep.
        // With 64 frames, half the sweep gives 31.5 and draws frame 32.
        const double t = std::clamp((angle - kStartAngle) / kSweep, 0.0, 1.0);
        const size_t index = frames.size() == 1 ? 0 : static_cast<size_t>(std::lround(t * double(frames.size() - 1)));
        frames[index]->DrawAt(g, 0, 0);
    }
    else if (drawType == 1)
    {
        g.setColour(ToColour(foreColor));
        g.drawEllipse(getLocalBounds().reduced(2).toFloat(), 1.5f);
    }
    else if (drawType == 2)
    {
        g.setColour(ToColour(backColor).darker(0.4f));
        g.fillEllipse(getLocalBounds().reduced(2).toFloat());
    }

    if (!noLine)
    {
        // Angles run clockwise from straight down, so 180 points up.
        const double rad = juce::degreesToRadians(angle);
        const auto c = Center().toFloat();
        const float r = static_cast<float>(Radius());
        // Screen y grows downward, hence the signs: 0 degrees puts the tip below the centre, 90 to
        // its left and 180 above it.
        const juce::Point<float> tip(c.x - r * static_cast<float>(std::sin(rad)),
                                     c.y + r * static_cast<float>(std::cos(rad)));
        g.setColour(ToColour(foreColor));
        g.drawLine({c, tip}, 2.0f);
    }

    if (valueText)
    {
        g.setFont(EffectiveFont());
        g.setColour(ToColour(textColor));
        const auto c = Center();
        juce::Rectangle<int> box(0, c.y + Radius() / 2, getWidth(), static_cast<int>(EffectiveFont().getHeight()) + 2);
        g.drawText(p ? juce::String(p->GetValueText()) : juce::String("no Param"), box, juce::Justification::centred);
    }
}

void XPot::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
    {
        XView::mouseDown(e);
        return;
    }
    // Reset is tried first, so a click that resets never also starts a drag.
    if (HandleReset(e) || !AcceptsInput())
        return;
    if (simButton)
    {
        simDown = true;
        repaint();
        XMessage* t = Message();
        if (t)
        {
            // Works on a copy so that "isDown" doesn't pile up on the control's stored message.
            XMessage m(*t);
            m.AddBool("isDown", true);
            Invoke(&m);
        }
        return;
    }
    // The window captures the mouse for the control while a button is held anyway.
    startScreen = e.source.getScreenPosition();
    lastPoint = e.getPosition();
    setMouseCursor(juce::MouseCursor::NoCursor);
    dragging = true;
    // Drops the fraction left by an earlier gesture, which would otherwise leak into this drag.
    stepRemainder = 0.0f;
    SendControlEvent(X_CTRL_BEGIN, 0.0f);
    // JUCE expects a component to be showing before it takes keyboard focus.
    if (isShowing())
        grabKeyboardFocus();
}

// Follows the larger of the two movements, vertical on a tie; up and right increase. With dx 3 and
// dy -4, d is 4, which sends 8 times paramDelta, or 2 times when fine. SendStepEvent carries the
// fractions over. Unbound, the position moves by d itself.
void XPot::DragBy(int dx, int dy, const juce::ModifierKeys& mods)
{
    const int d = std::abs(dy) >= std::abs(dx) ? -dy : dx;
    if (Param())
    {
        const float factor = IsFineModifier(mods) ? 0.5f : 2.0f;
        SendStepEvent(factor * paramDelta * static_cast<float>(d));
    }
    else
        StepPosition(d);
    NotifyUse();
}

void XPot::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const auto now = e.getPosition();
    DragBy(now.x - lastPoint.x, now.y - lastPoint.y, e.mods);
    lastPoint = now;
}

void XPot::mouseUp(const juce::MouseEvent& e)
{
    if (simButton && simDown)
    {
        simDown = false;
        repaint();
        if (XMessage* t = Message())
        {
            XMessage m(*t);
            m.AddBool("isDown", false);
            if (getLocalBounds().contains(e.getPosition()))
                Invoke(&m);
        }
        return;
    }
    if (!dragging)
        return;
    dragging = false;
    SendControlEvent(X_CTRL_END, 0.0f);
    // Puts the pointer, hidden during the drag, back where the press began before it is shown
    // again.
    juce::Desktop::setMousePosition(startScreen.roundToInt());
    SetCursorKind(cursorKind);
    NotifyUse();
}

void XPot::mouseDoubleClick(const juce::MouseEvent&)
{
    XParam* p = Param();
    if (!p || !touchable)
        return;
    XMessage m(X_MSG_VALUE_ENTRY);
    m.AddPointer("param", p);
    // "pView" carries the window the pot is in, not the pot itself.
    m.AddPointer("pView", Window());
    if (XHandler* app = qx::gui::ApplicationHandler())
        app->PostMessage(&m);
}

// Returns false for keys it doesn't use, so JUCE can offer them to parent components.
bool XPot::keyPressed(const juce::KeyPress& key)
{
    XParam* p = Param();
    if (!p || !enabled || inputDisabled)
        return false;
    int32_t steps = 0;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::pageUpKey)
        steps = 10;
    else if (code == juce::KeyPress::pageDownKey)
        steps = -10;
    else if (code == juce::KeyPress::upKey)
        steps = 1;
    else if (code == juce::KeyPress::downKey)
        steps = -1;
    else
        return false;
    // With a factor of 10, page up moves 100 steps and the up arrow 10.
    p->StepBy(steps * KeyStepFactor(key.getModifiers()));
    return true;
}

// The pot has no items of its own to add to the messages it sends.
void XPot::AddMessageItems(XMessage&) {}
