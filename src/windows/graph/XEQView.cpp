/*
 * Draws the response curve of a set of EQ bands and lets the mouse edit them. A change of a bound
 * parameter only marks its bands stale and asks for a repaint; UpdateCurves then reloads the stale
 * bands and sums them, and CurveY turns the sum into pixel rows. A drag writes to the parameters,
 * never to the curves, so its result comes back through ParamChanged like a change from elsewhere.
 * The slots and the subscription counts in watched must stay in step, so bindings are changed
 * through the setters and Forget.
 */
#include "windows/graph/XEQView.h"

#include "filters/GraphRows.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XImageManager.h"
#include "gui/controls/ControlSupport.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/XMessage.h"
#include "windows/graph/CompareLock.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {
constexpr int kInset = qx::kGraphInset;

bool IsDbType(const XParam* p)
{
    const int32_t t = p->GetType();
    return t == PT_LEVEL_DB || t == PT_FADER_DB;
}

/** A bound parameter's value kept to its range; a value that is not a number reads as the
    default, so a bad value from a file or the unit draws clamped rather than wild. */
double SafeValue(XParam* p)
{
    double v = p->GetValue();
    if (!std::isfinite(v))
        v = p->GetDefault();
    // std::clamp needs its lower bound first, so the ends are sorted for a parameter whose minimum
    // lies above its maximum.
    const double lo = std::min(p->GetMin(), p->GetMax()), hi = std::max(p->GetMin(), p->GetMax());
    return std::clamp(v, lo, hi);
}

// Falls back to the middle of the range, because a NaN would pass through std::clamp and has no
// defined conversion to an integer pixel position.
double SafeNormalised(XParam* p)
{
    const double n = p->GetNormalised();
    return std::isfinite(n) ? std::clamp(n, 0.0, 1.0) : 0.5;
}

juce::Colour Scaled(const XRGB& c, float f)
{
    auto s = [f](uint8_t v) { return juce::uint8(std::min(255.0f, v * f)); };
    return juce::Colour(s(c.red), s(c.green), s(c.blue), c.alpha);
}
} // namespace

XEQView::XEQView(const XString& name) : XControl(name)
{
    SetTransparent(true);
    curves.markAllDirty();
    stale.set();
}

XEQView::~XEQView()
{
    XParam::RemoveWatcherEverywhere(this);
    watched.clear();
}

// ---- binding

void XEQView::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    // Counts the bindings and subscribes on the first only. An enable parameter that also stands
    // in as the on parameter of four bands reaches a count of 5 with one subscription, which
    // carries the key of whichever binding came first; ParamChanged therefore finds the bands by
    // pointer, not by key.
    if (watched[param]++ == 0)
        param->AddWatcher(this, key, false);
}

void XEQView::Unwatch(XParam* param)
{
    auto it = watched.find(param);
    if (it == watched.end())
        return;
    if (--it->second == 0)
    {
        param->RemoveWatcher(this);
        watched.erase(it);
    }
}

// Drops the whole count at once and clears each slot that held the parameter, without a
// RemoveWatcher call. The bands concerned are marked stale, so the next UpdateCurves reloads them
// without it.
void XEQView::Forget(XParam* param)
{
    // The parameter is going away and has dropped its subscriptions itself.
    if (watched.erase(param) == 0)
        return;
    for (int b = 0; b < kMaxBands; ++b)
        for (auto*& slot : bands[b])
            if (slot == param)
            {
                slot = nullptr;
                stale.set(size_t(b));
            }
    if (enableParam == param)
        enableParam = nullptr;
    if (offsetParam == param)
        offsetParam = nullptr;
    repaint();
}

void XEQView::SetBandCount(int count)
{
    curves.setBandCount(count);
    stale.set();
    repaint();
}

void XEQView::SetBandParam(int32_t role, XParam* param, int band)
{
    if (role < 0 || role >= kRoleCount || band < 0 || band >= kMaxBands)
        return;
    XParam*& slot = bands[band][role];
    if (slot == param)
        return;
    // The old binding is released while the slot still points to it. A parameter that another slot
    // also uses keeps a count above zero and stays subscribed.
    Unwatch(slot);
    slot = param;
    Watch(param, band + 1);
    stale.set(size_t(band));
    repaint();
}

