/*
 * Implements a draggable knob, a filled bar built on it and a display-only meter built on the bar.
 * The slider's position counts pixels of knob travel, and NormalisedAt turns a mouse point into
 * 0..1 over that same travel. A gesture starts in mouseDown, which sets dragging; mouseDrag and
 * mouseUp do nothing without it. Values go to the bound parameter, or to the position when none is
 * bound. The bar changes the configuration and painting but inherits the mouse handling, while the
 * meter adds a second watched parameter for its peak line.
 */
#include "gui/controls/XSlider.h"

#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/XMessage.h"

#include <cmath>

using namespace qx::gui;

XSlider::XSlider(const XString& name) : XControl(name) { SetTransparent(true); }

const XList<XPropertyDesc>& XSlider::Properties() const
{
    // Built once, at the first call, and shared by every slider. The accessors therefore work on
    // the object passed to them, and the captured this serves only the immediate call to the base
    // table.
    static const XList<XPropertyDesc> table = [this] {
        XList<XPropertyDesc> t = XView::Properties();
        XPropertyDesc d;
        d.name = "OnlyHandleKnobInput";
        d.typeName = "bool";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XSlider&>(o).onlyKnob); };
        d.set = [](XMetaObject& o, const XVariant& v) { dynamic_cast<XSlider&>(o).onlyKnob = std::get<bool>(v); };
        d.defaultValue = false;
        t.push_back(d);
        return t;
    }();
    return table;
}

XStatus XSlider::Configure(const XMessage& m)
{
    XControl::Configure(m);
    FlagItem(m, "qfader", &qfader);
    FlagItem(m, "drawtext", &drawText);
    FlagItem(m, "simplerender", &simpleRender);
    FlagItem(m, "OnlyHandleKnobInput", &onlyKnob);
    int32_t n = 0;
    if (m.FindInt32("knoboffset", 0, &n) == X_OK)
        knobOffset = n;
    if (m.FindInt32("thumbheight", 0, &n) == X_OK)
        thumbHeight = std::max(0, n);
    if (m.HasItem("textrect", X_RECT_TYPE))
    {
        textRect = ToRect(m.FindRect("textrect"));
        hasTextRect = true;
    }
    if (m.HasItem("imagename") || m.HasItem("imageDesc"))
        knobImage = XImageManager::Get().GetImageFromDescription(m, 0);
    return X_OK;
}

// The knob's length along the axis: the image's own size first, then a configured thumbheight,
// then half the shorter side but at least 4. A plain slider of 20 by 100 gets 10.
int XSlider::ThumbSize() const
{
    if (knobImage)
        return IsVertical() ? knobImage->Height() : knobImage->Width();
    if (thumbHeight > 0)
        return thumbHeight;
    return std::max(4, std::min(getWidth(), getHeight()) / 2);
}

uint32_t XSlider::Travel() const
{
    const int along = IsVertical() ? getHeight() : getWidth();
    // Never below 1, since NormalisedAt and Fraction divide by it. A length of 100 with a knob of
    // 10 leaves 90.
    return static_cast<uint32_t>(std::max(1, along - ThumbSize()));
}

juce::Rectangle<int> XSlider::KnobBounds() const
{
    const int t = ThumbSize();
    // A position beyond the travel, as after the control shrinks, is limited so that the knob
    // stays inside. Vertical positions count up from the bottom: height 100, knob 10 and position
    // 30 put its top at 60.
    const int p = static_cast<int>(std::min<uint32_t>(position, Travel()));
    if (IsVertical())
        return {knobOffset, getHeight() - t - p, getWidth() - 2 * knobOffset, t};
    return {p, knobOffset, t, getHeight() - 2 * knobOffset};
}

double XSlider::NormalisedAt(juce::Point<int> pt) const
{
    const double t = ThumbSize();
    const double travel = Travel();
    // Measured to the knob's centre, so half a knob is taken off at the end. With height 100 and
    // knob 10, y = 95 gives 0, y = 50 gives 45 / 90 = 0.5 and y = 5 gives 1.
    const double along = IsVertical() ? (getHeight() - t / 2.0 - pt.y) : (pt.x - t / 2.0);
    return std::clamp(along / travel, 0.0, 1.0);
}

void XSlider::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isLeftButtonDown())
    {
        XView::mouseDown(e);
        return;
    }
    if (HandleReset(e) || !AcceptsInput())
        return;
    const bool onKnob = KnobBounds().contains(e.getPosition());
    // Leaving before dragging is set makes the rest of this gesture do nothing as well.
    if (!onKnob && onlyKnob)
        return;
    dragging = true;
    stepRemainder = 0.0f;
    lastPoint = e.getPosition();
    // Opens the gesture that X_CTRL_END closes in mouseUp; it must come before the first value
    // change below.
    SendControlEvent(X_CTRL_BEGIN, 0.0f);
    setMouseCursor(juce::MouseCursor::NoCursor);
    XParam* p = Param();
    // A press on the knob leaves the value alone until the mouse moves; a press beside it moves
    // the value to that point at once.
    if (!onKnob)
    {
        const double n = NormalisedAt(e.getPosition());
        if (p)
            p->SetNormalised(n, true);
        else
            SetPosition(static_cast<uint32_t>(n * Travel()));
        NotifyUse();
    }
}

void XSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging)
        return;
    const auto now = e.getPosition();
    // Movement since the last event, positive towards the maximum: from y = 80 to y = 77 is 3.
    // lastPoint is updated in both modes, so pressing the fine modifier in mid-drag continues from
    // the current point without a jump.
    const int pixels = IsVertical() ? lastPoint.y - now.y : now.x - lastPoint.x;
    lastPoint = now;
    XParam* p = Param();
    // Fine dragging adds relative steps to the value. Otherwise the value follows the pointer
    // absolutely, so after the modifier is released the next move takes it back to the pointer.
    if (IsFineModifier(e.mods))
    {
        if (p)
            SendStepEvent(paramDelta * static_cast<float>(pixels));
        else
            StepPosition(pixels);
    }
    else if (p)
        p->SetNormalised(NormalisedAt(now), true);
    else
        SetPosition(static_cast<uint32_t>(NormalisedAt(now) * Travel()));
    NotifyUse();
}

void XSlider::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    dragging = false;
    SendControlEvent(X_CTRL_END, 0.0f);
    // Brings back the pointer that mouseDown hid.
    SetCursorKind(cursorKind);
    NotifyUse();
}

void XSlider::DrawText(juce::Graphics& g)
{
    if (!drawText)
        return;
    XParam* p = Param();
    g.setColour(ToColour(textColor));
    g.setFont(EffectiveFont());
    g.drawText(p ? juce::String(p->GetValueText()) : juce::String(), hasTextRect ? textRect : getLocalBounds(),
               juce::Justification::centred);
}

void XSlider::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
    const float opacity = !enabled || IsDisabledByParam() ? 0.5f : 1.0f;
    const auto knob = KnobBounds();
    if (!simpleRender)
    {
        g.setColour(ToColour(foreColor).withMultipliedAlpha(0.5f * opacity));
        // The track line is inset by half a knob at both ends, so it spans the path of the knob's
        // centre: height 100 and knob 10 run from 5 to 95.
        if (IsVertical())
            g.fillRect(getWidth() / 2 - 1, ThumbSize() / 2, 2, getHeight() - ThumbSize());
        else
            g.fillRect(ThumbSize() / 2, getHeight() / 2 - 1, getWidth() - ThumbSize(), 2);
    }
    if (knobImage)
    {
        // An image is drawn with the opacity of the current colour: the half-strength colour
        // of the line above must not carry over to the knob.
        g.setOpacity(opacity);
        knobImage->DrawAt(g, knob.getX(), knob.getY());
    }
    else
    {
        g.setColour(ToColour(foreColor).withMultipliedAlpha(opacity));
        g.fillRect(knob);
    }
    DrawText(g);
}

// ---- XFaderBar

XFaderBar::XFaderBar(const XString& name) : XSlider(name) {}

XStatus XFaderBar::Configure(const XMessage& m)
{
    XSlider::Configure(m);
    int32_t n = 0;
    if (m.FindInt32("effectsize", 0, &n) == X_OK)
        effectSize = std::clamp(n, 0, 64);
    const char* text = nullptr;
    if (m.FindString("effect", 0, &text) == X_OK && text)
        sunken = juce::String(text).equalsIgnoreCase("sunken");
    ColourItem(m, "effectcolor", &effectColor);
    // The meaning of color1 depends on hiliteforecolor: without it color1 is the main fill, with
    // it color1 is the second colour, used by posNeg below the middle.
    if (!ColourItem(m, "hiliteforecolor", &fillColor))
        ColourItem(m, "color1", &fillColor);
    else
        ColourItem(m, "color1", &fillColor2);
    if (m.FindString("nubImage", 0, &text) == X_OK && text)
        nub = XImageManager::Get().GetImage(text);
    // Plain assignments, so each call sets these flags afresh from its message;
    // XMeterStick::Configure relies on that for inverted.
    posNeg = HasStyleWord(m, "posNegDraw");
    fromCenter = HasStyleWord(m, "growFromCenter");
    inverted = HasStyleWord(m, "inverted");
    panning = HasStyleWord(m, "panning");
    dashed = HasStyleWord(m, "dashed");
    return X_OK;
}

double XFaderBar::Fraction() const
{
    if (XParam* p = Param())
        return std::clamp(p->GetNormalised(), 0.0, 1.0);
    // Without a parameter the pixel position stands in, as a share of the travel.
    return std::clamp(static_cast<double>(position) / Travel(), 0.0, 1.0);
}

