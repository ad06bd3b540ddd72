// The levels window as a user meets it: the gain-reduction meter lit from the top down, the
// output meter with its clip light, the limiter threshold in the chosen units, and the panel's
// controls driven by mouse clicks and typing.
#include "WindowTestSupport.h"
#include "WindowsWorld.h"

#include "gui/XImage.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "windows/base/FocusSlider.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SpinBox.h"
#include "windows/front/XLEDMeter.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"
#include "windows/levels/OutputLevelsWindow.h"
#include "windows/levels/OutputPanel.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/ParamTablesHost.h"

#include <memory>
#include <string>
#include <vector>

using namespace wintest;

namespace {
// Shows the output levels window inside a host window and checks its meters, threshold units,
// faders, fields and preset lock. SetUp gives the six outputs known values before the window is
// built, and the tests then work from either end: they set a parameter and look at what is drawn,
// or use a control and read the parameter. Meter lights and the disabled look are judged from
// snapshots, not from the controls' own state. Panels count from 0 but parameter names from 1, so
// Panel(2) belongs to "Output3".
class LevelsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Set("global\\ThresholdUnits", 0);
        for (int i = 1; i <= 6; ++i)
        {
            const std::string o = "Output" + std::to_string(i) + "\\";
            for (const char* name : {"outputMute", "outputGain", "limitBypass", "gainReduction", "outputMeter"})
                Set((o + name).c_str(), 0);
            // The output meter reads relative to this limit, so the level tests below rely on its
            // being 21.
            Set((o + "limitThreshold").c_str(), 21);
            Set((o + "limitRelease").c_str(), 300);
        }
        window = std::make_unique<OutputLevelsWindow>();
        // Adds the window without making it visible; ShowWindow does that, as in the application's
        // own use of a window.
        host.Root().addChildComponent(*window);
        window->ShowWindow(true);
        Settle();
    }
    // Only detaches the window: the host's root does not own its children, and the unique_ptr
    // deletes it afterwards.
    void TearDown() override { host.Root().removeAllChildren(); }

    OutputPanel& Panel(int output) { return *window->Panel(output); }

    HostWindow host{1000, 700};
    // Declared after host, so it is destroyed first, while the host window still exists.
    std::unique_ptr<OutputLevelsWindow> window;
};

/** The colour at the middle of an image. */
juce::Colour Centre(const juce::Image& image) { return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2); }

// Adds up the differences of the three colour channels, from 0 for equal colours to 765 for black
// against white; opacity is not counted.
int Distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}

/** Which segments of a meter are drawn with the lit picture, from the bottom, as shown on screen. */
std::string ShownLights(XLEDMeter& meter, const char* litImage, const char* dimImage)
{
    const juce::Colour lit = Centre(qx::win::Image(litImage)->Image());
    const juce::Colour dim = Centre(qx::win::Image(dimImage)->Image());
    std::string shown;
    for (int i = 0; i < meter.SegmentCount(); ++i)
    {
        const auto area = meter.SegmentBounds(i);
        const juce::Colour c = Centre(meter.createComponentSnapshot(area, true, 1.0f));
        // The nearer of the two pictures decides, so a slight difference in drawing does not
        // matter. A colour equally far from both counts as dim.
        shown += Distance(c, lit) < Distance(c, dim) ? '*' : '.';
    }
    return shown;
}

struct ReductionCase
{
    double reduction;
    const char* shown; // segments from the bottom ("-30" first)
};

TEST_F(LevelsWindowTest, GainReductionMeterLightsFromTheTopDown)
{
    // Eight segments, written from "-30" at the bottom to "-1" at the top. A reduction of 0.5 dB
    // lights none, 2 dB the top one, 10 dB the top four and 20 dB six. At exactly 30 dB seven are
    // lit and the "-30" segment is still dark.
    const ReductionCase cases[] = {{0.0, "........"},   {-0.5, "........"},  {-2.0, ".......*"},
                                   {-10.0, "....****"}, {-20.0, "..******"}, {-30.0, ".*******"}};
    XLEDMeter& meter = *Panel(2).GainReductionMeter();
    ASSERT_TRUE(meter.isShowing());
    EXPECT_EQ(meter.LabelText(0), "-30");
    EXPECT_EQ(meter.LabelText(7), "-1");
    for (const ReductionCase& c : cases)
    {
        Set("Output3\\gainReduction", c.reduction);
        Settle();
        EXPECT_EQ(ShownLights(meter, "block\\blockLedYellow.png", "block\\blockLedDim.png"), c.shown) << c.reduction;
    }
    // The other outputs' meters stay dark.
    EXPECT_EQ(ShownLights(*Panel(1).GainReductionMeter(), "block\\blockLedYellow.png", "block\\blockLedDim.png"),
              "........");
}