XParam* XEQView::BandParam(int32_t role, int band) const
{
    if (role < 0 || role >= kRoleCount || band < 0 || band >= kMaxBands)
        return nullptr;
    return bands[band][role];
}

void XEQView::SetEnableParam(XParam* param)
{
    if (param == enableParam)
        return;
    Unwatch(enableParam);
    enableParam = param;
    Watch(param, kEnableKey);
    // Recorded now, so that ParamChanged compares the next value with this parameter's state and
    // not with that of the previous one.
    wasGraphEnabled = IsGraphEnabled();
    stale.set(); // bands without an on parameter of their own may use it
    repaint();
}

void XEQView::SetOffsetParam(XParam* param)
{
    if (param == offsetParam)
        return;
    Unwatch(offsetParam);
    offsetParam = param;
    Watch(param, kOffsetKey);
    repaint();
}

void XEQView::SetEnablePolarity(int polarity)
{
    enablePolarity = polarity ? 1 : 0;
    wasGraphEnabled = IsGraphEnabled();
    repaint();
}

void XEQView::SetBandOnPolarity(int polarity)
{
    curves.setBandOnPolarity(polarity);
    repaint();
}

void XEQView::SetDbRange(double range)
{
    const double before = curves.dbRange();
    curves.setDbRange(range);
    if (curves.dbRange() != before)
        repaint();
}

void XEQView::SetLook(const EQViewLook& l)
{
    look = l;
    repaint();
}

void XEQView::SetBallRadius(uint32_t r)
{
    look.ballRadius = r;
    repaint();
}

void XEQView::SetBackgroundImages(XImage* enabled, XImage* disabled)
{
    backgroundImages[0] = enabled;
    backgroundImages[1] = disabled != nullptr ? disabled : enabled;
    if (enabled != nullptr && !enabled->IsEmpty())
        setSize(enabled->Width(), enabled->Height());
    repaint();
}

void XEQView::SetBallImages(XImage* ball, XImage* offBall)
{
    ballImages[0] = ball;
    ballImages[1] = offBall != nullptr ? offBall : ball;
    repaint();
}

void XEQView::SetFocusBand(int band)
{
    if (band == focusBand)
        return;
    focusBand = band;
    curves.setFocusBand(band);
    repaint();
}

// Polarity 1 takes values above zero as enabled, polarity 0 exactly zero, as for a bypass switch.
// With no enable parameter the graph counts as enabled.
bool XEQView::IsGraphEnabled() const
{
    if (enableParam == nullptr)
        return true;
    const double v = enableParam->GetValue();
    return enablePolarity == 1 ? v > 0.0 : v == 0.0;
}

bool XEQView::IsBandOn(int band) const { return curves.isBandActive(band); }

// ---- curves

void XEQView::UpdateCurves()
{
    curves.setGraphSize(getWidth(), getHeight());
    if (stale.any())
    {
        for (int b = 0; b < kMaxBands; ++b)
        {
            if (!stale.test(size_t(b)))
                continue;
            XParam* const* roles = bands[b];
            qx::BandInput in;
            if (roles[kGain] != nullptr)
                in.gainDb = SafeValue(roles[kGain]);
            if (roles[kFreq] != nullptr)
                in.frequencyHz = SafeValue(roles[kFreq]);
            if (roles[kQ] != nullptr)
                in.q = SafeValue(roles[kQ]);
            if (roles[kType] != nullptr)
                in.type = SafeValue(roles[kType]);
            // A band without an on parameter of its own follows the graph's enable parameter. The
            // flag set below tells the curves which of the two the value came from, as the two
            // kinds of switch have separate polarity settings.
            XParam* on = roles[kOn] != nullptr ? roles[kOn] : enableParam;
            if (on != nullptr)
                in.on = on->GetValue();
            in.onIsGraphEnable = on != nullptr && on == enableParam;
            curves.setBand(b, in);
        }
        stale.reset();
    }
    // Runs even when no band was stale, because SetDbRange and SetBandOnPolarity change the curves
    // without marking any.
    curves.sumBandCurves();
}

