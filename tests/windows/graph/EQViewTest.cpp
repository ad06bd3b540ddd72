// The EQ graph: its curve against the filter mathematics, dragging balls with real mouse
// events (frequency and gain, Control for Q), hit testing on large and small graphs,
// notifications, and bad input that must draw calmly.
#include "../WindowsWorld.h"

#include "filters/ReferenceResponses.h"
#include "gui/DesktopTestSupport.h"
#include "params/ParamDesc.h"
#include "windows/graph/QX1EQView.h"
#include "windows/graph/XEQViewBg.h"

#include <cmath>
#include <memory>

namespace {
using qx::test::RunFor;
using qx::test::SendMouse;

// The numbers after the type are minimum, maximum, default and, for the ranged values, the count
// of positions with both ends included. Gain has 61 positions over 30 dB, so a step is 30 / 60 =
// 0.5 dB; Q has 197 over 19.6, so a step is 0.1. The tolerances and key steps below rest on these.
const ParamDesc kGainDesc{1, "Gain", PT_LEVEL_DB, -15, 15, 0, 61, PF_TRANSIENT, nullptr};
const ParamDesc kFreqDesc{2, "Freq", PT_FREQUENCY, 20, 20000, 1000, 19981, PF_TRANSIENT, nullptr};
const ParamDesc kQDesc{3, "Q", PT_NUMBER, 0.4, 20, 1, 197, PF_TRANSIENT, nullptr};
const ParamDesc kTypeDesc{4, "Type", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr};
const ParamDesc kOnDesc{5, "On", PT_SWITCH, 0, 1, 1, 1, PF_TRANSIENT, nullptr};

/** One band's five parameters, standing alone. */
struct Band
{
    FloatParam gain{&kGainDesc}, freq{&kFreqDesc}, q{&kQDesc}, type{&kTypeDesc}, on{&kOnDesc};
    // The graph keeps the addresses of these members and follows later changes to them, so a Band
    // must stay in place for as long as the graph uses it.
    void BindTo(XEQView& g, int band)
    {
        g.SetBandParam(XEQView::kGain, &gain, band);
        g.SetBandParam(XEQView::kFreq, &freq, band);
        g.SetBandParam(XEQView::kQ, &q, band);
        g.SetBandParam(XEQView::kType, &type, band);
        g.SetBandParam(XEQView::kOn, &on, band);
    }
};

/** Counts edit-path and program-path notifications of a parameter. */
struct Counter : XHandler
{
    int edited = 0, changed = 0;
    // A comparison adds 1 when the code matches and 0 otherwise, so notifications with other codes
    // leave both counts alone.
    void ParamChanged(int32_t code, XParam*, int32_t) override
    {
        edited += code == PN_VALUE_EDITED;
        changed += code == PN_VALUE_CHANGED;
    }
};

// The graph is built without a window, which is enough for curves, hit testing and direct key
// calls. Tests that send mouse events call Show first, because Drag needs a top-level component to
// send them to.
class EQViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        graph = std::make_unique<QX1EQView>();
        graph->setBounds(0, 0, 738, 312);
        graph->SetBandCount(2);
        bands[0].BindTo(*graph, 0);
        bands[1].BindTo(*graph, 1);
        // Moves the second ball away from the first, which stays at 1 kHz; otherwise a click on
        // band 0 would meet both.
        bands[1].freq.SetValueRaw(100, false);
        // The scale reaches 20 dB while the gain parameters stop at 15, so the upper and lower
        // edges of the graph lie beyond what a band can take.
        graph->SetDbRange(20);
    }
    void Show()
    {
        host = std::make_unique<HostWindow>(800, 400);
        host->Root().addAndMakeVisible(*graph);
        // Mouse events need a window that is really on screen, so the loop runs until the graph is
        // showing and then a little longer.
        qx::test::RunUntil([&] { return graph->isShowing(); });
        RunFor(30);
    }
    void TearDown() override
    {
        // The host is null in tests that never called Show. Where there is one, the graph leaves
        // it before being destroyed, as addAndMakeVisible does not take ownership.
        if (host)
            host->Root().removeChildComponent(graph.get());
        graph.reset();
        host.reset();
    }
    /** A left-button drag through the points (graph coordinates), released at the last. */
    void Drag(std::initializer_list<juce::Point<int>> points, juce::ModifierKeys extra = {})
    {
        juce::Component* top = graph->getTopLevelComponent();
        juce::ModifierKeys::currentModifiers = extra; // keys held, as the window system reports them
        // JUCE tells press, drag and release apart by the buttons held from one event to the next.
        // The first point with the left button down is therefore the press, and the others are
        // drag moves.
        const auto held = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        juce::Point<int> last;
        for (auto p : points)
        {
            last = p;
            SendMouse(*top, top->getLocalPoint(graph.get(), p).toFloat(), held);
        }
        // The release repeats the last point without the left button. The extra keys are still
        // held, so a Control drag also ends as one.
        SendMouse(*top, top->getLocalPoint(graph.get(), last).toFloat(), extra);
        // This is a static of JUCE, so a key left in it would still count as held in later tests.
        juce::ModifierKeys::currentModifiers = {};
    }

    std::unique_ptr<HostWindow> host;
    std::unique_ptr<QX1EQView> graph;
    // Declared last and so destroyed first, while the graph still points into the bands. TearDown
    // has to drop the graph before that happens.
    Band bands[2];
};

