// The frequency response window as a user meets it: each row shows what reaches its output
// (the equalisers of the inputs routed to it, its crossover and its own bands, moved by its
// gain), follows routing changes as the unit sends them, honours section bypasses, and its
// fader, field and mute edit only their own output.
#include "WindowTestSupport.h"
#include "WindowsWorld.h"

#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/WindowWidgets.h"
#include "windows/crossover/CrossoverParams.h"
#include "windows/freqresp/FreqPanel.h"
#include "windows/freqresp/FreqRespIds.h"
#include "windows/freqresp/FreqResponseWindow.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/GraphicEqParams.h"

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace wintest;

namespace {
constexpr double kFs = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// ---- the drawing model's magnitudes, written out here (dB of attenuation: positive = cut)

double SectionAttenuation(double b0, double b1, double b2, double a0, double a1, double a2, double f)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / kFs);
    const std::complex<double> num = b0 + b1 * z1 + b2 * z1 * z1;
    const std::complex<double> den = a0 + a1 * z1 + a2 * z1 * z1;
    return 20.0 * std::log10(std::abs(den) / std::abs(num));
}

/** The cookbook peaking band. */
double Peaking(double g, double f0, double q, double f)
{
    const double w0 = 2 * kPi * f0 / kFs, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    const double a = std::pow(10.0, g / 40.0);
    return SectionAttenuation(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a, f);
}

/** The cookbook low shelf with its slope set by Q. */
double LowShelf(double g, double f0, double q, double f)
{
    const double w0 = 2 * kPi * f0 / kFs, c = std::cos(w0), s = std::sin(w0), a = std::pow(10.0, g / 40.0);
    const double beta = std::sqrt(a) * s / q;
    return SectionAttenuation(a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                              a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                              -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta, f);
}