void XEQView::MarkAllBandsDirty()
{
    stale.set();
    repaint();
}

int XEQView::LevelY(double db) const { return qx::graphLevelRow(db, DbRange(), getHeight()); }

// Rows grow downwards and the summed curve is relative to the 0 dB row, so a positive offset is
// subtracted to lift the curve. The offset is first cut to a whole number: 6.7 at a range of 15
// and an inner height of 100 gives 6 * 100 / 30 = 20 rows. A zero range or a value that is not
// finite gives no offset.
int XEQView::CurveY(int column) const
{
    const int innerH = qx::graphInnerHeight(getHeight());
    const int centre = LevelY(0.0);
    int off = 0;
    if (offsetParam != nullptr && DbRange() > 0.0)
    {
        const double v = offsetParam->GetValue();
        if (std::isfinite(v))
            off = int(std::trunc(std::trunc(v) * innerH / (2.0 * DbRange())));
    }
    return centre + curves.totalCurve()[column] - off;
}

// ---- geometry

int XEQView::MaxX(int band) const
{
    XParam* freq = BandParam(kFreq, band);
    const double fmax = freq != nullptr ? freq->GetMax() : 20000.0;
    // The view spans 20 Hz to 20 kHz, a ratio of 1000, and a band's ball travels only as far as
    // its own highest frequency. In a view 204 pixels wide, a maximum of 20000 ends at 200 + 2 =
    // 202, and one of 2000 at two thirds of 200, rounded to 133, + 2 = 135.
    const double octaves = fmax > 0.0 ? std::log2(fmax / 20.0) : 0.0;
    return int(std::lround(octaves * (getWidth() - 4) / std::log2(1000.0))) + 2;
}

int XEQView::BallY(int band) const
{
    const int innerH = std::max(getHeight() - 2 * kInset, 0);
    double fraction = 0.5;
    if (XParam* gain = BandParam(kGain, band))
    {
        const double n = SafeNormalised(gain);
        // A dB gain is placed on the graph's own scale, with the middle of its range on the
        // centre. With a maximum of 15 and a range of 30, full gain gives 0.5 - 0.5 * 0.5 = 0.25,
        // a quarter down from the top. With the two swapped it gives -0.5, which the clamp below
        // turns into the top row.
        if (IsDbType(gain))
            fraction = 0.5 - (gain->GetMax() / DbRange()) * (n - 0.5);
        else
            fraction = 1.0 - n;
    }
    fraction = std::clamp(fraction, 0.0, 1.0); // a wide gain range on a narrow view stays inside
    return kInset + int(std::trunc(fraction * innerH));
}

juce::Point<int> XEQView::BallCentre(int band) const
{
    double n = 0.0;
    if (XParam* freq = BandParam(kFreq, band))
        n = SafeNormalised(freq);
    const int x = kInset + int(std::trunc(n * (MaxX(band) - kInset))) + 1;
    return {x, BallY(band)};
}