TEST_F(EQViewTest, CurveFollowsThePeakingFormulaAtKnownColumns)
{
    bands[0].gain.SetValueRaw(12, false);
    bands[0].freq.SetValueRaw(1000, false);
    bands[0].q.SetValueRaw(1.4, false);
    // With the second band off, the total curve is that of one filter and can be compared with a
    // single formula.
    bands[1].on.SetValueRaw(0, false);
    // The raw values were set with notification off, so the curves are brought up to date by hand.
    graph->UpdateCurves();
    const auto& curves = graph->Curves();
    const float ppd = curves.pixelsPerDb();
    ASSERT_GT(curves.columns(), 700);

    // Pixels grow downwards, so the highest point of the curve is the smallest difference from
    // column 0.
    int top = 0;
    for (int i = 1; i < curves.columns(); ++i)
        top = std::min(top, graph->CurveY(i) - graph->CurveY(0));
    // Nearness is measured as a ratio, by the logarithm, so that 500 Hz and 2 kHz count as equally
    // far from 1 kHz.
    int nearest = 0;
    for (int i = 1; i < curves.columns(); ++i)
        if (std::abs(std::log(curves.grid().frequency(i) / 1000.0)) <
            std::abs(std::log(curves.grid().frequency(nearest) / 1000.0)))
            nearest = i;
    EXPECT_EQ(graph->CurveY(nearest) - graph->CurveY(0), top)
        << "the +12 dB peak at 1 kHz is highest at the 1 kHz column";

    for (double f : {50.0, 300.0, 700.0, 1000.0, 1500.0, 4000.0, 15000.0})
    {
        // Takes the last column not above f. The formula is then evaluated at that column's own
        // frequency, so the distance between f and the column adds no error.
        int col = 0;
        while (col + 1 < curves.columns() && curves.grid().frequency(col + 1) <= f)
            ++col;
        // The minus sign turns a boost into a smaller y. The type parameter was left at its
        // default of 2, which has to draw as the peaking filter.
        const double want =
            -ref::cookbookGainDb(ref::Cookbook::Peaking, 12, 1000, 1.4, curves.grid().frequency(col)) * ppd;
        EXPECT_NEAR(curves.totalCurve()[col], want, 1.0) << f << " Hz";
    }
    // The y of the 1 kHz column: 12 dB above the centre of the inner area.
    const int centre = 2 + (312 - 4) / 2;
    // The inner area is 312 - 4 = 308 pixels high and starts at 2, so its centre is 2 + 154 = 156.
    EXPECT_NEAR(graph->CurveY(nearest), centre - 12 * ppd, 1.5);
}

