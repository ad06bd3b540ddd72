// The front panel and the slave panel: strips bound to their outputs, the USB light and the
// "SLAVE" picture following their parameters, the display picture following the unit's.
#include "WindowsWorld.h"

#include "device/display/UnitDisplayImage.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "gui/controls/XText.h"
#include "windows/front/DisplayPicture.h"
#include "windows/front/QX1Panel.h"
#include "windows/front/QX1SlavePanel.h"
#include "windows/front/XQX1FrontPanelLEDMeter.h"

namespace {
/** Parameter notifications to views are delivered on the GUI thread; let them through. */
void Settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

TEST(PanelTest, StripsAreBoundToTheirOwnOutput)
{
    QX1Panel panel(nullptr);
    EXPECT_EQ(panel.getWidth(), 1004);
    // Strips count from 0 and the parameter paths from 1, hence the k + 1 below.
    for (int k = 0; k < 6; ++k)
    {
        QX1Panel::Channel* strip = panel.OutputStrip(k);
        ASSERT_NE(strip, nullptr);
        // The strips stand side by side, 85 wide: the last starts at 494 + 85 * 5 = 919 and ends
        // at 1004, the panel's right edge.
        EXPECT_EQ(strip->getBounds(), juce::Rectangle<int>(494 + 85 * k, 3, 85, 142));
        const std::string n = std::to_string(k + 1);
        EXPECT_EQ(strip->Fader()->Param(), P(("Output" + n + "\\outputGain").c_str()));
        EXPECT_EQ(strip->Mute()->Param(), P(("Output" + n + "\\outputMute").c_str()));
        EXPECT_EQ(strip->NameText()->Param(), P(("Output" + n + "\\label").c_str()));
        EXPECT_EQ(strip->Meter()->Param(), P(("Output" + n + "\\outputGuiMeter").c_str()));
        EXPECT_EQ(strip->Meter()->getBounds(), juce::Rectangle<int>(6, 27, 32, 84));
    }
    // An index past the last strip gives null, not a neighbouring strip.
    EXPECT_EQ(panel.OutputStrip(6), nullptr);
}

TEST(PanelTest, UsbLightFollowsTheConnection)
{
    HostWindow host;
    QX1Panel panel(nullptr);
    host.Root().addAndMakeVisible(panel);
    // Set explicitly, because the tree is shared and an earlier test may have left another value.
    Set("QX1\\usbActive", 0);
    Settle();
    EXPECT_FALSE(panel.UsbLight()->isVisible());
    Set("QX1\\usbActive", 1);
    Settle();
    EXPECT_TRUE(panel.UsbLight()->isVisible());
    Set("QX1\\usbActive", 0);
    Settle();
    EXPECT_FALSE(panel.UsbLight()->isVisible());
    // The host only shows the panel and does not own it; the panel lives on this test's stack.
    host.Root().removeChildComponent(&panel);
}

TEST(PanelTest, SlavePictureShowsOnlyInStateZero)
{
    HostWindow host;
    QX1SlavePanel panel;
    host.Root().addAndMakeVisible(panel);
    Set("QX1_ZEBL\\MSState", 0);
    Settle();
    EXPECT_TRUE(panel.SlaveText()->isVisible());
    Set("QX1_ZEBL\\MSState", 2);
    Settle();
    EXPECT_FALSE(panel.SlaveText()->isVisible());
    // Puts the shared state back to 0 after the change to 2.
    Set("QX1_ZEBL\\MSState", 0);
    Settle();
    // Meter indexes count from 0, so output 0 reads the parameter numbered 1 and input 1 the one
    // lettered B.
    EXPECT_EQ(panel.OutputMeter(0)->Param(), P("QX1_slave\\slaveMeterOut1"));
    EXPECT_EQ(panel.InputMeter(1)->Param(), P("QX1_slave\\slaveMeterInB"));
    host.Root().removeChildComponent(&panel);
}

TEST(PanelTest, DisplayPictureCopiesOnlyWhenTheUnitsPictureChanged)
{
    qx::UnitDisplayImage unit;
    DisplayPicture view(&unit);
    // Refresh returns whether it copied anything, so a second call with no drawing in between
    // gives false.
    EXPECT_FALSE(view.Refresh()) << "nothing changed since construction";
    EXPECT_EQ(view.Picture().getPixelAt(0, 0), juce::Colour(45, 112, 165));
    // The arguments are row 3, column 8 and a byte whose top bit is its leftmost pixel. 0x80 has
    // only that bit set, so (8, 3) lights and (9, 3) keeps the background.
    unit.drawBits(3, 8, 0x80);
    EXPECT_TRUE(view.Refresh());
    EXPECT_EQ(view.Picture().getPixelAt(8, 3), juce::Colour(160, 220, 230));
    EXPECT_EQ(view.Picture().getPixelAt(9, 3), juce::Colour(45, 112, 165));
    EXPECT_FALSE(view.Refresh());
    unit.clearUnitArea();
    EXPECT_TRUE(view.Refresh());
    EXPECT_EQ(view.Picture().getPixelAt(8, 3), juce::Colour(45, 112, 165));
}

TEST(PanelTest, PanelPlacesTheApplicationsDisplay)
{
    qx::UnitDisplayImage unit;
    DisplayPicture view(&unit);
    {
        QX1Panel panel(&view);
        EXPECT_EQ(view.getParentComponent(), &panel);
        EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(149, 50, 326, 76));
    }
    EXPECT_EQ(view.getParentComponent(), nullptr) << "the panel does not own the display";
}
} // namespace