juce::Rectangle<int> XEQView::BallRect(int band) const
{
    if (band < 0 || band >= BandCount())
        return {};
    const auto c = BallCentre(band);
    if (ballImages[0] != nullptr && !ballImages[0]->IsEmpty())
    {
        const int w = ballImages[0]->Width(), h = ballImages[0]->Height();
        return {c.x - w / 2, c.y - h / 2, w, h};
    }
    const int r = int(look.ballRadius);
    if (r <= 0)
        return {}; // radius 0 hides the balls, and hidden balls are not hit either
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

int XEQView::HitTest(juce::Point<int> p) const
{
    const int count = BandCount();
    if (count <= 0 || !getLocalBounds().contains(p))
        return -1;
    // A small view draws no balls, so its width is divided equally among the bands: x 120 of 200
    // with four bands gives 480 / 200, band 2.
    if (!IsLarge())
        return std::clamp(p.x * count / std::max(getWidth(), 1), 0, count - 1);
    // The order mirrors paint: the highlighted ball is drawn last and so is tested first, then the
    // others from the last band down. Where balls overlap, the one seen on top is hit.
    if (focusHighlight && focusBand >= 0 && focusBand < count)
    {
        const auto r = BallRect(focusBand);
        if (!r.isEmpty() && r.expanded(kHitSlop).contains(p))
            return focusBand;
    }
    for (int b = count - 1; b >= 0; --b)
    {
        const auto r = BallRect(b);
        if (!r.isEmpty() && r.expanded(kHitSlop).contains(p))
            return b;
    }
    return -1;
}

// ---- painting

void XEQView::resized()
{
    XControl::resized();
    curves.setGraphSize(getWidth(), getHeight());
}

void XEQView::paint(juce::Graphics& g)
{
    if (getWidth() <= 2 * kInset || getHeight() <= 2 * kInset)
        return;
    UpdateCurves();
    const bool graphEnabled = IsGraphEnabled();
    // Limited to the columns the curves hold, as the loops below index them directly.
    const int innerW = std::min(getWidth() - 2 * kInset, curves.columns());
    const int innerH = getHeight() - 2 * kInset;
    const int centre = kInset + innerH / 2;
    const int bottom = kInset + innerH;

    // 1. background or the 0 dB line
    if (XImage* bg = backgroundImages[graphEnabled ? 0 : 1])
        bg->DrawAt(g, 0, 0);
    else if (centerLine)
    {
        g.setColour(ToColour(look.centerLineColor));
        g.fillRect(kInset, centre, innerW, 1);
        g.setColour(juce::Colours::black);
        g.fillRect(kInset, centre + 1, innerW, 1);
    }
    if (innerW <= 0)
        return;

    // 2-3. shading
    auto clampY = [&](int y) { return std::clamp(y, 0, getHeight()); };
    if (look.drawCurveShading)
    {
        if (!look.crossOverMode)
        {
            g.setColour(ToColour(look.shadingColor[0]));
            for (int i = 0; i < innerW; ++i)
            {
                const int y = clampY(CurveY(i));
                if (y != bottom)
                    g.fillRect(juce::Rectangle<int>::leftTopRightBottom(kInset + i, std::min(y, bottom), kInset + i + 1,
                                                                        std::max(y, bottom)));
            }
        }
        else
        {
            // Bands 0 and 1 form the first pair, 2 and 3 the second, up to six pairs; a last band
            // without a partner is left out. The first band of a pair alone decides whether the
            // pair is shown.
            for (int pair = 0; pair < 6 && 2 * pair + 1 < BandCount(); ++pair)
            {
                if (!IsBandOn(2 * pair))
                    continue;
                const int16_t* a = curves.bandCurve(2 * pair);
                const int16_t* b = curves.bandCurve(2 * pair + 1);
                g.setColour(ToColour(look.shadingColor[pair]));
                for (int i = 0; i < innerW; ++i)
                {
                    const int y = clampY(centre + a[i] + b[i]);
                    if (y < bottom)
                        g.fillRect(kInset + i, y, 1, bottom - y);
                }
            }
            return; // a crossover's shading is all it draws
        }
    }

    // 4. the curve
    const float width = float(std::max<uint32_t>(look.lineWidth, 1));
    if (!graphEnabled || !solidCurve)
    {
        // A disabled graph is drawn one pixel further right and down and as a line even with
        // solidCurve set.
        const float shift = graphEnabled ? 0.0f : 1.0f;
        curvePath.clear();
        curvePath.preallocateSpace(3 * innerW + 3);
        curvePath.startNewSubPath(kInset + shift, float(clampY(CurveY(0))) + shift);
        for (int i = 1; i < innerW; ++i)
            curvePath.lineTo(float(kInset + i) + shift, float(clampY(CurveY(i))) + shift);
        g.setColour(ToColour(graphEnabled ? look.curveColor : look.curveShadeColor));
        g.strokePath(curvePath, juce::PathStrokeType(width));
    }
    else
    {
        g.setColour(ToColour(look.curveColor));
        for (int i = 0; i < innerW; ++i)
        {
            const int y = clampY(CurveY(i));
            // A bar joins the 0 dB row to the curve and is at least one pixel high, so that flat
            // stretches stay visible: with centre 50, y 30 fills rows 30 to 49 and y 50 fills row
            // 50.
            g.fillRect(kInset + i, std::min(y, centre), 1, std::max(std::abs(y - centre), 1));
        }
    }

    // 5. the dragged band on its own
    if (drawCurveWhileDragging && dragging && IsLarge() && activeBand >= 0)
    {
        const int16_t* band = curves.bandCurve(activeBand);
        juce::Path p;
        p.startNewSubPath(float(kInset), float(clampY(centre + band[0])));
        for (int i = 1; i < innerW; ++i)
            p.lineTo(float(kInset + i), float(clampY(centre + band[i])));
        g.setColour(ToColour(look.draggedCurveColor));
        g.strokePath(p, juce::PathStrokeType(1.0f));
    }

    // 6. balls, the highlighted one on top
    if (!IsLarge())
        return;
    const int highlighted = focusHighlight ? focusBand : -1;
    for (int b = 0; b < BandCount(); ++b)
        if (b != highlighted)
            DrawBall(g, b, false);
    if (highlighted >= 0 && highlighted < BandCount())
        DrawBall(g, highlighted, true);
}

void XEQView::DrawBall(juce::Graphics& g, int band, bool highlighted)
{
    const auto r = BallRect(band);
    if (r.isEmpty())
        return;
    if (ballImages[0] != nullptr && !ballImages[0]->IsEmpty())
    {
        XParam* on = BandParam(kOn, band);
        const bool off = !IsGraphEnabled() || on == nullptr || on->GetValue() == OffValue();
        (off ? ballImages[1] : ballImages[0])->DrawAt(g, r.getX(), r.getY());
    }
    else
    {
        // A darker disc goes down first. The normal ball is one pixel smaller and leaves it
        // showing as a rim, while the highlighted ball is one pixel larger and covers it.
        g.setColour(Scaled(look.ballColor, 0.8f));
        g.fillEllipse(r.toFloat());
        if (highlighted)
        {
            g.setColour(ToColour(look.focusBallColor));
            g.fillEllipse(r.expanded(1).toFloat());
        }
        else
        {
            g.setColour(ToColour(look.ballColor));
            g.fillEllipse(r.reduced(1).toFloat());
        }
    }
    // The text gives up seven pixels of the ball's size: radius 7 leaves 14 - 7 = 7, while radius
    // 3 gives -1 and so no number.
    const int textHeight = std::min(r.getWidth(), r.getHeight()) - 7;
    if (bandNumbers && textHeight > 0)
    {
        g.setColour(ToColour(textColor));
        g.setFont(juce::Font(juce::String(XFont::SystemTypeface("arial")), float(textHeight), juce::Font::plain));
        g.drawText(juce::String(band + 1), r, juce::Justification::centred, false);
    }
}

// ---- mouse and keys

void XEQView::EditNormalised(XParam* param, double normalised)
{
    // Gain and frequency drags both pass through here: a missing or locked parameter is skipped,
    // and the clamp catches pointer positions beyond the parameter's range.
    if (param != nullptr && qx::win::CompareLockAllows(param))
        param->SetNormalised(std::clamp(normalised, 0.0, 1.0), true);
}

void XEQView::mouseDown(const juce::MouseEvent& e)
{
    if (!AcceptsInput() || !e.mods.isLeftButtonDown())
    {
        XControl::mouseDown(e);
        return;
    }
    UpdateCurves(); // hit testing reads the parameters as they are now
    activeBand = HitTest(e.getPosition());
    if (clickEnablesBands && activeBand >= 0)
        if (XParam* on = BandParam(kOn, activeBand); on != nullptr && on->GetValue() == OffValue())
            if (qx::win::CompareLockAllows(on))
                on->SetValue(OnValue(), true);
    // In this mode a click acts on the graph as a whole: activeBand is cleared, so no drag starts,
    // and a small view also sends its open request. The band switch above has already been handled
    // by then.
    if (clickEnablesGraph)
    {
        if (enableParam != nullptr && qx::win::CompareLockAllows(enableParam))
            enableParam->StepBy(1);
        activeBand = -1;
        if (!IsLarge() && onOpenRequest)
            onOpenRequest(this);
        return;
    }
    if (activeBand >= 0 && IsLarge())
    {
        dragging = true;
        lastDrag = e.getPosition();
        qRemainder = 0.0f;
        // An edit is opened on all three roles, since pressing or releasing Ctrl switches between
        // Q and gain with frequency in mid-drag. EndDrag closes the same three through activeBand,
        // which must therefore not change in between.
        for (int role : {kGain, kFreq, kQ})
            if (XParam* p = BandParam(role, activeBand))
                p->BeginEdit();
        repaint();
    }
}

void XEQView::mouseDrag(const juce::MouseEvent& e)
{
    if (!dragging || activeBand < 0)
        return;
    const int band = activeBand;
    const int xMax = std::max(MaxX(band), 1);
    const juce::Point<int> p(std::clamp(e.x, 0, xMax), std::clamp(e.y, 0, getHeight()));
    if (EffectiveModifiers(e.mods).isCtrlDown())
    {
        if (XParam* q = BandParam(kQ, band); q != nullptr && p.x != lastDrag.x)
        {
            // The fraction of a step left over is kept, so a slow drag still moves Q.
            qRemainder += float(q->GetNumSteps()) * float(p.x - lastDrag.x) / float(xMax);
            // With 100 steps over 300 pixels, a move of 2 pixels makes 0.67 of a step and changes
            // nothing; the next 2 pixels bring it to 1.33, so one step is taken and 0.33 kept.
            const float whole = std::trunc(qRemainder);
            // Taken off even when the lock stops the edit, so blocked movement does not pile up
            // and cause a jump later.
            qRemainder -= whole;
            if (whole != 0.0f && qx::win::CompareLockAllows(q))
                q->StepBy(int32_t(whole));
        }
    }
    else
    {
        if (p.y != lastDrag.y)
            if (XParam* gain = BandParam(kGain, band))
            {
                const double fy = double(p.y) / std::max(getHeight(), 1);
                double g = fy;
                // The inverse of BallY: with a maximum of 15 and a range of 30, a pointer a
                // quarter down gives 2 * (0.25 - 0.5) + 0.5 = 0, and so a normalised gain of 1.
                // Results below 0 are left to the clamp in EditNormalised.
                if (IsDbType(gain) && gain->GetMax() != 0.0)
                    g = std::min((DbRange() / gain->GetMax()) * (fy - 0.5) + 0.5, 1.0);
                EditNormalised(gain, 1.0 - g);
            }
        if (p.x != lastDrag.x)
            EditNormalised(BandParam(kFreq, band), double(p.x) / xMax);
    }
    lastDrag = p;
}

void XEQView::EndDrag()
{
    if (dragging && activeBand >= 0)
        for (int role : {kGain, kFreq, kQ})
            if (XParam* p = BandParam(role, activeBand))
                p->EndEdit();
    dragging = false;
    activeBand = -1;
    repaint();
}

void XEQView::mouseUp(const juce::MouseEvent& e)
{
    // A drag in progress is finished even if the view has stopped accepting input meanwhile;
    // otherwise the edits begun in mouseDown would stay open.
    if (!dragging && !AcceptsInput())
    {
        XControl::mouseUp(e);
        return;
    }
    EndDrag();
}

bool XEQView::keyPressed(const juce::KeyPress& key)
{
    XParam* p = Param();
    if (p == nullptr || !AcceptsInput() || key.getModifiers().isAnyModifierKeyDown())
        return XControl::keyPressed(key);
    const int code = key.getKeyCode();
    if (code != juce::KeyPress::upKey && code != juce::KeyPress::downKey)
        return XControl::keyPressed(key);
    if (qx::win::CompareLockAllows(p))
        p->StepBy(code == juce::KeyPress::upKey ? keyIncrement : -keyIncrement);
    return true;
}

// ---- notifications

void XEQView::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    // A parameter that goes away is forgotten before it is gone, whatever the thread.
    if (code == PN_DESTROYED && param != nullptr && watched.count(param) != 0)
    {
        Forget(param);
        // The base class needs to hear of the loss only when the parameter is also the control's
        // own.
        if (param != Param())
            return;
    }
    XControl::DeliverParamChange(code, param, key);
}