TEST_F(EQViewTest, DraggingABallSetsFrequencyAndGainThroughTheEditPath)
{
    Show();
    Counter gainSeen, freqSeen, qSeen;
    bands[0].gain.AddWatcher(&gainSeen, 0, false);
    bands[0].freq.AddWatcher(&freqSeen, 0, false);
    bands[0].q.AddWatcher(&qSeen, 0, false);
    const auto start = graph->BallCentre(0);
    const int xMax = graph->MaxX(0);
    // A point a quarter of the way up: +range/2 dB on the graph's scale, and the column of a
    // frequency of the travel's normalised 0.3.
    const juce::Point<int> target(int(0.3 * xMax), 312 / 4);
    // A short move of three pixels comes before the jump to the target, so the path holds a press,
    // a small drag and a large one.
    Drag({start, start + juce::Point<int>(3, -3), target});

    const double fy = double(target.y) / 312;
    // The target's y is 312 / 4 = 78, so fy is 0.25. Then (20 / 15) * (0.25 - 0.5) + 0.5 is about
    // 0.167 and gNorm about 0.833, which on a range of -15 to 15 is -15 + 30 * 0.833 = 10 dB. The
    // factor 20 / 15 converts from the graph's scale to the parameter's.
    const double gNorm = 1.0 - std::min((20.0 / 15.0) * (fy - 0.5) + 0.5, 1.0);
    // The tolerance is just over one 0.5 dB step, since the value may settle on a position next to
    // the exact one.
    EXPECT_NEAR(bands[0].gain.GetValue(), bands[0].gain.NormalisedToValue(gNorm), 0.51);
    EXPECT_NEAR(bands[0].gain.GetValue(), 10.0, 0.51);
    EXPECT_NEAR(bands[0].freq.GetNormalised(), double(target.x) / xMax, 0.002);
    EXPECT_GT(gainSeen.edited, 0);
    EXPECT_GT(freqSeen.edited, 0);
    EXPECT_EQ(qSeen.edited + qSeen.changed, 0) << "a plain drag leaves Q alone";
    EXPECT_EQ(graph->ActiveBand(), -1);
    EXPECT_FALSE(graph->IsDragging());
    EXPECT_EQ(graph->HighlightedBand(), 0) << "the clicked band stays highlighted";
    // The counters are locals and die before the parameters do, so each is taken off the parameter
    // it was added to.
    for (XParam* p : {static_cast<XParam*>(&bands[0].gain), static_cast<XParam*>(&bands[0].freq),
                      static_cast<XParam*>(&bands[0].q)})
        p->RemoveWatcher(p == &bands[0].gain ? &gainSeen : p == &bands[0].freq ? &freqSeen : &qSeen);
}

TEST_F(EQViewTest, DraggingBeyondTheEdgesClampsAtTheLimits)
{
    Show();
    const auto start = graph->BallCentre(0);
    // The point lies far outside the 738 by 312 graph. By the formula of the test above, even the
    // top edge gives 1 + 1/6 as the normalised gain, so the value has to stop at 1.
    Drag({start, {2000, -500}});
    EXPECT_EQ(bands[0].freq.GetValue(), 20000.0) << "the right end is the frequency's maximum";
    // The top edge is +range (20 dB) on a 15 dB parameter: the parameter's maximum.
    EXPECT_EQ(bands[0].gain.GetValue(), 15.0);
}

