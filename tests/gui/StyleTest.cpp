// The QX1 style: window frame from the skin pieces, title text, title button sizes,
// registry and modifier rules.
#include "GuiTestSupport.h"

#include "gui/QX1Style.h"
#include "gui/XView.h"

TEST_F(GuiTest, StylesAreRegisteredByNameWithoutCaseAndOneIsCurrent)
{
    QX1Style qx1;
    XStyle plain;
    XStyleRegistry::RegisterStyle(&qx1, "Default");
    // Besides the registry's current style, this changes JUCE's default look and feel, as the
    // check on getDefaultLookAndFeel shows.
    XStyleRegistry::SetCurrentStyle(&plain);
    EXPECT_EQ(XStyleRegistry::FindStyle("DEFAULT"), &qx1);
    EXPECT_EQ(XStyleRegistry::FindStyle("other"), nullptr);
    EXPECT_EQ(XStyleRegistry::CurrentStyle(), &plain);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &plain);
    XStyleRegistry::SetCurrentStyle(&qx1);
    // A view without a style of its own answers with the current one; SetStyle then overrides that
    // for this view alone.
    XView view;
    EXPECT_EQ(view.Style(), &qx1);
    view.SetStyle(&plain);
    EXPECT_EQ(view.Style(), &plain);
    // The styles are locals, so the view and the registry let go of them before they are
    // destroyed.
    view.SetStyle(nullptr);
    XStyleRegistry::Clear();
}

TEST_F(GuiTest, TitleTextAddsPresetProgramAndConfigurationOutsideDialogs)
{
    EXPECT_EQ(QX1Style::ComposeTitle("Store Preset...", true), "Store Preset...");
    EXPECT_EQ(QX1Style::ComposeTitle("Crossover", false), "Crossover: U01 - ") << "no parameters: preset U01";
    // Presets 1 to 20 are U codes and the F codes start again at 1, so 21 gives F01 and 80 gives
    // F60 (80 - 20).
    EXPECT_EQ(QX1Style::PresetCode(20), "U20");
    EXPECT_EQ(QX1Style::PresetCode(21), "F01");
    EXPECT_EQ(QX1Style::PresetCode(80), "F60");
}

TEST_F(GuiTest, ModifierRulesDifferBetweenTheStyles)
{
    XStyle plain;
    QX1Style qx1;
    const juce::ModifierKeys none, alt(juce::ModifierKeys::altModifier), shift(juce::ModifierKeys::shiftModifier);
    // The fine rule is reversed between the styles: plain needs alt for it, while QX1 is fine with
    // no modifier and leaves it with alt.
    EXPECT_FALSE(plain.IsFineModifier(none));
    EXPECT_TRUE(plain.IsFineModifier(alt));
    EXPECT_TRUE(qx1.IsFineModifier(none));
    EXPECT_FALSE(qx1.IsFineModifier(alt));
    EXPECT_TRUE(plain.IsCaptureModifier(shift));
    EXPECT_FALSE(qx1.IsCaptureModifier(shift));
}

TEST_F(GuiTest, WindowFrameIsDrawnFromTheSkinPiecesWithTitleColours)
{
    UseGeneratedSystem(true);
    ASSERT_EQ(LoadGlobalColors(), X_OK);
    QX1Style style;
    EXPECT_EQ(style.TitleBarHeight(), 30);
    EXPECT_EQ(style.FrameBorderWidth(), 2);
    XImage* close = XImageManager::Get().GetImage("subwindow\\buttonTitleCloseActive.png");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(style.CloseBoxSize(), juce::Rectangle<int>(0, 0, close->Width(), close->Height()));

    const int w = 300, h = 120;
    // Both images start cleared and are drawn with the same arguments except the active flag, so a
    // pixel that differs comes from that flag.
    juce::Image active(juce::Image::RGB, w, h, true), inactive(juce::Image::RGB, w, h, true);
    {
        juce::Graphics g(active);
        style.DrawWindowFrame(g, w, h, "Crossover", true, true, w - 50);
    }
    {
        juce::Graphics g(inactive);
        style.DrawWindowFrame(g, w, h, "Crossover", false, true, w - 50);
    }
    XImage* mid = XImageManager::Get().GetImage("subwindow\\TitlebarMidActive.png");
    ASSERT_NE(mid, nullptr);
    // Away from the text, the bar shows the middle piece; the body the window colour.
    EXPECT_EQ(active.getPixelAt(w - 30, 1), mid->Image().getPixelAt(0, 1));
    // x is 270, right of the 250 passed as the last argument, so the title text does not disturb
    // the comparison.
    EXPECT_NE(active.getPixelAt(w - 30, 12), inactive.getPixelAt(w - 30, 12));
    EXPECT_EQ(active.getPixelAt(w / 2, h / 2), juce::Colour(64, 64, 65));
    // Some title text pixels are drawn in the active title colour's neighbourhood.
    int bright = 0;
    // Each comparison adds 0 or 1 over 110 by 22 pixels. Asking for just over 20 bright ones keeps
    // the check independent of the exact glyph shapes.
    for (int x = 10; x < 120; ++x)
        for (int y = 4; y < 26; ++y)
            bright += active.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_GT(bright, 20);

    EXPECT_EQ(style.TitleTextColor(true), juce::Colour(236, 236, 238));
    // Comes last because it empties the shared dictionary that the colour checks above rely on.
    XColorDictionary::Get().Clear();
    EXPECT_EQ(style.TitleTextColor(false), juce::Colours::black) << "missing keys give black";
}