void XEQView::MarkBandsOf(XParam* param)
{
    for (int b = 0; b < kMaxBands; ++b)
        for (XParam* slot : bands[b])
            if (slot == param)
                stale.set(size_t(b));
}

void XEQView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr || watched.count(param) == 0)
    {
        XControl::ParamChanged(code, param, key);
        return;
    }
    // Flags of a band's parameters say nothing about the graph: its enabled state is the
    // window's to set.
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
        return;
    if (param == enableParam)
    {
        stale.set(); // bands whose on parameter is the enable parameter follow it
        // A full repaint is due when the enabled state flips. A change from 1 to 2 at polarity 1
        // leaves it as it was and repaints nothing here, unless the graph has a single band.
        const bool now = IsGraphEnabled();
        if (now != wasGraphEnabled)
        {
            wasGraphEnabled = now;
            repaint();
        }
        else if (BandCount() == 1)
            repaint();
    }
    if (param == offsetParam)
        repaint();
    // The enable parameter has already marked every band above, and the offset moves the finished
    // curve without changing any band.
    if (param != enableParam && param != offsetParam)
    {
        // Each parameter is watched once, though it may serve several bands or roles.
        MarkBandsOf(param);
        repaint();
    }
}

// ---- properties and templates

const XList<XPropertyDesc>& XEQView::Properties() const
{
    // Built once, on the first call, and shared by all views; the view is captured only to reach
    // the base class's list, and no entry keeps a pointer to it.
    static const XList<XPropertyDesc> table = [this] {
        XList<XPropertyDesc> t = XView::Properties();
        // Each getter returns a pointer to one field of the look, so the same lambda serves both
        // reading and writing.
        auto add = [&t](const char* name, const char* type, XVariant def, auto getter) {
            XPropertyDesc d;
            d.name = name;
            d.typeName = type;
            d.defaultValue = def;
            d.get = [getter](const XMetaObject& o) {
                auto& look = const_cast<EQViewLook&>(dynamic_cast<const XEQView&>(o).Look());
                return XVariant(*getter(look));
            };
            // Changes a copy and hands it to SetLook, so that a property edit also repaints.
            // std::get throws when the variant holds another type, and the view's look is then
            // still unchanged.
            d.set = [getter](XMetaObject& o, const XVariant& v) {
                auto& view = dynamic_cast<XEQView&>(o);
                EQViewLook look = view.Look();
                using T = std::remove_reference_t<decltype(*getter(look))>;
                *getter(look) = std::get<T>(v);
                view.SetLook(look);
            };
            t.push_back(d);
        };
        const EQViewLook def;
        add("DrawCurveShading", "bool", def.drawCurveShading, [](EQViewLook& l) { return &l.drawCurveShading; });
        add("CrossOverMode", "bool", def.crossOverMode, [](EQViewLook& l) { return &l.crossOverMode; });
        add("ShadingColor1", "XRGB", def.shadingColor[0], [](EQViewLook& l) { return &l.shadingColor[0]; });
        add("ShadingColor2", "XRGB", def.shadingColor[1], [](EQViewLook& l) { return &l.shadingColor[1]; });
        add("ShadingColor3", "XRGB", def.shadingColor[2], [](EQViewLook& l) { return &l.shadingColor[2]; });
        add("ShadingColor4", "XRGB", def.shadingColor[3], [](EQViewLook& l) { return &l.shadingColor[3]; });
        add("ShadingColor5", "XRGB", def.shadingColor[4], [](EQViewLook& l) { return &l.shadingColor[4]; });
        add("ShadingColor6", "XRGB", def.shadingColor[5], [](EQViewLook& l) { return &l.shadingColor[5]; });
        add("BallColor", "XRGB", def.ballColor, [](EQViewLook& l) { return &l.ballColor; });
        add("FocusBallColor", "XRGB", def.focusBallColor, [](EQViewLook& l) { return &l.focusBallColor; });
        add("BallRadius", "uint32", def.ballRadius, [](EQViewLook& l) { return &l.ballRadius; });
        add("ActiveBallRadius", "uint32", def.activeBallRadius, [](EQViewLook& l) { return &l.activeBallRadius; });
        add("EQCurveColor", "XRGB", def.curveColor, [](EQViewLook& l) { return &l.curveColor; });
        add("EQCurveShadeColor", "XRGB", def.curveShadeColor, [](EQViewLook& l) { return &l.curveShadeColor; });
        add("CenterLineColor", "XRGB", def.centerLineColor, [](EQViewLook& l) { return &l.centerLineColor; });
        add("DraggedCurveColor", "XRGB", def.draggedCurveColor, [](EQViewLook& l) { return &l.draggedCurveColor; });
        add("LineWidth", "uint32", def.lineWidth, [](EQViewLook& l) { return &l.lineWidth; });
        return t;
    }();
    return table;
}