TEST_F(EQViewTest, ControlDragStepsOnlyQAcrossAllItsSteps)
{
    Show();
    bands[0].freq.SetValueRaw(20, true);    // the ball at the left end
    bands[1].freq.SetValueRaw(20000, true); // out of the way
    // From the minimum of 0.4, Q needs 196 steps of 0.1 to reach 20, so a step lost on the way
    // would show in the final value.
    bands[0].q.SetValueRaw(0.4, true);
    RunFor(20);
    // Read after the values above are set, so that the comparison at the end sees only what the
    // drag did.
    const double gain = bands[0].gain.GetValue(), freq = bands[0].freq.GetValue();
    const auto start = graph->BallCentre(0);
    const auto ctrl = juce::ModifierKeys(juce::ModifierKeys::ctrlModifier);
    // Slowly, one pixel at a time, the full width: every step is taken.
    std::vector<juce::Point<int>> path;
    for (int x = start.x; x <= start.x + graph->MaxX(0); ++x)
        path.push_back({x, start.y});
    // The events are sent by hand because Drag takes an initializer list, which cannot be made
    // from a path built at run time.
    juce::Component* top = graph->getTopLevelComponent();
    juce::ModifierKeys::currentModifiers = ctrl;
    for (auto p : path)
        SendMouse(*top, top->getLocalPoint(graph.get(), p).toFloat(),
                  juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | ctrl.getRawFlags()));
    SendMouse(*top, top->getLocalPoint(graph.get(), path.back()).toFloat(), ctrl);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_EQ(bands[0].q.GetValue(), 20.0);
    EXPECT_EQ(bands[0].gain.GetValue(), gain);
    EXPECT_EQ(bands[0].freq.GetValue(), freq);
}

TEST_F(EQViewTest, AMissedClickStartsNoDragAndClearsTheHighlight)
{
    Show();
    graph->SetFocusHighlight(true);
    const double before = bands[0].gain.GetValue();
    // The press lands near the upper right corner, away from both balls: they sit at 0 dB, half
    // way down, at 1 kHz and 100 Hz.
    Drag({{700, 20}, {650, 40}});
    EXPECT_EQ(graph->HighlightedBand(), -1);
    EXPECT_EQ(bands[0].gain.GetValue(), before);
}

TEST_F(EQViewTest, HitTestPrefersTheHighlightedBandAndGrowsBallsByFivePixels)
{
    bands[1].freq.SetValueRaw(bands[0].freq.GetValue(), false); // both balls in one place
    // This turns the highlight on without choosing a band, so the first hit test still goes by the
    // plain order.
    graph->SetFocusHighlight(true);
    const auto c = graph->BallCentre(0);
    EXPECT_EQ(graph->HitTest(c), 1) << "without a highlight the last band is tested first";
    graph->SetFocusBand(0);
    EXPECT_EQ(graph->HitTest(c), 0);
    const auto r = graph->BallRect(0);
    EXPECT_EQ(r.getWidth(), 14);
    // Balls are hit up to five pixels outside their rectangle: four beyond the right edge still
    // counts, six does not. The width of 14 is twice the ball radius of 7.
    EXPECT_EQ(graph->HitTest({r.getRight() + 4, c.y}), 0);
    EXPECT_EQ(graph->HitTest({r.getRight() + 6, c.y}), -1);
    graph->SetBallRadius(0);
    EXPECT_EQ(graph->HitTest(c), -1) << "hidden balls are not hit";
}

TEST_F(EQViewTest, SmallGraphsPickBandsByStripsAndDrawNoBalls)
{
    graph->setBounds(0, 0, 180, 60);
    EXPECT_FALSE(graph->IsLarge());
    // On a graph this small the x position alone picks the band: 10 is in the left strip and 170
    // in the right one. A y of 70 is below the height of 60 and hits nothing.
    EXPECT_EQ(graph->HitTest({10, 30}), 0);
    EXPECT_EQ(graph->HitTest({170, 30}), 1);
    EXPECT_EQ(graph->HitTest({170, 70}), -1);
    int opened = 0;
    graph->SetClickEnablesGraph(true);
    graph->onOpenRequest = [&](XEQView* g) { opened += g == graph.get(); };
    FloatParam enable(&kOnDesc);
    enable.SetValueRaw(0, false);
    graph->SetEnableParam(&enable);
    Show();
    // One point makes a press and a release in the same place, that is a click. It has to ask for
    // opening and step the enable parameter, both in one go.
    Drag({{20, 20}});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(enable.GetValue(), 1.0) << "a click steps the enable parameter";
    // The parameter is a local while the graph lives on until TearDown, so it is detached here.
    graph->SetEnableParam(nullptr);
}

