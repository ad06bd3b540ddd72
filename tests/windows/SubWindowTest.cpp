// Editor windows: their size from the background, the window parameter kept equal to the
// visibility, the close box, and the content built on the first showing only.
#include "WindowsWorld.h"

#include "gui/XImage.h"
#include "gui/XImageManager.h"
#include "gui/XPict.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "windows/EditorWindows.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"

namespace {
// The smallest concrete editor window: it adds no content and counts the calls to Build, so tests
// can tell when and how often the base class asks for content.
class CountingWindow : public SubWindow
{
public:
    CountingWindow() : SubWindow("Counting", "Configuration\\configbg.png") {}
    int builds = 0;

protected:
    void Build() override { ++builds; }
};

TEST(SubWindowTest, TakesTheBackgroundSizePlusTheFrame)
{
    ConfigWindow w;
    XImage* bg = XImageManager::Get().GetImage("Configuration\\configbg.png");
    ASSERT_NE(bg, nullptr);
    // The frame adds 6 pixels to the width, and 4 plus the title bar to the height. The size is
    // already right before the window is shown or has a parent.
    EXPECT_EQ(w.getWidth(), bg->Width() + 6);
    EXPECT_EQ(w.getHeight(), bg->Height() + w.TitleHeight() + 4);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.Title(), "Configuration");
}

TEST(SubWindowTest, EveryEditorWindowHasItsBackground)
{
    std::vector<std::unique_ptr<SubWindow>> all;
    all.push_back(std::make_unique<ConfigWindow>());
    all.push_back(std::make_unique<SystemOverviewWindow>());
    all.push_back(std::make_unique<InputPEQWindow>());
    all.push_back(std::make_unique<MasterGraphicEqWindow>());
    all.push_back(std::make_unique<InputDelayWindow>());
    all.push_back(std::make_unique<CrossOverWindow>());
    all.push_back(std::make_unique<ChannelEqWindow>());
    all.push_back(std::make_unique<ChannelDelayWindow>());
    all.push_back(std::make_unique<OutputLevelsWindow>());
    all.push_back(std::make_unique<FreqResponseWindow>());
    all.push_back(std::make_unique<FrontPanelWindow>());
    all.push_back(std::make_unique<PresetsWindow>());
    all.push_back(std::make_unique<ContactClosureWindow>());
    // One window for each of the link modes 0, 1 and 2.
    for (int mode = 0; mode < 3; ++mode)
        all.push_back(std::make_unique<InputParameterLinkWindow>(mode));
    for (auto& w : all)
    {
        // The background object can exist while its image failed to load, so the two are checked
        // apart; the test stops on a null one because the next line uses it.
        ASSERT_NE(w->Background(), nullptr);
        EXPECT_NE(w->Background()->ImageAt(0), nullptr) << w->Title();
    }
}

TEST(SubWindowTest, WindowParameterFollowsTheWindowAndTheWindowFollowsIt)
{
    HostWindow host;
    CountingWindow w;
    host.Root().addChildComponent(w);
    XParam* param = P("QX1\\WndConfig");
    // Cleared without notification and before the window is bound to it, so the test starts from a
    // known 0 in the shared tree.
    param->SetValueRaw(0, false);
    w.SetWindowParam(param);

    w.ShowWindow(true);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(param->GetValue(), 1.0);
    w.ShowWindow(false);
    EXPECT_EQ(param->GetValue(), 0.0);

    param->SetValueRaw(1, true); // e.g. a toolbar toggle's value arriving
    // The notified change reaches the window through the message loop, so the loop has to run
    // before the window can be seen to follow.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(w.isVisible());
    // Hiding also returns the parameter to 0 for the tests that come later.
    w.ShowWindow(false);
    host.Root().removeChildComponent(&w);
}

TEST(SubWindowTest, CloseBoxHidesAndClearsTheParameter)
{
    HostWindow host;
    CountingWindow w;
    host.Root().addChildComponent(w);
    XParam* param = P("QX1\\WndCrossover");
    w.SetWindowParam(param);
    w.ShowWindow(true);
    // The later check for 0 would prove nothing if showing had not first set the parameter to 1.
    ASSERT_EQ(param->GetValue(), 1.0);
    // The close request goes straight to the window's message handler, so no mouse click on the
    // box is needed.
    XMessage close(X_CLOSE_REQUESTED);
    w.MessageReceived(&close);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param->GetValue(), 0.0);
    host.Root().removeChildComponent(&w);
}

TEST(SubWindowTest, ContentIsBuiltOnTheFirstShowingOnly)
{
    HostWindow host;
    CountingWindow w;
    host.Root().addChildComponent(w);
    int hooks = 0;
    // The hook runs around the build: what it does before sees no content, what it does after
    // sees it all.
    SubWindow::SetFirstBuildHook([&](SubWindow& window, const std::function<void()>& build) {
        ++hooks;
        EXPECT_EQ(&window, &w);
        EXPECT_EQ(w.builds, 0);
        // Builds the content before it returns: the count is 0 just before this call and 1 just
        // after.
        build();
        EXPECT_EQ(w.builds, 1);
    });
    // Neither construction nor being added to a parent builds the content.
    EXPECT_EQ(w.builds, 0);
    w.ShowWindow(true);
    w.ShowWindow(false);
    w.ShowWindow(true);
    EXPECT_EQ(w.builds, 1);
    EXPECT_EQ(hooks, 1);
    EXPECT_TRUE(w.IsBuilt());

    // A hook that does not build leaves the window built all the same, once.
    CountingWindow other;
    host.Root().addChildComponent(other);
    // This also replaces the counting hook, whose checks name w and would fail for another window.
    SubWindow::SetFirstBuildHook([](SubWindow&, const std::function<void()>&) {});
    other.ShowWindow(true);
    EXPECT_EQ(other.builds, 1);
    // The hook is static and would otherwise stay in force for windows shown by later tests.
    SubWindow::SetFirstBuildHook(nullptr);
    other.ShowWindow(false);
    host.Root().removeChildComponent(&other);
    host.Root().removeChildComponent(&w);
}
} // namespace
