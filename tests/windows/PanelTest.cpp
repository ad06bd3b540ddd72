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
#include "gui/controls/XControl.h"

#include <functional>
#include <string>

namespace {
/** Parameter notifications to views are delivered on the GUI thread; let them through. */
void Settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); }

TEST(PanelTest, StripsAreBoundToTheirOwnOutput)
{
    // The panel takes the display as a pointer and is built here without one, since the strips do
    // not need it.
    QX1Panel panel(nullptr);
    EXPECT_EQ(panel.getWidth(), 1004);
    for (int k = 0; k < 6; ++k)
    {
        QX1Panel::Channel* strip = panel.OutputStrip(k);
        ASSERT_NE(strip, nullptr);
        // Strips stand edge to edge, 85 wide: k = 5 starts at 494 + 425 = 919 and ends at 1004,
        // the panel's full width.
        EXPECT_EQ(strip->getBounds(), juce::Rectangle<int>(494 + 85 * k, 3, 85, 142));
        const std::string n = std::to_string(k + 1);
        // Strip indexes count from 0 and parameter paths from 1, so strip 0 must hold the
        // parameters of Output1.
        EXPECT_EQ(strip->Fader()->Param(), P(("Output" + n + "\\outputGain").c_str()));
        EXPECT_EQ(strip->Mute()->Param(), P(("Output" + n + "\\outputMute").c_str()));
        EXPECT_EQ(strip->NameText()->Param(), P(("Output" + n + "\\label").c_str()));
        EXPECT_EQ(strip->Meter()->Param(), P(("Output" + n + "\\outputGuiMeter").c_str()));
        EXPECT_EQ(strip->Meter()->getBounds(), juce::Rectangle<int>(6, 27, 32, 84));
    }
    // Six strips have indexes 0 to 5; the first index past them gives null, not a strip.
    EXPECT_EQ(panel.OutputStrip(6), nullptr);
}

TEST(PanelTest, UsbLightFollowsTheConnection)
{
    HostWindow host;
    QX1Panel panel(nullptr);
    host.Root().addAndMakeVisible(panel);
    // The parameter tree is shared by the whole program, so the starting value is set here and not
    // taken from whatever ran before.
    Set("QX1\\usbActive", 0);
    Settle();
    EXPECT_FALSE(panel.UsbLight()->isVisible());
    Set("QX1\\usbActive", 1);
    Settle();
    EXPECT_TRUE(panel.UsbLight()->isVisible());
    Set("QX1\\usbActive", 0);
    Settle();
    EXPECT_FALSE(panel.UsbLight()->isVisible());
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
    // Puts the shared state back to 0, so a later test does not start from 2.
    Set("QX1_ZEBL\\MSState", 0);
    Settle();
    // Output meters count from 0 against names that count from 1, and input meter 1 belongs to
    // input B.
    EXPECT_EQ(panel.OutputMeter(0)->Param(), P("QX1_slave\\slaveMeterOut1"));
    EXPECT_EQ(panel.InputMeter(1)->Param(), P("QX1_slave\\slaveMeterInB"));
    host.Root().removeChildComponent(&panel);
}

TEST(PanelTest, DisplayPictureCopiesOnlyWhenTheUnitsPictureChanged)
{
    qx::UnitDisplayImage unit;
    DisplayPicture view(&unit);
    EXPECT_FALSE(view.Refresh()) << "nothing changed since construction";
    EXPECT_EQ(view.Picture().getPixelAt(0, 0), juce::Colour(45, 112, 165));
    // Row 3, first column 8: the top bit is the leftmost pixel, so 0x80 lights column 8 and leaves
    // 9 dark. getPixelAt takes x before y, hence (8, 3) below.
    unit.drawBits(3, 8, 0x80);
    EXPECT_TRUE(view.Refresh());
    EXPECT_EQ(view.Picture().getPixelAt(8, 3), juce::Colour(160, 220, 230));
    EXPECT_EQ(view.Picture().getPixelAt(9, 3), juce::Colour(45, 112, 165));
    // A refresh uses up the change it reports, so a second one with no drawing in between returns
    // false.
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
        // The inner block destroys the panel while the view still lives, so the check after it
        // sees what the panel's destructor leaves behind.
        QX1Panel panel(&view);
        EXPECT_EQ(view.getParentComponent(), &panel);
        EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(149, 50, 326, 76));
    }
    EXPECT_EQ(view.getParentComponent(), nullptr) << "the panel does not own the display";
}
TEST(PanelTest, DisplayPictureCopiesAndRepaintsOnlyTheRowsThatChanged)
{
    qx::UnitDisplayImage unit;
    DisplayPicture view(&unit);
    view.setBounds(0, 0, 326, 76);
    // Counters are read after the view is given its size and compared as differences, so setting
    // up does not count.
    const int rows = view.RowsCopied(), repaints = view.RepaintRequests();
    // 0xF0 lights columns 16 to 19 of row 5 only.
    unit.drawBits(5, 16, 0xF0);
    EXPECT_TRUE(view.Refresh());
    EXPECT_EQ(view.RowsCopied(), rows + 1) << "one row changed, one row copied";
    EXPECT_EQ(view.RepaintRequests(), repaints + 1);
    // The unit sends its whole display again and again: the same rows cost nothing.
    for (int row = 0; row < qx::UnitDisplayImage::kUnitRows; ++row)
        for (int column = 0; column < 192; column += 8)
            unit.drawBits(row, column, row == 5 && column == 16 ? 0xF0 : 0x00);
    // The loop wrote 24 bytes to each row, each equal to what was there, so a change is judged by
    // content and not by the act of writing.
    EXPECT_FALSE(view.Refresh());
    EXPECT_EQ(view.RowsCopied(), rows + 1);
    EXPECT_EQ(view.RepaintRequests(), repaints + 1);
    EXPECT_EQ(view.Picture().getPixelAt(16, 5), juce::Colour(160, 220, 230));
}