/** The cookbook second-order high pass with Q. */
double HighPass(double f0, double q, double f)
{
    const double w0 = 2 * kPi * f0 / kFs, c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    return SectionAttenuation((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha, f);
}

/** The frequency seen through the bilinear map, relative to the corner. */
double Warped(double f0, double f) { return std::tan(kPi * f / kFs) / std::tan(kPi * f0 / kFs); }

/** Butterworth 12 dB/oct high pass: |H|^2 = W^4 / (1 + W^4). */
double Butterworth12HighPass(double f0, double f)
{
    const double w4 = std::pow(Warped(f0, f), 4.0);
    return -10.0 * std::log10(w4 / (1.0 + w4));
}

/** Linkwitz-Riley 24 dB/oct low pass (two Butterworth 12 dB sections): |H| = 1 / (1 + W^4). */
double LinkwitzRiley24LowPass(double f0, double f) { return 20.0 * std::log10(1.0 + std::pow(Warped(f0, f), 4.0)); }

// ---- fixture

XParam* In(int input, int32_t id) { return GetInputChannel(input)->FindParam(id); }
XParam* Out(int output, int32_t id) { return GetOutputChannel(output)->FindParam(id); }
double V(XParam* p) { return p->GetValue(); }

class FreqResponseWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using qx::BandField;
        for (int j = 0; j < 2; ++j)
        {
            for (int k = 0; k < 10; ++k)
            {
                In(j, qx::InputBandId(BandField::Gain, k))->SetValueRaw(0, true);
                In(j, qx::InputBandId(BandField::Bypass, k))->SetValueRaw(k == 0 ? 1 : 0, true);
                if (k > 0)
                    In(j, qx::InputBandId(BandField::Type, k))->SetValueRaw(2, true);
            }
            for (int l = 0; l < 31; ++l)
            {
                In(j, qx::InputGeqGainId(l))->SetValueRaw(0, true);
                In(j, qx::InputGeqSwitchId(l))->SetValueRaw(0, true);
            }
            In(j, qx::InputId::PEQAllBypass)->SetValueRaw(0, true);
            In(j, qx::InputId::GEQAllBypass)->SetValueRaw(0, true);
        }
        for (int n = 0; n < 6; ++n)
        {
            Set(("preset\\ColorChan" + std::to_string(n + 1)).c_str(), n);
            for (int32_t id : {qx::OutputId::source, qx::OutputId::outputGain, qx::OutputId::outputMute,
                               qx::OutputId::ChEQBypass, qx::OutputId::hipassTypeQ, qx::OutputId::lopassTypeQ})
                Out(n, id)->SetValueRaw(0, true);
            Out(n, qx::OutputId::hipassFreq)->SetValueRaw(20, true);
            Out(n, qx::OutputId::lopassFreq)->SetValueRaw(20000, true);
            for (int m = 1; m <= 5; ++m)
            {
                Out(n, qx::OutputBandId(BandField::Gain, m))->SetValueRaw(0, true);
                Out(n, qx::OutputBandId(BandField::Type, m))->SetValueRaw(2, true);
                Out(n, qx::OutputBandId(BandField::Bypass, m))->SetValueRaw(0, true);
            }
        }
        window = std::make_unique<FreqResponseWindow>();
        host.Root().addChildComponent(*window);
        window->ShowWindow(true);
        Settle();
    }
    void TearDown() override { host.Root().removeAllChildren(); }

    FreqPanel& Row(int output) { return *window->Panel(output); }
    XEQView& Graph(int output) { return *window->Graph(output); }

    /** The column of a graph nearest to a frequency. */
    static int Column(XEQView& g, double hz)
    {
        const auto& grid = g.Curves().grid();
        int best = 0;
        for (int i = 1; i < g.Curves().columns(); ++i)
            if (std::abs(std::log(grid.frequency(i) / hz)) < std::abs(std::log(grid.frequency(best) / hz)))
                best = i;
        return best;
    }
    /** The curve's height above the 0 dB line at a column, in pixels, as drawn. */
    static int Height(XEQView& g, int column)
    {
        g.UpdateCurves();
        const int centre = 2 + (g.getHeight() - 4) / 2;
        return centre - g.CurveY(column);
    }
    static int HeightAt(XEQView& g, double hz) { return Height(g, Column(g, hz)); }

    // The crossover draw parameters and the graphic EQ's centre frequencies the rows draw with.
    std::unique_ptr<CrossoverParams> crossover = std::make_unique<CrossoverParams>();
    std::unique_ptr<GraphicEqParams> graphic = std::make_unique<GraphicEqParams>();
    HostWindow host{1000, 800};
    std::unique_ptr<FreqResponseWindow> window;
};

TEST_F(FreqResponseWindowTest, RowsStandFromOutputSixAtTheTopWithTheirPieces)
{
    ASSERT_TRUE(window->isShowing());
    EXPECT_EQ(window->Title(), "Output Frequency Response");
    EXPECT_EQ(Row(5).getPosition(), juce::Point<int>(6, 3));
    EXPECT_EQ(Row(0).getPosition(), juce::Point<int>(6, 478));
    for (int n = 0; n < 6; ++n)
    {
        EXPECT_EQ(Row(n).getBounds().getHeight(), 94);
        EXPECT_EQ(Graph(n).getBounds(), juce::Rectangle<int>(49, 3, 602, 67));
        EXPECT_EQ(Graph(n).BandCount(), 89);
        EXPECT_DOUBLE_EQ(Graph(n).DbRange(), 25.5);
        EXPECT_EQ(Row(n).GainFader()->Param(), Out(n, qx::OutputId::outputGain));
        EXPECT_EQ(Row(n).Mute()->Param(), Out(n, qx::OutputId::outputMute));
    }
    // Each row's meter shows its own output's level.
    Set("Output2\\limitThreshold", 21);
    Set("Output2\\outputMeter", -4);
    Set("Output2\\outputGuiMeter", -4);
    Settle();
    EXPECT_EQ(Row(1).Meter()->LitCount(), 4); // -15, -12, -9, -6
    EXPECT_EQ(Row(2).Meter()->LitCount(), 0);
    Set("Output2\\outputMeter", -96);
    Set("Output2\\outputGuiMeter", -96);
    // The crossover bands draw from the crossover's draw parameters, the graphic bands at the
    // fixed centre frequencies.
    EXPECT_EQ(Graph(3).BandParam(XEQView::kType, FreqPanel::kCrossoverLowPass), P("crossover\\LPFTypeCh4"));
    EXPECT_EQ(Graph(3).BandParam(XEQView::kFreq, FreqPanel::GraphicBand(1, 17))->GetValue(), 1000.0);
}

