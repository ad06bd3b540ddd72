// The zoom's rules: what "--scale" accepts, what a start chooses (the command line, else the
// remembered choice, else the desktop's scale), and what the settings keep.
#include "app/UiZoom.h"
#include "gui/ViewHost.h"
#include "platform/SettingsRegistry.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace {
using qx::app::UiZoom;

TEST(UiZoomTest, ScaleTextsAreTheFiveStepsAsPercentagesOrFactors)
{
    // An empty zoom means the text must be refused. A bare number may be a factor or a percentage,
    // so "1.5" and "150" both give 150, while a percent sign rules out the factor reading and
    // "1.5%" fails. Nothing is rounded to a step: "99.9999" is refused although "1e2", exactly
    // 100, passes. "15O" ends in a letter O.
    const struct
    {
        const char* text;
        std::optional<int> zoom;
    } cases[] = {
        {"100", 100}, {"125", 125},  {"150", 150},  {"175", 175}, {"200", 200},    {"150%", 150},
        {"1", 100},   {"1.25", 125}, {"1.5", 150},  {"2", 200},   {"2.0", 200},    {"200.0", 200},
        {"130", {}},  {"1.3", {}},   {"250", {}},   {"300%", {}}, {"0", {}},       {"-150", {}},
        {"", {}},     {"%", {}},     {"abc", {}},   {"150 ", {}}, {"15O", {}},     {"1.5%", {}},
        {"nan", {}},  {"inf", {}},   {"150%%", {}}, {"1e2", 100}, {"99.9999", {}}, {"2.5", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UiZoom::Parse(c.text), c.zoom) << '"' << c.text << '"';
}

TEST(UiZoomTest, TheDesktopsScaleIsGdkScaleElseXftDpiAndGoesToTheNearestStep)
{
    EXPECT_EQ(UiZoom::DesktopScale("2", 96.0), 2.0) << "GDK_SCALE comes first";
    // 96 dpi counts as scale 1, so 144 / 96 = 1.5 and 120 / 96 = 1.25. Both quotients are exact in
    // binary, which lets the test compare doubles with ==.
    EXPECT_EQ(UiZoom::DesktopScale(nullptr, 144.0), 1.5);
    EXPECT_EQ(UiZoom::DesktopScale("0", 120.0), 1.25) << "a GDK_SCALE that is no scale is ignored";
    EXPECT_EQ(UiZoom::DesktopScale("x", std::nullopt), std::nullopt);
    EXPECT_EQ(UiZoom::DesktopScale(nullptr, std::nullopt), std::nullopt);

    // The factor times 100 goes to the closest of 100, 125, 150, 175 and 200: 1.1 is 10 from 100
    // but 15 from 125, so it gives 100, and 1.4 gives 150. Factors beyond either end take the end
    // step. No row lies midway between two steps, so ties are left open here.
    const struct
    {
        double factor;
        int step;
    } steps[] = {{0.5, 100}, {1.0, 100}, {1.1, 100}, {1.2, 125}, {1.4, 150},
                 {1.5, 150}, {1.8, 175}, {1.9, 200}, {3.0, 200}};
    for (const auto& s : steps)
        EXPECT_EQ(UiZoom::NearestStep(s.factor), s.step) << s.factor;
}

TEST(UiZoomTest, XftDpiIsReadFromTheResourceDatabase)
{
    EXPECT_EQ(UiZoom::XftDpiFrom("Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n"), 144.0);
    EXPECT_EQ(UiZoom::XftDpiFrom("Xft.dpi: 120\r\n"), 120.0);
    EXPECT_EQ(UiZoom::XftDpiFrom("Xft.dpi:\t96\nXft.dpi:\t192\n"), 192.0) << "the last entry holds";
    EXPECT_EQ(UiZoom::XftDpiFrom("Xft.dpi:\t0\n"), std::nullopt);
    EXPECT_EQ(UiZoom::XftDpiFrom("Xft.dpi:\tlarge\n"), std::nullopt);
    // The resource name has to match in full: neither a wildcard entry nor a longer name with the
    // same beginning counts.
    EXPECT_EQ(UiZoom::XftDpiFrom("*dpi:\t144\nXft.dpix:\t144\n"), std::nullopt);
    EXPECT_EQ(UiZoom::XftDpiFrom(""), std::nullopt);
}

// Gives each test a settings path in a fresh temporary folder, and puts back the process-wide
// state a start reads: the command line's zoom and GDK_SCALE.
class UiZoomStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = juce::File::createTempFile("qx-zoom");
        dir.createDirectory();
        file = dir.getChildFile("registry.xml").getFullPathName().toStdString();
        // The text is copied because a later setenv may invalidate the pointer getenv returned.
        if (const char* gdk = std::getenv("GDK_SCALE"))
            savedGdk = gdk;
    }
    void TearDown() override
    {
        // This zoom is static, shared by every UiZoom, so one left set would override the choice
        // in later tests.
        UiZoom::SetCommandLineZoom(std::nullopt);
        if (savedGdk)
            ::setenv("GDK_SCALE", savedGdk->c_str(), 1);
        else
            ::unsetenv("GDK_SCALE");
        dir.deleteRecursively();
    }
    juce::File dir;
    XString file;
    // Empty means GDK_SCALE was unset, which differs from set to an empty text; TearDown unsets it
    // again in that case.
    std::optional<std::string> savedGdk;
    const XString key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Brenvik\\Qorvex Editor\\Prefs";
};