/** A window stand-in that counts how often it is painted. */
class Cover : public juce::Component
{
public:
    // The library skips painting what lies behind an opaque component, but must paint a
    // see-through one again whenever something behind it is repainted.
    explicit Cover(bool solid) { setOpaque(solid); }
    void paint(juce::Graphics& g) override
    {
        ++paints;
        // An opaque component has to fill its whole area; the see-through one draws nothing and is
        // still counted.
        if (isOpaque())
            g.fillAll(juce::Colours::grey);
    }
    int paints = 0;
};

// An editor window over the front panel is not painted for the meters and the display behind
// it; one that lets them show through is (which shows that the test paints at all).
TEST(PanelTest, AWindowOverTheDisplayAndMetersIsNotPaintedForTheirChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(qx::UnitDisplayImage&, DisplayPicture&)> change;
    };
    // Captured by reference and flipped on each call, so the meters go to -1 on the first pass and
    // back to -96 and -69 on the second. Setting the same levels twice would leave the second pass
    // nothing to repaint.
    int level = 0;
    const Case cases[] = {
        {"display",
         [](qx::UnitDisplayImage& unit, DisplayPicture& view) {
             // Inverts the eight pixels from column 40 of row 10, so each pass is a real change.
             // pixel takes the column first, drawBits the row.
             unit.drawBits(10, 40, uint8_t(unit.pixel(40, 10) == qx::UnitDisplayImage::kLit ? 0x00 : 0xFF));
             view.Refresh();
         }},
        {"meters",
         [&level](qx::UnitDisplayImage&, DisplayPicture&) {
             level = level == 0 ? 1 : 0;
             for (int k = 1; k <= 6; ++k)
                 Set(("Output" + std::to_string(k) + "\\outputGuiMeter").c_str(), level ? -1.0 : -96.0);
             Set("InputA\\inputMeter", level ? -1.0 : -69.0);
             XControl::RefreshPendingControls();
         }},
    };
    HostWindow host(1100, 300);
    // The view points to the unit and the panel holds the view, so they are declared in this order
    // and destroyed in reverse.
    qx::UnitDisplayImage unit;
    DisplayPicture view(&unit);
    QX1Panel panel(&view);
    host.Root().addAndMakeVisible(panel);
    auto* peer = host.Root().getPeer();
    ASSERT_NE(peer, nullptr);
    auto paintNow = [peer] {
        XControl::RefreshPendingControls(); // what the panel's controls had queued before
        // Ten rounds of 20 ms let repaints that arrive late, such as those from the window system,
        // be painted before the count is read.
        for (int i = 0; i < 10; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            peer->performAnyPendingRepaintsNow();
        }
    };
    for (const Case& c : cases)
        for (bool solid : {true, false})
        {
            SCOPED_TRACE(std::string(c.what) + (solid ? ", opaque window" : ", see-through window"));
            Cover cover(solid);
            cover.setBounds(panel.getBounds());
            // Added after the panel to the same parent, so it lies in front of it.
            host.Root().addAndMakeVisible(cover);
            paintNow();
            // Its first appearance has painted the cover already; only paints caused by the change
            // may count.
            cover.paints = 0;
            c.change(unit, view);
            paintNow();
            if (solid)
                EXPECT_EQ(cover.paints, 0);
            else
                EXPECT_GT(cover.paints, 0);
            // The cover lives for one pass only, so it leaves the window before the next one is
            // added.
            host.Root().removeChildComponent(&cover);
        }
    host.Root().removeChildComponent(&panel);
}
} // namespace
