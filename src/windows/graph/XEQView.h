#pragma once
// The EQ graph control: up to 90 bands, each bound to up to five parameters, drawn as one
// summed response curve over a logarithmic frequency axis with a handle ("ball") per band.
// Dragging a ball sets its band's frequency and gain (Control held: its Q) through the
// parameters' edit path. Curves come from qx::EQCurveSet; painting only reads them.
//
// How a window uses it:
//   auto* g = new XEQView("InputAGraph");
//   g->setBounds(41, 58, 738, 312);
//   g->SetBandCount(10);
//   for (int k = 0; k < 10; ++k) {
//       g->SetBandParam(XEQView::kOn, group->FindParam(bypassId(k)), k);   // on / bypass switch
//       g->SetBandParam(XEQView::kGain, ..., k);                            // dB
//       g->SetBandParam(XEQView::kQ, ..., k);
//       g->SetBandParam(XEQView::kFreq, ..., k);                            // Hz
//       g->SetBandParam(XEQView::kType, drawTypeParam(k), k);               // draw type 0..30
//   }
//   g->SetBandOnPolarity(1);          // the on parameters are bypass switches (1 = off)
//   g->SetEnableParam(allBypass);     // the graph's on switch...
//   g->SetEnablePolarity(0);          // ...which means "enabled" at 0
//   g->SetDbRange(25.5);              // the graph spans +-25.5 dB
//   g->SetCurveColor(colour); g->SetBallColor(...); g->SetLineWidth(2);
//
// The type role takes a draw type (qx::DrawType, 0..30), not the unit's filter type: windows
// keep a draw-type parameter per band and set it from the unit's type and slope
// (qx::parametricDrawType, qx::crossoverDrawSetting).
//
// Threads: everything on the GUI thread. Bound parameters may change on any thread; their
// notifications reach the graph on the GUI thread (XControl's delivery).

#include "filters/EQCurveSet.h"
#include "gui/controls/XControl.h"
#include "windows/graph/EQViewLook.h"

#include <bitset>
#include <functional>
#include <map>

class XImage;

class XEQView : public XControl
{
public:
    /** The five parameter roles of a band. */
    enum Role : int32_t
    {
        kOn = 0,
        kGain = 1,
        kQ = 2,
        kFreq = 3,
        kType = 4,
    };
    static constexpr int kRoleCount = 5;
    static constexpr int kMaxBands = qx::kMaxBands;
    /** Graphs this wide or narrower show no balls; clicks pick a band by equal strips. */
    static constexpr int kSmallGraphWidth = 180;
    /** Balls are hit within this many pixels around their rectangle. */
    static constexpr int kHitSlop = 5;

    explicit XEQView(const XString& name = "EQView");
    ~XEQView() override;

    // --- bands
    /** Requests above 90 store 90; negative ones 0. */
    void SetBandCount(int count);
    int BandCount() const { return curves.bandCount(); }
    /** Binds one role of one band (band 0..89, else ignored); the old parameter is let go. A
        null parameter removes the role (a band without gain, frequency, Q or type draws
        flat). */
    void SetBandParam(int32_t role, XParam* param, int band);
    XParam* BandParam(int32_t role, int band) const;

    // --- graph parameters
    /** The graph's on switch: see SetEnablePolarity. */
    void SetEnableParam(XParam* param);
    XParam* EnableParam() const { return enableParam; }
    /** A level offset in dB added to the whole curve (drawn only). */
    void SetOffsetParam(XParam* param);
    XParam* OffsetParam() const { return offsetParam; }
    /** 1 (default): the enable parameter enables above 0; 0: it enables at 0 (a bypass). */
    void SetEnablePolarity(int polarity);
    /** 0: band on parameters mean "on" (1 = on); 1: they are bypass switches (1 = off). */
    void SetBandOnPolarity(int polarity);
    /** The graph spans +-range dB over its inner height; outside 1..48 stores 20. */
    void SetDbRange(double range);
    double DbRange() const { return curves.dbRange(); }
    /** The value of a band's on parameter that switches it on / off. */
    double OnValue() const { return curves.onValue(); }
    double OffValue() const { return curves.offValue(); }

    // --- flags
    /** Draw the highlighted band's ball last and hit-test it first (default off). */
    void SetFocusHighlight(bool on)
    {
        focusHighlight = on;
        repaint();
    }
    /** Band numbers written in the balls (default on). */
    void SetBandNumbers(bool on)
    {
        bandNumbers = on;
        repaint();
    }
    /** The 0 dB line when there is no background image (default on). */
    void SetCenterLine(bool on)
    {
        centerLine = on;
        repaint();
    }
    /** While dragging, also draw the dragged band's own curve (default off). */
    void SetDrawCurveWhileDragging(bool on) { drawCurveWhileDragging = on; }
    /** Fill from the 0 dB line to the curve at every column instead of a line. */
    void SetSolidCurve(bool on)
    {
        solidCurve = on;
        repaint();
    }
    /** A click steps the enable parameter instead of dragging; a small graph also asks its
        owner to open the editor (OnOpenRequest). */
    void SetClickEnablesGraph(bool on) { clickEnablesGraph = on; }
    /** A click on a band that is off switches it on. */
    void SetClickEnablesBands(bool on) { clickEnablesBands = on; }
    /** Set on a click-enables-graph click on a small graph. */
    std::function<void(XEQView*)> onOpenRequest;