TEST_F(FreqResponseWindowTest, ARowShowsTheInputsRoutedToItAndFollowsTheUnitsRoutingChanges)
{
    // Input A lifts 1 kHz by 12 dB, input B cuts it by 12 dB.
    In(0, qx::InputId::Band3Freq)->SetValueRaw(1000, true);
    In(0, qx::InputId::Band3Gain)->SetValueRaw(12, true);
    In(1, qx::InputId::Band3Freq)->SetValueRaw(1000, true);
    In(1, qx::InputId::Band3Gain)->SetValueRaw(-12, true);
    Set("Output3\\source", 1); // input B, as the unit reports it
    Settle();
    XEQView& g = Graph(2);
    const float ppd = g.Curves().pixelsPerDb();
    XParam* off = window->Params().Param(qx::FreqRespId::BandOff);
    EXPECT_EQ(g.BandParam(XEQView::kOn, FreqPanel::ParametricBand(0, 3)), off);
    EXPECT_NE(g.BandParam(XEQView::kOn, FreqPanel::ParametricBand(1, 3)), off);
    EXPECT_NEAR(HeightAt(g, 1000), -12 * ppd, 1.5);
    // Outputs still fed by input A show the lift.
    EXPECT_NEAR(HeightAt(Graph(0), 1000), 12 * ppd, 1.5);

    struct Case
    {
        double source;
        double dB; // at 1 kHz
    };
    for (const Case& c : {Case{2, 0}, Case{0, 12}, Case{1, -12}})
    {
        Set("Output3\\source", c.source);
        Settle();
        EXPECT_NEAR(HeightAt(g, 1000), c.dB * ppd, 1.5) << c.source;
    }
    // Input B's graphic EQ is in the row too; input A's is not.
    In(1, qx::InputGeqGainId(7))->SetValueRaw(-10, true); // 100 Hz
    In(0, qx::InputGeqGainId(27))->SetValueRaw(10, true); // 10 kHz
    Settle();
    EXPECT_LT(HeightAt(g, 100), -8 * ppd);
    EXPECT_NEAR(HeightAt(g, 10000), 0, 1.0);
}

/** Whether a row binds any band of an input to something other than the "band off" constant. */
bool BindsInput(FreqResponseWindow& w, int output, int input)
{
    XParam* off = w.Params().Param(qx::FreqRespId::BandOff);
    for (int k = 0; k < 10; ++k)
        if (w.Graph(output)->BandParam(XEQView::kOn, FreqPanel::ParametricBand(input, k)) != off)
            return true;
    for (int l = 0; l < 31; ++l)
        if (w.Graph(output)->BandParam(XEQView::kOn, FreqPanel::GraphicBand(input, l)) != off)
            return true;
    return false;
}