TEST_F(LevelsWindowTest, OutputMeterShowsLevelAboveTheLimiterAndTheClipLight)
{
    XQX1FrontPanelLEDMeter& meter = *Panel(0).OutputMeter();
    EXPECT_EQ(meter.LabelText(7), "OL");
    Set("Output1\\outputMeter", -4);
    Settle();
    EXPECT_EQ(meter.LitCount(), 4); // -15, -12, -9, -6
    EXPECT_FALSE(meter.AtOrAboveLightLit());
    // With the limiter at 15 dBu the meter reads 6 dB higher: the level relative to the limit.
    Set("Output1\\limitThreshold", 15);
    // -10 plus the 6 dB between the limits 21 and 15 is -4, the level of the first case, so the
    // same four segments light.
    Set("Output1\\outputMeter", -10);
    Settle();
    EXPECT_EQ(meter.LitCount(), 4);
    // 0.5 + 6 = 6.5 dB, which is above the limit and must light the top segment.
    Set("Output1\\outputMeter", 0.5);
    Settle();
    EXPECT_TRUE(meter.AtOrAboveLightLit());
}

TEST_F(LevelsWindowTest, ThresholdIsShownInTheChosenUnitsAndStepsWithTheArrows)
{
    OutputPanel& panel = Panel(3);
    SpinBox& threshold = *panel.Threshold();
    EXPECT_EQ(threshold.Field()->Text(), "21.00 dBu");

    // The units chosen from the window's drop-down re-show every threshold.
    ASSERT_TRUE(window->UnitsDropDown()->Choose(1));
    Settle();
    EXPECT_EQ(P("global\\ThresholdUnits")->GetValue(), 1.0);
    // Kept for comparison: after the arrow click the text has to differ, which shows that the
    // field follows the parameter in volts too.
    const juce::String volts(threshold.Field()->Text());
    EXPECT_TRUE(volts.endsWith(" V")) << volts;
    EXPECT_TRUE(juce::String(Panel(0).Threshold()->Field()->Text()).endsWith(" V"));

    // The lower arrow steps the threshold down on the parameter.
    Click(threshold, {threshold.ArrowArea().getCentreX(), threshold.getHeight() - 3});
    Settle();
    EXPECT_LT(P("Output4\\limitThreshold")->GetValue(), 21.0);
    EXPECT_NE(juce::String(threshold.Field()->Text()), volts);
    EXPECT_EQ(P("Output3\\limitThreshold")->GetValue(), 21.0);

    ASSERT_TRUE(window->UnitsDropDown()->Choose(0));
    Settle();
    EXPECT_TRUE(juce::String(threshold.Field()->Text()).endsWith(" dBu"));
}

TEST_F(LevelsWindowTest, ClicksAndTypingReachTheirOutputsParameters)
{
    OutputPanel& panel = Panel(4);
    Click(*panel.Mute(), {5, 5});
    Click(*panel.Bypass(), {5, 5});
    Settle();
    EXPECT_EQ(P("Output5\\outputMute")->GetValue(), 1.0);
    EXPECT_EQ(P("Output5\\limitBypass")->GetValue(), 1.0);
    EXPECT_EQ(P("Output4\\outputMute")->GetValue(), 0.0);

    TypeInto(*panel.GainField(), "-6");
    // The tolerance lets the parameter settle on a step up to a quarter of a dB away from what was
    // typed.
    EXPECT_NEAR(P("Output5\\outputGain")->GetValue(), -6.0, 0.26);

    SpinBox& release = *panel.Release();
    Click(release, {release.ArrowArea().getCentreX(), release.getHeight() - 3});
    Settle();
    EXPECT_LT(P("Output5\\limitRelease")->GetValue(), 300.0);

    ASSERT_TRUE(panel.Amplifier()->Choose(3));
    // The parameter holds a value that belongs to the list position, not the position itself, so 3
    // is converted before comparing.
    EXPECT_EQ(P("Output5\\OutChLimAmpIndex")->GetValue(), P("Output5\\OutChLimAmpIndex")->PositionToValue(3));

    // Dragging the fader down lowers the gain.
    FocusSlider& fader = *panel.GainFader();
    const double before = P("Output5\\outputGain")->GetValue();
    const auto knob = fader.getLocalBounds().getCentre();
    // Press, move with the button held, then the same place without a button, which is the
    // release.
    Mouse(fader, knob, kLeft);
    Mouse(fader, knob.translated(0, 40), kLeft);
    Mouse(fader, knob.translated(0, 40));
    Settle();
    EXPECT_LT(P("Output5\\outputGain")->GetValue(), before);
}
} // namespace

