// The configuration the simulated unit runs, reported to the whole editor by every way the unit
// has: the synchronisation "from the unit" after it was plugged in again, its own front panel,
// and a recall there. The editor's own part of it (names, colours, links, crossover roles)
// follows; the unit's values stay the unit's, and none goes back to it. Also the input linking
// window that an unlinking gesture of "QX1\inputChansLinked" brings up.
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/WindowSet.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "windows/base/SubWindow.h"
#include "windows/config/ConfigWindow.h"
#include "windows/config/DestinationPanel.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {
using namespace editortest;

XParam* P(const XString& path)
{
    XParam* p = ::FindParam("%s", path.c_str());
    EXPECT_NE(p, nullptr) << path;
    return p;
}

XString Out(int n, const char* name) { return "Output" + std::to_string(n) + "\\" + name; }

bool Ok(const XString& answer) { return answer.rfind("ok", 0) == 0; }

using Labels = std::array<XString, 6>;

bool LabelsAre(const Labels& labels)
{
    for (int i = 1; i <= 6; ++i)
        if (XString(P(Out(i, "label"))->GetValueText()) != labels[size_t(i - 1)])
            return false;
    return true;
}

XString LabelsNow()
{
    XString all;
    for (int i = 1; i <= 6; ++i)
        all += XString(i > 1 ? "|" : "") + P(Out(i, "label"))->GetValueText();
    return all;
}

std::array<int, 6> Values(const char* name)
{
    std::array<int, 6> v{};
    for (int i = 1; i <= 6; ++i)
        v[size_t(i - 1)] = int(std::lround(P(Out(i, name))->GetValue()));
    return v;
}

std::array<int, 6> Colours()
{
    std::array<int, 6> v{};
    for (int i = 1; i <= 6; ++i)
        v[size_t(i - 1)] = int(std::lround(P("preset\\ColorChan" + std::to_string(i))->GetValue()));
    return v;
}

/** The editor is connected and reads or sends nothing at the moment. */
bool Settled() { return P("QX1\\usbActive")->GetValue() == 1.0 && UnitIsIdle(); }