TEST_F(FreqResponseWindowTest, RoutingValuesOutsideTheRangeBindNoInputBands)
{
    struct Case
    {
        double source;
        bool a, b;
    };
    const Case cases[] = {{0, true, false},
                          {1, false, true},
                          {2, true, true},
                          {7, false, false},
                          {-1, false, false},
                          {3, false, false},
                          {0.5, false, false},
                          {std::numeric_limits<double>::quiet_NaN(), false, false},
                          {std::numeric_limits<double>::infinity(), false, false}};
    In(0, qx::InputId::Band3Gain)->SetValueRaw(12, true);
    for (const Case& c : cases)
    {
        Row(4).BindInputs(c.source);
        Settle();
        EXPECT_EQ(BindsInput(*window, 4, 0), c.a) << c.source;
        EXPECT_EQ(BindsInput(*window, 4, 1), c.b) << c.source;
        Graph(4).repaint();
        Settle(); // paints without touching anything out of range
    }
    EXPECT_EQ(HeightAt(Graph(4), 1000) > 0, false);
    // A value the unit sends outside the range is kept inside it by the parameter itself.
    Set("Output5\\source", 7);
    Settle();
    EXPECT_EQ(V(Out(4, qx::OutputId::source)), 2.0);
    EXPECT_TRUE(BindsInput(*window, 4, 0));
}

TEST_F(FreqResponseWindowTest, TheWholeChainIsTheSumOfItsSections)
{
    using qx::BandField;
    // Output 2, fed by input A: A's high-pass and two parametric bands (a low shelf and a
    // peak), a graphic band, a Butterworth 12 dB high-pass and a Linkwitz-Riley 24 dB low-pass
    // crossover, an output band, and the output gain.
    Set("Output2\\source", 0);
    XParam* hpf[] = {In(0, qx::InputId::HPFFreq), In(0, qx::InputId::HPFQ)};
    hpf[0]->SetValueRaw(40, true);
    hpf[1]->SetValueRaw(0.7, true);
    In(0, qx::InputId::HPFBypass)->SetValueRaw(0, true);
    In(0, qx::InputId::Band1Type)->SetValueRaw(0, true); // "LOSLV"
    In(0, qx::InputId::Band1Gain)->SetValueRaw(4, true);
    In(0, qx::InputId::Band1Freq)->SetValueRaw(100, true);
    In(0, qx::InputId::Band1Q)->SetValueRaw(0.7, true);
    In(0, qx::InputId::Band2Gain)->SetValueRaw(6, true);
    In(0, qx::InputId::Band2Freq)->SetValueRaw(250, true);
    In(0, qx::InputId::Band2Q)->SetValueRaw(1.4, true);
    In(0, qx::InputGeqGainId(20))->SetValueRaw(-5, true); // 2 kHz
    Set("Output2\\hipassTypeQ", 11);                      // "Butter 12 dB"
    Set("Output2\\hipassFreq", 60);
    Set("Output2\\lopassTypeQ", 17); // "Linkw 24 dB"
    Set("Output2\\lopassFreq", 8000);
    Out(1, qx::OutputBandId(BandField::Gain, 2))->SetValueRaw(-4, true);
    Out(1, qx::OutputBandId(BandField::Freq, 2))->SetValueRaw(5000, true);
    Out(1, qx::OutputBandId(BandField::Q, 2))->SetValueRaw(2, true);
    Set("Output2\\outputGain", -3);
    // The narrow range gives more pixels per dB.
    Click(*Row(1).RangeButton(), {5, 5});
    Settle();
    XEQView& g = Graph(1);
    ASSERT_DOUBLE_EQ(g.DbRange(), 12.75);

    const double range = 12.75;
    const int innerH = g.getHeight() - 4;
    const double ppd = double(float(20.0 / range)) * double(float(innerH / 40.0));
    const int offset = int(std::trunc(std::trunc(V(Out(1, qx::OutputId::outputGain))) * innerH / (2 * range)));
    for (double hz : {30.0, 60.0, 100.0, 250.0, 700.0, 2000.0, 5000.0, 8000.0, 15000.0})
    {
        const int column = Column(g, hz);
        const double f = g.Curves().grid().frequency(column);
        const double sections[] = {
            HighPass(V(hpf[0]), V(hpf[1]), f),
            LowShelf(V(In(0, qx::InputId::Band1Gain)), V(In(0, qx::InputId::Band1Freq)), V(In(0, qx::InputId::Band1Q)),
                     f),
            Peaking(V(In(0, qx::InputId::Band2Gain)), V(In(0, qx::InputId::Band2Freq)), V(In(0, qx::InputId::Band2Q)),
                    f),
            Peaking(-5, 2000, FreqRespParams::kGraphicDrawQ, f),
            Butterworth12HighPass(V(Out(1, qx::OutputId::hipassFreq)), f),
            LinkwitzRiley24LowPass(V(Out(1, qx::OutputId::lopassFreq)), f),
            Peaking(V(Out(1, qx::OutputBandId(BandField::Gain, 2))), V(Out(1, qx::OutputBandId(BandField::Freq, 2))),
                    V(Out(1, qx::OutputBandId(BandField::Q, 2))), f),
        };
        // Each section is drawn in whole pixels, truncated toward zero; a section that lies
        // on a pixel boundary may fall either side of it.
        int expected = 0, slack = 1;
        for (double db : sections)
        {
            const double px = db * ppd;
            expected += int(std::trunc(px));
            const double frac = std::abs(px - std::round(px));
            slack += frac < 0.01 && std::abs(px) >= 0.99 ? 1 : 0;
        }
        EXPECT_NEAR(Height(g, column), -(expected - offset), slack) << hz << " Hz";
    }
}