juce::Rectangle<int> XFaderBar::FillBounds(double f) const
{
    auto area = getLocalBounds().reduced(effectSize);
    f = std::clamp(inverted ? 1.0 - f : f, 0.0, 1.0);
    const bool vertical = IsVertical();
    const int length = vertical ? area.getHeight() : area.getWidth();
    // These styles fill between the middle and the value. With length 100, a fraction of 0.25
    // covers 25 to 50, and 0.75 covers 50 to 75; exactly 0.5 leaves the bar empty.
    if (fromCenter || panning || posNeg)
    {
        const int mid = length / 2;
        const int at = static_cast<int>(std::lround(f * length));
        const int from = std::min(mid, at), to = std::max(mid, at);
        return vertical ? juce::Rectangle<int>(area.getX(), area.getBottom() - to, area.getWidth(), to - from)
                        : juce::Rectangle<int>(area.getX() + from, area.getY(), to - from, area.getHeight());
    }
    const int filled = static_cast<int>(std::lround(f * length));
    return vertical ? area.removeFromBottom(filled) : area.removeFromLeft(filled);
}

void XFaderBar::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
    if (effectSize > 0)
    {
        g.setColour(ToColour(effectColor));
        g.drawRect(getLocalBounds(), effectSize);
        if (sunken)
        {
            g.setColour(juce::Colours::black.withAlpha(0.3f));
            g.drawHorizontalLine(0, 0.0f, static_cast<float>(getWidth()));
        }
    }
    const double f = Fraction();
    const auto bar = FillBounds(f);
    // The colour is chosen from the value before inversion, whereas FillBounds applies inverted
    // itself.
    g.setColour(ToColour(posNeg && f < 0.5 ? fillColor2 : fillColor).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    if (dashed)
    {
        const bool vertical = IsVertical();
        // Dashes of 2 pixels with gaps of 1, counted from the bottom or left end of the filled
        // part.
        for (int i = 0; i < (vertical ? bar.getHeight() : bar.getWidth()); i += 3)
            vertical ? g.fillRect(bar.getX(), bar.getBottom() - i - 2, bar.getWidth(), 2)
                     : g.fillRect(bar.getX() + i, bar.getY(), 2, bar.getHeight());
    }
    else
        g.fillRect(bar);
    if (nub)
    {
        const auto c = IsVertical() ? juce::Point<int>(getWidth() / 2, bar.getY())
                                    : juce::Point<int>(bar.getRight(), getHeight() / 2);
        nub->DrawAt(g, c.x - nub->Width() / 2, c.y - nub->Height() / 2);
    }
    DrawText(g);
}

// ---- XMeterStick

XMeterStick::XMeterStick(const XString& name) : XFaderBar(name) { setInterceptsMouseClicks(false, false); }

XMeterStick::~XMeterStick()
{
    peakParam = nullptr; // may have died during shutdown; the index knows what is alive
    XParam::RemoveWatcherEverywhere(this);
}

XStatus XMeterStick::Configure(const XMessage& m)
{
    XFaderBar::Configure(m);
    void* pointer = nullptr;
    const char* text = nullptr;
    XParam* peak = nullptr;
    if (m.FindPointer("peakparam", 0, &pointer) == X_OK && pointer)
        peak = static_cast<XParam*>(pointer);
    else if (m.FindString("peakparam", 0, &text) == X_OK && text)
        peak = FindParam("%s", text);
    // Without a peakparam item peak is null, so configuring again drops the earlier watch. An
    // unchanged parameter keeps its registration instead of being added twice.
    if (peak != peakParam)
    {
        if (peakParam)
            peakParam->RemoveWatcher(this);
        peakParam = peak;
        if (peakParam)
            peakParam->AddWatcher(this, 2, false);
    }
    FlagItem(m, "inverseValue", &inverse);
    ColourItem(m, "peakColor", &peakColor);
    // The inverted style and inverseValue cancel each other out. The base call has just reset
    // inverted from the style words, so a repeated Configure does not flip it back.
    inverted = inverted != inverse;
    return X_OK;
}

void XMeterStick::DeliverParamChange(int32_t code, XParam* p, int32_t key)
{
    // Peak notices stop here, so that the base does not take them for the bar's own value. A
    // destroyed parameter is forgotten at once because paint reads through the pointer.
    if (p != nullptr && p == peakParam)
    {
        if (code == PN_DESTROYED)
            peakParam = nullptr;
        else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Queue();
        return;
    }
    XFaderBar::DeliverParamChange(code, p, key);
}

void XMeterStick::paint(juce::Graphics& g)
{
    XFaderBar::paint(g);
    if (!peakParam)
        return;
    double f = std::clamp(peakParam->GetNormalised(), 0.0, 1.0);
    // Mirrored in the same way as FillBounds mirrors the bar, and laid over the same reduced area,
    // so that the peak and the fill share one scale.
    if (inverted)
        f = 1.0 - f;
    auto area = getLocalBounds().reduced(effectSize);
    g.setColour(ToColour(peakColor));
    if (IsVertical())
        g.fillRect(area.getX(), area.getBottom() - static_cast<int>(std::lround(f * area.getHeight())) - 1,
                   area.getWidth(), 2);
    else
        g.fillRect(area.getX() + static_cast<int>(std::lround(f * area.getWidth())) - 1, area.getY(), 2,
                   area.getHeight());
}