namespace {
/** The unit's preset list as it reads with the current preset locked, or not. */
struct LockingHost : qx::IParamTablesHost
{
    bool locked = false;
    bool GetPresetEntry(int32_t, XString& name, int32_t& flags) override
    {
        name = "Locked";
        flags = locked ? 0x4 : 0;
        return true;
    }
};

/** How much of a control is drawn: the sum of its pixels' opacity. */
double Coverage(juce::Component& c)
{
    const juce::Image image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt(x, y).getFloatAlpha();
    return sum;
}

TEST_F(LevelsWindowTest, WithThePresetLockedTheAmplifierDropDownLooksDisabledAndRefuses)
{
    XComboBox& amplifier = *Panel(2).Amplifier();
    XParam* index = P("Output3\\OutChLimAmpIndex");
    index->SetValueRaw(-1.0, true);
    Settle();
    const double unlocked = Coverage(amplifier);
    ASSERT_GT(unlocked, 0.0);

    LockingHost host;
    qx::SetParamTablesHost(&host);
    // The flag is raised before the lock is applied and the parameter notified, since both steps
    // are there to take up what the host now reports.
    host.locked = true;
    // As the link does when the unit reports the lock.
    RegionsManager::Instance().ApplyPresetLock();
    P("QX1\\currentPresetLockMode")->Notify(PN_STATE_CHANGED);
    Settle();
    EXPECT_LT(Coverage(amplifier), 0.6 * unlocked) << "drawn as strongly as when it can be used";
    Click(amplifier, amplifier.getLocalBounds().getCentre());
    Settle();
    // JUCE returns true here only if a menu was open, so the call tests for one and closes it at
    // the same time.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a locked drop-down opened its menu";
    EXPECT_EQ(index->GetValue(), -1.0);

    // Unlocking goes through the same steps while the host is still installed; its pointer is
    // withdrawn only then, before the local object goes away.
    host.locked = false;
    RegionsManager::Instance().ApplyPresetLock();
    P("QX1\\currentPresetLockMode")->Notify(PN_STATE_CHANGED);
    qx::SetParamTablesHost(nullptr);
    Settle();
    EXPECT_NEAR(Coverage(amplifier), unlocked, unlocked * 0.01) << "unlocked, it looks as before";
}

TEST_F(LevelsWindowTest, AFaderDragOrMuteLeavesTheGainFieldAloneAndItShowsTheNewGain)
{
    OutputPanel& panel = Panel(2);
    XTextEditView& field = *panel.GainField();
    XParam* gain = P("Output3\\outputGain");
    Set("Output3\\outputGain", -100.0);
    Settle();
    EXPECT_EQ(field.Text(), XString(gain->GetValueText()));

    FocusSlider& fader = *panel.GainFader();
    const auto knob = fader.getLocalBounds().getCentre();
    Mouse(fader, knob, kLeft);
    Mouse(fader, knob.translated(0, -30), kLeft);
    Mouse(fader, knob.translated(0, -30));
    Click(*panel.Mute(), {5, 5});
    // The second click takes the mute off again, so the output ends as it began.
    Click(*panel.Mute(), {5, 5});
    Settle();
    EXPECT_FALSE(field.IsEditing()) << "a fader drag or MUTE gave the strip's gain field the keyboard";
    EXPECT_GT(gain->GetValue(), -100.0);
    // Carries out refreshes still waiting, so that the text read next belongs to the current gain.
    XControl::RefreshPendingControls();
    EXPECT_EQ(field.Text(), XString(gain->GetValueText())) << "the field still reads the old gain";

    // With the keyboard in the field, untouched, a drag still shows in it; Return sends nothing.
    TypeInto(field, "-50");
    ASSERT_TRUE(field.IsEditing());
    Mouse(fader, fader.getLocalBounds().getCentre(), kLeft);
    Mouse(fader, fader.getLocalBounds().getCentre().translated(0, 25), kLeft);
    Mouse(fader, fader.getLocalBounds().getCentre().translated(0, 25));
    Settle();
    XControl::RefreshPendingControls();
    const double dragged = gain->GetValue();
    EXPECT_NE(dragged, -50.0);
    EXPECT_EQ(field.Text(), XString(gain->GetValueText()));
    ASSERT_NE(field.ActiveEditor(), nullptr);
    // Return must not send the field's earlier -50: the gain has to stay exactly where the drag
    // left it.
    field.ActiveEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    Settle();
    EXPECT_DOUBLE_EQ(gain->GetValue(), dragged) << "Return sent the older text back";
}
} // namespace