    // --- look
    const EQViewLook& Look() const { return look; }
    void SetLook(const EQViewLook& l);
    void SetCurveColor(const XRGB& c)
    {
        look.curveColor = c;
        repaint();
    }
    void SetBallColor(const XRGB& c)
    {
        look.ballColor = c;
        repaint();
    }
    void SetFocusBallColor(const XRGB& c)
    {
        look.focusBallColor = c;
        repaint();
    }
    void SetDraggedCurveColor(const XRGB& c) { look.draggedCurveColor = c; }
    void SetBallRadius(uint32_t r);
    void SetLineWidth(uint32_t w)
    {
        look.lineWidth = w;
        repaint();
    }
    /** Background pictures for the enabled and the disabled graph (disabled defaults to the
        enabled one); the graph takes the picture's size. */
    void SetBackgroundImages(XImage* enabled, XImage* disabled = nullptr);
    /** Ball pictures for bands that are on and off (off defaults to on); replaces the drawn
        balls. */
    void SetBallImages(XImage* ball, XImage* offBall = nullptr);
    /** The Up and Down keys step the control's own parameter by this many steps. */
    void SetKeyIncrement(int32_t steps) { keyIncrement = steps; }

    // --- state
    /** The band whose ball is highlighted (-1: none). */
    void SetFocusBand(int band);
    int FocusBand() const { return focusBand; }
    /** The band being dragged (-1: none). */
    int ActiveBand() const { return activeBand; }
    bool IsDragging() const { return dragging; }
    bool IsLarge() const { return getWidth() > kSmallGraphWidth; }
    /** Enabled by the enable parameter (no parameter: enabled). */
    bool IsGraphEnabled() const;
    /** Whether a band counts towards the curve. */
    bool IsBandOn(int band) const;

    // --- geometry (graph coordinates)
    /** The ball's rectangle; empty for a band not below the count or without a ball. */
    juce::Rectangle<int> BallRect(int band) const;
    /** The ball's centre. */
    juce::Point<int> BallCentre(int band) const;
    /** The right end of a band's frequency travel (its maximum frequency's column). */
    int MaxX(int band) const;
    /** The band under a point: strips on a small graph, balls on a large one; -1 for none. */
    int HitTest(juce::Point<int> p) const;
    /** The y of a column's curve point (offset included), before clipping. */
    int CurveY(int column) const;
    /** The y where a curve at a level in dB is drawn (no offset): the row of that level's
        grid line. */
    int LevelY(double db) const;

    /** Brings the curves up to date with the parameters (painting does this first). */
    void UpdateCurves();
    /** Reads every band's parameters again at the next update (for on parameters whose read
        value depends on another parameter) and repaints. */
    void MarkAllBandsDirty();
    const qx::EQCurveSet& Curves() const { return curves; }

    // --- component and handler hooks
    const XList<XPropertyDesc>& Properties() const override;
    XStatus Configure(const XMessage& message) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

    /** Watcher keys of the graph parameters (bands use band + 1). */
    static constexpr int32_t kEnableKey = 1000;
    static constexpr int32_t kOffsetKey = 1001;

protected:
    /** The graph's y for a band's gain, as the ball shows it. */
    int BallY(int band) const;
    void DrawBall(juce::Graphics& g, int band, bool highlighted);
    /** The edit path, if the compare lock lets this parameter be edited. */
    void EditNormalised(XParam* param, double normalised);
    void MarkBandsOf(XParam* param);
    void Watch(XParam* param, int32_t key);
    void Unwatch(XParam* param);
    void Forget(XParam* param);
    void EndDrag();

    EQViewLook look;
    qx::EQCurveSet curves;
    XParam* bands[kMaxBands][kRoleCount] = {};
    XParam* enableParam = nullptr;
    XParam* offsetParam = nullptr;
    std::map<XParam*, int> watched; // bindings per parameter: each is watched once
    std::bitset<kMaxBands> stale;   // bands whose parameters changed since the last update
    XImage* backgroundImages[2] = {};
    XImage* ballImages[2] = {};
    int enablePolarity = 1;
    int focusBand = -1;
    int activeBand = -1;
    int32_t keyIncrement = 1;
    bool dragging = false;
    bool focusHighlight = false;
    bool bandNumbers = true;
    bool centerLine = true;
    bool drawCurveWhileDragging = false;
    bool solidCurve = false;
    bool clickEnablesGraph = false;
    bool clickEnablesBands = false;
    bool wasGraphEnabled = true;
    juce::Point<int> lastDrag;
    float qRemainder = 0.0f;
    juce::Path curvePath; // kept between paints so its storage is reused
};