XStatus XEQView::Configure(const XMessage& m)
{
    XControl::Configure(m);
    auto& images = XImageManager::Get();
    if (m.HasItem("imagename"))
        SetBackgroundImages(images.GetImageFromDescription(m, 0), images.GetImageFromDescription(m, 1));
    // The band count has to be settled before the bindings further down, which loop up to
    // BandCount.
    int32_t n = 0;
    if (m.FindInt32("numbands", 0, &n) == X_OK)
        SetBandCount(n);
    else
        SetBandCount(4);
    if (m.FindInt32("ballradius", 0, &n) == X_OK && n >= 0)
        look.ballRadius = uint32_t(n);
    const char* text = nullptr;
    if (m.FindString("ballimage", 0, &text) == X_OK && text && *text)
        if (XImage* ball = images.GetImage(text))
        {
            ballImages[0] = ballImages[1] = ball;
            look.ballRadius = uint32_t(ball->Height() / 2);
        }
    if (m.FindString("offballimage", 0, &text) == X_OK && text && *text)
        if (XImage* off = images.GetImage(text))
            ballImages[1] = off;
    qx::gui::FlagItem(m, "clickEnables", &clickEnablesGraph);
    qx::gui::FlagItem(m, "clickEnablesBands", &clickEnablesBands);
    qx::gui::FlagItem(m, "solidCurve", &solidCurve);
    qx::gui::FlagItem(m, "drawCurveWhileDragging", &drawCurveWhileDragging);
    // "numAnalyzerBars" and "analyzerDrawMode" are accepted: no window of this editor shows
    // an analyzer.

    auto param = [](const char* path) -> XParam* { return path && *path ? FindParam("%s", path) : nullptr; };
    if (m.FindString("basepath", 0, &text) == X_OK && text && *text)
    {
        const XString base = text;
        // Bound before the bands, which take it as their on parameter when they have none of their
        // own. The names count from 1, so band 0 looks up eqband1gain.
        SetEnableParam(FindParam("%s\\eqenable", base.c_str()));
        for (int b = 0; b < BandCount(); ++b)
        {
            SetBandParam(kGain, FindParam("%s\\eqband%dgain", base.c_str(), b + 1), b);
            SetBandParam(kFreq, FindParam("%s\\eqband%dfreq", base.c_str(), b + 1), b);
            SetBandParam(kQ, FindParam("%s\\eqband%dq", base.c_str(), b + 1), b);
            SetBandParam(kType, FindParam("%s\\eqband%dtype", base.c_str(), b + 1), b);
            XParam* on = FindParam("%s\\eqband%don", base.c_str(), b + 1);
            SetBandParam(kOn, on != nullptr ? on : enableParam, b);
        }
        // A base path settles all the bindings, and the single path entries below are then not
        // read.
        return X_OK;
    }
    if (m.FindString("enable", 0, &text) == X_OK)
        SetEnableParam(param(text));
    for (int b = 0; b < BandCount(); ++b)
    {
        const struct
        {
            const char* key;
            int32_t role;
        } keys[] = {{"gain", kGain}, {"freq", kFreq}, {"q", kQ}, {"type", kType}};
        // Entry b of a key belongs to band b. A missing entry leaves the slot as it was, while an
        // empty path clears it.
        for (const auto& k : keys)
            if (m.FindString(k.key, b, &text) == X_OK)
                SetBandParam(k.role, param(text), b);
        XParam* on = m.FindString("bandon", b, &text) == X_OK ? param(text) : nullptr;
        // The fallback is stored in the slot itself, so that DrawBall and mouseDown, which look
        // only at BandParam, find the enable parameter there.
        SetBandParam(kOn, on != nullptr ? on : enableParam, b);
    }
    return X_OK;
}