struct SectionCase
{
    const char* section; // the bypass of a whole section
    const char* gain;    // a band of it, lifted at 1 kHz
    const char* freq;
    int output; // a row it reaches
};

TEST_F(FreqResponseWindowTest, ASectionBypassRemovesItsBandsFromEveryRowItReaches)
{
    const SectionCase cases[] = {
        {"InputA\\PEQAllBypass", "InputA\\Band4Gain", "InputA\\Band4Freq", 0},
        {"InputB\\GEQAllBypass", "InputB\\GEQgain18", nullptr, 3},
        {"Output6\\ChEQBypass", "Output6\\band3Gain", "Output6\\band3Freq", 5},
    };
    Set("Output4\\source", 1);
    Set("Output6\\source", 1);
    Settle();
    // Output 2 is re-routed to both inputs after the window was built: its input bands still
    // follow the section bypasses.
    Set("Output2\\source", 2);
    Settle();
    for (const SectionCase& c : cases)
    {
        if (c.freq != nullptr)
            Set(c.freq, 1000);
        Set(c.gain, 10);
        Settle();
        XEQView& g = Graph(c.output);
        const float ppd = g.Curves().pixelsPerDb();
        EXPECT_NEAR(HeightAt(g, 1000), 10 * ppd, 1.5) << c.section;
        if (c.output == 0)
        {
            EXPECT_NEAR(HeightAt(Graph(1), 1000), 10 * ppd, 1.5) << c.section;
        }
        Set(c.section, 1);
        Settle();
        EXPECT_NEAR(HeightAt(g, 1000), 0, 1.0) << c.section;
        if (c.output == 0)
        {
            EXPECT_NEAR(HeightAt(Graph(1), 1000), 0, 1.0) << c.section;
        }
        Set(c.section, 0);
        Settle();
        EXPECT_NEAR(HeightAt(g, 1000), 10 * ppd, 1.5) << c.section;
        Set(c.gain, 0);
    }
    // A single band's own bypass hides it too.
    Set("InputA\\Band4Gain", 10);
    Set("InputA\\Band4Bypass", 1);
    Settle();
    EXPECT_NEAR(HeightAt(Graph(0), 1000), 0, 1.0);
}