TEST_F(EQViewTest, ADisabledGraphIgnoresTheMouse)
{
    Show();
    graph->SetEnabled(false);
    const double before = bands[0].freq.GetValue();
    const auto start = graph->BallCentre(0);
    // The move would change the frequency on an enabled graph, since it goes 60 pixels to the
    // right.
    Drag({start, start + juce::Point<int>(60, 40)});
    EXPECT_EQ(bands[0].freq.GetValue(), before);
}

TEST_F(EQViewTest, ArrowKeysStepTheGraphsOwnParameter)
{
    FloatParam own(&kQDesc);
    graph->SetParam(&own);
    own.SetValueRaw(1.0, false);
    // The key goes straight to the component, so neither a window nor keyboard focus is needed.
    graph->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_NEAR(own.GetValue(), 1.1, 1e-6);
    graph->SetKeyIncrement(3);
    graph->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // An increment of 3 means three steps of 0.1, which takes 1.1 down to 0.8.
    EXPECT_NEAR(own.GetValue(), 0.8, 1e-6);
    graph->SetParam(nullptr);
}

TEST_F(EQViewTest, BandsFollowTheirParametersAndTheDbRange)
{
    bands[1].on.SetValueRaw(0, false);
    graph->UpdateCurves();
    // The curve holds pixel offsets that grow downwards, so the maximum is the deepest cut. With
    // one band off and the other at 0 dB there is none.
    EXPECT_EQ(*std::max_element(graph->Curves().totalCurve(), graph->Curves().totalCurve() + 700), 0);
    bands[0].gain.SetValueRaw(-6, true); // a cut: below the line
    graph->UpdateCurves();
    const int16_t deep = *std::max_element(graph->Curves().totalCurve(), graph->Curves().totalCurve() + 700);
    EXPECT_GT(deep, 0);
    graph->SetDbRange(10); // half the range: twice the pixels
    graph->UpdateCurves();
    const int16_t deeper = *std::max_element(graph->Curves().totalCurve(), graph->Curves().totalCurve() + 700);
    // Both curves hold whole pixels, and doubling the first also doubles its rounding, hence the
    // tolerance of 2.
    EXPECT_NEAR(deeper, 2 * deep, 2);
    bands[0].on.SetValueRaw(0, true); // a band switched off adds nothing
    graph->UpdateCurves();
    EXPECT_EQ(*std::max_element(graph->Curves().totalCurve(), graph->Curves().totalCurve() + 700), 0);

    FloatParam offset(&kGainDesc);
    graph->SetOffsetParam(&offset);
    const int y0 = graph->CurveY(100);
    offset.SetValueRaw(5, true);
    // At a range of 10 dB the 308 inner pixels span 20 dB, so an offset of 5 dB is 5 * 308 / 20 =
    // 77 pixels, subtracted because up is a smaller y.
    EXPECT_EQ(graph->CurveY(100), y0 - int(5 * 308 / (2 * 10.0)));
    graph->SetOffsetParam(nullptr);
}