TEST_F(UiZoomStartTest, TheCommandLineThenTheRememberedChoiceThenTheDesktop)
{
    SettingsRegistry settings(file);
    ::setenv("GDK_SCALE", "2", 1);
    UiZoom zoom(settings, key);
    EXPECT_EQ(zoom.Remembered(), 0);
    EXPECT_EQ(zoom.StartZoom(), 200) << "nothing chosen: the desktop's scale";

    zoom.Choose(125);
    EXPECT_EQ(zoom.Current(), 125);
    // A second registry opened on the same path sees only what has reached the file, so this fails
    // if Choose merely changed the first one in memory.
    EXPECT_EQ(SettingsRegistry(file).readNumber(key, "uiZoom", 0), 125) << "the choice is saved at once";
    {
        SettingsRegistry reread(file);
        EXPECT_EQ(UiZoom(reread, key).StartZoom(), 125) << "the next run starts at the choice";
    }

    UiZoom::SetCommandLineZoom(175);
    EXPECT_EQ(zoom.StartZoom(), 175) << "--scale holds for its run";
    EXPECT_EQ(SettingsRegistry(file).readNumber(key, "uiZoom", 0), 125) << "and is not remembered";
    UiZoom::SetCommandLineZoom(std::nullopt);

    zoom.Choose(130);
    EXPECT_EQ(zoom.Current(), 125) << "no such step";
    // Written straight into the settings, past the check in Choose that has just turned 130 away.
    // With 333 ignored, the start falls through to GDK_SCALE=2, hence 200.
    settings.writeNumber(key, "uiZoom", 333);
    EXPECT_EQ(zoom.Remembered(), 0) << "a remembered value that is no step is ignored";
    EXPECT_EQ(zoom.StartZoom(), 200);
    zoom.Choose(100);
}

TEST_F(UiZoomStartTest, AChoiceTheSettingsCannotKeepIsSaidOnTheStatusLine)
{
    // The settings' folder is an ordinary file, so the settings can never be written (also for root).
    const juce::File blocker = dir.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    SettingsRegistry settings(blocker.getChildFile("registry.xml").getFullPathName().toStdString());
    XList<XString> said;
    // The callback holds a reference to the local list, so it is taken off again before the list
    // goes out of scope.
    qx::gui::SetStatusLine([&](const XString& text) { said.push_back(text); });
    UiZoom zoom(settings, key);
    zoom.Choose(150);
    zoom.Choose(100);
    qx::gui::SetStatusLine(nullptr);
    EXPECT_EQ(zoom.Current(), 100) << "the zoom applies all the same";
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "Zoom 150% applies to this run only (the settings file could not be written)");
    EXPECT_EQ(said[1], "Zoom 100% applies to this run only (the settings file could not be written)");

    // A settings file that can be written says nothing.
    SettingsRegistry writable(file);
    UiZoom kept(writable, key);
    qx::gui::SetStatusLine([&](const XString& text) { said.push_back(text); });
    kept.Choose(125);
    kept.Choose(100);
    qx::gui::SetStatusLine(nullptr);
    // The list was not cleared, so the count staying at 2 shows that the two saved choices added
    // no message.
    EXPECT_EQ(said.size(), 2u);
}

/** Sets the X server's resource database (the root window's RESOURCE_MANAGER) for the test and
    puts the old one back afterwards. */
class XResources
{
public:
    explicit XResources(const char* text) : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        // Xlib took this string when the connection opened and owns it, so it is copied to outlast
        // the connection's own data. Null means the property did not exist, and the destructor
        // then deletes it instead of writing an empty one.
        if (const char* old = XResourceManagerString(display))
            saved = old;
        Set(text);
    }
    ~XResources()
    {
        if (display == nullptr)
            return;
        if (saved)
            Set(saved->c_str());
        else
            XDeleteProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER);
        XSync(display, False);
        XCloseDisplay(display);
    }
    bool Ok() const { return display != nullptr; }

private:
    // Needs an open display. The length passed leaves out the terminating zero, as the property
    // carries its own size.
    void Set(const char* text)
    {
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        // Waits until the server has handled the change, so that a client connecting afterwards
        // reads the new text.
        XSync(display, False);
    }
    Display* display;
    std::optional<std::string> saved;
};

TEST_F(UiZoomStartTest, WithoutAChoiceAStartFollowsTheXServersXftDpi)
{
    // Lives until the test body ends, so the old database returns even when the test is skipped.
    XResources resources("Xft.antialias:\t1\nXft.dpi:\t144\n");
    if (!resources.Ok())
        GTEST_SKIP() << "no X display";
    ::unsetenv("GDK_SCALE");
    EXPECT_EQ(UiZoom::ReadXftDpi(), 144.0);
    SettingsRegistry settings(file);
    // The settings file is new and GDK_SCALE, which would win, is unset, so only the dpi is left:
    // 144 / 96 = 1.5, step 150.
    EXPECT_EQ(UiZoom(settings, key).StartZoom(), 150);
}
} // namespace