TEST_F(FreqResponseWindowTest, FaderFieldAndMuteEditOnlyTheirOwnOutput)
{
    auto gains = [] {
        std::vector<double> v;
        for (int n = 0; n < 6; ++n)
            v.push_back(V(Out(n, qx::OutputId::outputGain)));
        return v;
    };
    // Dragging output 4's fader down.
    FocusSlider& fader = *Row(3).GainFader();
    const auto knob = fader.KnobBounds().getCentre();
    Mouse(fader, knob, kLeft);
    Mouse(fader, knob.translated(0, 20), kLeft);
    Mouse(fader, knob.translated(0, 20));
    Settle();
    std::vector<double> after = gains();
    EXPECT_LT(after[3], 0.0);
    for (int n : {0, 1, 2, 4, 5})
        EXPECT_EQ(after[n], 0.0) << n;

    // Typing output 2's gain: its whole curve moves down by the pixels of 6 dB.
    const int before = HeightAt(Graph(1), 1000);
    TypeInto(*Row(1).GainField(), "-6");
    after = gains();
    EXPECT_NEAR(after[1], -6.0, 0.26);
    for (int n : {0, 2, 4, 5})
        EXPECT_EQ(after[n], 0.0) << n;
    const int innerH = Graph(1).getHeight() - 4;
    EXPECT_EQ(before - HeightAt(Graph(1), 1000), int(std::trunc(6 * innerH / (2 * 25.5))));

    // Muting output 5 draws its curve disabled, and only its curve.
    Click(*Row(4).Mute(), {5, 5});
    Settle();
    for (int n = 0; n < 6; ++n)
    {
        EXPECT_EQ(V(Out(n, qx::OutputId::outputMute)), n == 4 ? 1.0 : 0.0) << n;
        EXPECT_EQ(Graph(n).IsGraphEnabled(), n != 4) << n;
    }
}

TEST_F(FreqResponseWindowTest, RangeButtonColoursAndCompareText)
{
    // Any row's range button changes all six graphs.
    Click(*Row(2).RangeButton(), {5, 5});
    Settle();
    for (int n = 0; n < 6; ++n)
        EXPECT_DOUBLE_EQ(Graph(n).DbRange(), 12.75) << n;
    Click(*Row(5).RangeButton(), {5, 5});
    Settle();
    for (int n = 0; n < 6; ++n)
        EXPECT_DOUBLE_EQ(Graph(n).DbRange(), 25.5) << n;

    // A row's curve takes the colour its output chose.
    auto colour = [](const char* key) { return qx::win::Colour(key, juce::Colours::white); };
    auto curve = [this](int n) {
        const XRGB c = Graph(n).Look().curveColor;
        return juce::Colour(c.red, c.green, c.blue);
    };
    EXPECT_EQ(curve(2), colour("outputColor3"));
    Set("preset\\ColorChan3", 4);
    Settle();
    EXPECT_EQ(curve(2), colour("outputColor5"));
    EXPECT_EQ(curve(1), colour("outputColor2"));

    // "Compare Mode" shows while the unit plays its compare memory.
    ASSERT_NE(window->CompareText(), nullptr);
    Set("QX1\\usbActive", 1);
    Set("global\\ListenMode", 0);
    Settle();
    EXPECT_TRUE(window->CompareText()->isVisible());
    EXPECT_EQ(window->CompareText()->Label(), "Compare Mode");
    Set("global\\ListenMode", 1);
    Settle();
    EXPECT_FALSE(window->CompareText()->isVisible());
    Set("QX1\\usbActive", 0);
}

TEST_F(FreqResponseWindowTest, OutputBandTypesDrawAsTheUnitsTypeValues)
{
    // The unit's type value is the drawing code: "ALLPASS 1" draws as a band pass (0 dB at its
    // frequency, falling away from it), not flat.
    Set("Output1\\band2Type", 5);
    Set("Output1\\band2Freq", 1000);
    Set("Output1\\band2Q", 2);
    Settle();
    XEQView& g = Graph(0);
    EXPECT_NEAR(HeightAt(g, 1000), 0, 1.0);
    EXPECT_LT(HeightAt(g, 100), -10);
    EXPECT_LT(HeightAt(g, 10000), -10);
}
} // namespace