TEST(ConfigurationFollowTest, TheUnitsConfigurationBringsNamesColoursAndLinksAndNothingGoesBack)
{
    ASSERT_TRUE(PumpUntil(Settled, 8000));
    // A user preset in the free configuration (a factory preset names its outputs itself).
    ASSERT_TRUE(Ok(UnitCommand("recall U04")));
    XParam* config = P("preset\\CurrentConfig");
    ASSERT_TRUE(PumpUntil(
        [config] { return P("QX1_ZEBL\\CurrentPreset")->GetValue() == 4.0 && config->GetValue() == 4.0 && Settled(); },
        8000));

    // The unit is unplugged, set to 3-Way Stereo on its front panel with gains of its own, and
    // plugged in again; the connection question is answered "from the unit".
    ASSERT_TRUE(Ok(UnitCommand("unplug")));
    ASSERT_TRUE(PumpUntil([] { return P("QX1\\usbActive")->GetValue() == 0.0; }, 8000));
    ASSERT_TRUE(Ok(UnitCommand("set preset\\CurrentConfig 1")));
    ASSERT_TRUE(Ok(UnitCommand("set Output1\\outputGain -12")));
    ASSERT_TRUE(Ok(UnitCommand("set Output4\\outputGain -7")));
    ASSERT_TRUE(Ok(UnitCommand("set Output4\\band2Gain 0")));
    ClearDialogs();
    ASSERT_TRUE(Ok(UnitCommand("replug")));
    ASSERT_TRUE(PumpUntil([config] { return config->GetValue() == 1.0 && Settled(); }, 15000));
    EXPECT_TRUE(PumpUntil([] {
        return LabelsAre({"Sub L", "Lo-Mid L", "Hi L", "Sub R", "Lo-Mid R", "Hi R"});
    })) << LabelsNow();
    EXPECT_EQ(Colours(), (std::array<int, 6>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(Values("linkedChannel"), (std::array<int, 6>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(Values("chFilterMode"), (std::array<int, 6>{6, 5, 3, 6, 5, 3}));
    Pump(300);
    EXPECT_EQ(UnitValue(Out(1, "outputGain")), -12.0) << "nothing of the configuration went back";
    EXPECT_EQ(UnitValue(Out(4, "outputGain")), -7.0);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(P(Out(i, "outputGain"))->GetValue(), UnitValue(Out(i, "outputGain"))) << "the unit's gain " << i;

    // The configuration window shows the names.
    auto* window = dynamic_cast<ConfigWindow*>(OpenWindow("configWndCmd", juce::KeyPress(juce::KeyPress::F2Key)));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PumpUntil([window] { return window->Destination()->NameField(3)->Text() == "Sub R"; }))
        << window->Destination()->NameField(3)->Text();

    // An edit of output 1 goes to its partner and to the unit; a value the unit pushes for
    // output 1 stays in output 1.
    P(Out(1, "band2Gain"))->SetValue(3.0, true);
    EXPECT_EQ(P(Out(4, "band2Gain"))->GetValue(), 3.0);
    EXPECT_TRUE(UnitHolds(Out(4, "band2Gain"), 3.0));
    ASSERT_TRUE(Ok(UnitCommand("set Output1\\band2Gain -4")));
    ASSERT_TRUE(PumpUntil([] { return P(Out(1, "band2Gain"))->GetValue() == -4.0; }));
    Pump(300);
    EXPECT_EQ(P(Out(4, "band2Gain"))->GetValue(), 3.0) << "not copied in the editor";
    EXPECT_EQ(UnitValue(Out(4, "band2Gain")), 3.0) << "not sent back to the unit";

    // The unit's front panel changes to 4-Way + FR: the new names, and the old links are gone.
    ASSERT_TRUE(Ok(UnitCommand("set preset\\CurrentConfig 2")));
    EXPECT_TRUE(PumpUntil([] { return LabelsAre({"Sub", "Low", "Mid", "Hi", "FR\t", "FR"}); })) << LabelsNow();
    EXPECT_EQ(Values("linkedChannel"), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Colours(), (std::array<int, 6>{0, 1, 2, 3, 4, 5}));
    P(Out(2, "band2Gain"))->SetValue(5.0, true);
    EXPECT_TRUE(UnitHolds(Out(2, "band2Gain"), 5.0));
    EXPECT_NE(P(Out(5, "band2Gain"))->GetValue(), 5.0) << "output 2 is no longer linked to output 5";
    Pump(300);
    EXPECT_EQ(UnitValue(Out(1, "outputGain")), -12.0) << "the unit's gains are left alone";
    EXPECT_EQ(UnitValue("preset\\CurrentConfig"), 2.0);

    // A recall on the unit's front panel of U02 (2-Way Stereo + FR).
    ASSERT_TRUE(Ok(UnitCommand("recall U02")));
    EXPECT_TRUE(PumpUntil(
        [] {
            return LabelsAre({"Low L", "Hi L", "FR L", "Low R", "Hi R", "FR R"});
        },
        8000))
        << LabelsNow();
    ASSERT_TRUE(PumpUntil(Settled, 8000));
    EXPECT_EQ(Values("linkedChannel"), (std::array<int, 6>{4, 5, 0, 1, 2, 0}));
    EXPECT_EQ(Colours(), (std::array<int, 6>{0, 1, 2, 0, 1, 3}));

    window->ShowWindow(false);
    config->SetValue(4, true);
    EXPECT_TRUE(UnitHolds("preset\\CurrentConfig", 4));
    Pump(1600);
    EXPECT_TRUE(PumpUntil(Settled, 8000));
}

TEST(ConfigurationFollowTest, UnlinkingTheInputsBringsUpTheLinkingWindowOfTheInputWindowInFront)
{
    XParam* linked = P("QX1\\inputChansLinked");
    auto gesture = [linked](double value) {
        linked->BeginEdit();
        linked->SetValue(value, true);
        linked->EndEdit();
        Pump(50);
    };
    qx::app::WindowSet& windows = App().Windows();
    InputParameterLinkWindow* peqLink = windows.LinkWindow(InputParameterLinkWindow::kParametricEq);
    InputParameterLinkWindow* delayLink = windows.LinkWindow(InputParameterLinkWindow::kDelay);
    ASSERT_NE(peqLink, nullptr);
    ASSERT_NE(delayLink, nullptr);

    SubWindow* peq = OpenWindow("mstrEqWndCmd", juce::KeyPress(juce::KeyPress::F4Key));
    ASSERT_NE(peq, nullptr);
    gesture(0.0);
    EXPECT_TRUE(PumpUntil([peqLink] { return peqLink->isVisible(); })) << "the input PEQ's linking window";
    gesture(1.0);
    EXPECT_TRUE(PumpUntil([peqLink] { return !peqLink->isVisible(); }));

    SubWindow* delay = OpenWindow("inputDelayWndCmd", juce::KeyPress(juce::KeyPress::F6Key));
    ASSERT_NE(delay, nullptr);
    gesture(0.0);
    EXPECT_TRUE(PumpUntil([delayLink] { return delayLink->isVisible(); })) << "the input delay's linking window";
    EXPECT_FALSE(peqLink->isVisible());
    gesture(1.0);
    EXPECT_TRUE(PumpUntil([delayLink] { return !delayLink->isVisible(); }));

    linked->SetValueRaw(0.0, true);
    delay->ShowWindow(false);
    peq->ShowWindow(false);
}
} // namespace