TEST_F(EQViewTest, BadInputDrawsCalmly)
{
    // Nothing to draw: no size, no bands.
    juce::Image image(juce::Image::ARGB, 800, 400, true);
    {
        juce::Graphics g(image);
        graph->setBounds(0, 0, 0, 0);
        graph->paintEntireComponent(g, false);
        graph->setBounds(0, 0, 738, 312);
        graph->SetBandCount(0);
        graph->paintEntireComponent(g, false);
    }
    EXPECT_EQ(graph->HitTest({10, 10}), -1);
    // The bands keep their bindings through a count of 0: the gain set below reaches the curve
    // without another BindTo.
    graph->SetBandCount(2);

    // A band whose design is not finite draws flat: Q at 0 on a parameter that allows it.
    const ParamDesc zeroQ{3, "Q", PT_NUMBER, 0, 20, 0, 201, PF_TRANSIENT, nullptr};
    // Starts at its default of 0, and the peaking design divides by Q. The 12 dB gain makes sure
    // that a curve drawn in spite of this would not be flat. The band gets its own Q back before
    // this local goes away.
    FloatParam q(&zeroQ);
    graph->SetBandParam(XEQView::kQ, &q, 0);
    bands[0].gain.SetValueRaw(12, false);
    bands[1].on.SetValueRaw(0, false);
    graph->UpdateCurves();
    for (int i = 0; i < graph->Curves().columns(); ++i)
        ASSERT_EQ(graph->Curves().totalCurve()[i], 0) << i;

    // A value beyond its range (as a range narrowed under it leaves it) draws clamped.
    graph->SetBandParam(XEQView::kQ, &bands[0].q, 0);
    // The order matters: the value is set to 15 while that is allowed, and only then is the range
    // narrowed to 6 under it.
    bands[0].gain.SetValueRaw(15, false);
    bands[0].gain.SetMin(-6);
    bands[0].gain.SetMax(6);
    graph->UpdateCurves();
    const int16_t top = *std::min_element(graph->Curves().totalCurve(), graph->Curves().totalCurve() + 700);
    EXPECT_NEAR(top, -6 * graph->Curves().pixelsPerDb(), 1.0);
    juce::Graphics g(image);
    graph->paintEntireComponent(g, false);
}

TEST_F(EQViewTest, StyleHasItsSeventeenProperties)
{
    XVariant v;
    ASSERT_EQ(graph->GetProperty("BallRadius", &v), X_OK);
    // std::get throws when the variant holds another type, so this line checks the property's type
    // along with its value.
    EXPECT_EQ(std::get<uint32_t>(v), 7u);
    ASSERT_EQ(graph->GetProperty("ShadingColor3", &v), X_OK);
    EXPECT_EQ(std::get<XRGB>(v), (XRGB{180, 80, 220, 80}));
    ASSERT_EQ(graph->SetProperty("EQCurveColor", XRGB{1, 2, 3, 255}), X_OK);
    EXPECT_EQ(graph->Look().curveColor, (XRGB{1, 2, 3, 255}));
    // These fourteen names and the three properties used above make up the seventeen.
    for (const char* name : {"DrawCurveShading", "CrossOverMode", "ShadingColor1", "ShadingColor2", "ShadingColor4",
                             "ShadingColor5", "ShadingColor6", "BallColor", "FocusBallColor", "ActiveBallRadius",
                             "EQCurveShadeColor", "CenterLineColor", "DraggedCurveColor", "LineWidth"})
        EXPECT_NE(graph->FindProperty(name), nullptr) << name;
}

TEST(EQViewBgTest, GridAndLabels)
{
    XEQViewBg bg({41, 58, 738, 312});
    // The background keeps the place and width given to it and adds 28 pixels below.
    EXPECT_EQ(bg.getBounds(), juce::Rectangle<int>(41, 58, 738, 312 + 28));
    EXPECT_EQ(bg.FrequencyX(20), 2);
    // The grid keeps a margin of two pixels on both sides, so its right end is at 738 - 2 = 736.
    EXPECT_EQ(bg.FrequencyX(20000), 736);
    const auto freqs = bg.GridFrequencies();
    ASSERT_FALSE(freqs.empty());
    EXPECT_EQ(freqs.front(), 20);
    EXPECT_EQ(freqs.back(), 20000);
    juce::StringArray labels;
    // Grid frequencies without a label give an empty text and are skipped, so the joined string
    // shows only what is written under the graph.
    for (int f : freqs)
        if (!XEQViewBg::LabelFor(f).empty())
            labels.add(juce::String(XEQViewBg::LabelFor(f)));
    EXPECT_EQ(labels.joinIntoString(","), "20,50,100,200,500,1k,2k,5k,10k,20k");
}
} // namespace
