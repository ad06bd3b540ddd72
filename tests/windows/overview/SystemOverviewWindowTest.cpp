// The system overview as a user meets it, with real mouse and key events: a click on a block
// opens the block's window on its channel; blocks copied and pasted through the context menu
// and through Ctrl+C / Ctrl+V on the focused block; an empty clipboard and the locks refuse a
// paste and say so in the status line; the summaries follow the routing.
#include "../WindowsWorld.h"

#include "gui/DesktopTestSupport.h"
#include "gui/XPict.h"
#include "gui/controls/XText.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/clipboard/CopyPasteCmd.h"
#include "params/linking/Configuration.h"
#include "params/tables/ParamIds.h"
#include "params/tables/ParamTablesHost.h"
#include "windows/graph/XEQView.h"
#include "windows/inputgeq/GraphicEqIds.h"
#include "windows/inputgeq/MasterGraphicEqWindow.h"
#include "windows/inputpeq/InputPEQIds.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/ChannelPanel.h"
#include "windows/outputeq/OutputEqIds.h"
#include "windows/overview/OverviewBlock.h"
#include "windows/overview/OverviewIds.h"
#include "windows/overview/OverviewParams.h"
#include "windows/overview/SingleOutputRoutingPanel.h"
#include "windows/overview/SysOvvChEqPanel.h"
#include "windows/overview/SysOvvChanDelayPanel.h"
#include "windows/overview/SysOvvOutputPanel.h"
#include "windows/overview/SystemOverviewWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace {
using qx::BandField;
using qx::OutputBandId;
using qx::test::RunFor;
using qx::test::RunUntil;
using qx::test::SendKey;
using qx::test::SendMouse;

// Sends mouse and key events to a SystemOverviewWindow and judges the result by the parameter
// tables, the clipboard slots, the status text and the views. The fixture builds the overview
// together with three editor windows that a click can open, and places them in one host window.
// The test bodies change parameters, act through LeftClick, ChooseFromMenu or CtrlKey, and let the
// message loop run before they look. Parameter tables, clipboard and tables host are global and
// outlive a case, so SetUp puts them in a known state and TearDown removes locks and the
// registered host. Channels count from 0 in the code but from 1 in clipboard entries and status
// texts.
XParam* Out(int n, int32_t id) { return GetOutputChannel(n)->FindParam(id); }

/** The EQ values of output n (0..5): every parameter of its EQ region. */
std::vector<double> EqValues(int n)
{
    // The filter takes its mask from the clipboard's own block table, so a parameter counts as EQ
    // when its flags share a bit with that mask. Values keep the order of the entries, which lets
    // two outputs be compared element by element.
    std::vector<double> values;
    for (const ParamRec& e : GetOutputChannel(n)->GetEntries())
        if ((e.param->GetFlags() & qx::FindClipboardBlock(qx::kSlotOutputEq)->mask) != 0)
            values.push_back(e.param->GetValue());
    return values;
}

/** Every value of output n. */
std::vector<double> AllValues(int n)
{
    // Taken before and after an action, two of these snapshots show whether anything on the output
    // changed, including parameters outside the EQ.
    std::vector<double> values;
    for (const ParamRec& e : GetOutputChannel(n)->GetEntries())
        values.push_back(e.param->GetValue());
    return values;
}

XString StatusText() { return P("QX1\\Status")->GetValueText(); }

/** Answers the preset list as a unit whose current preset is locked (or not). */
class PresetListHost : public qx::IParamTablesHost
{
public:
    // Read at the moment of the query, so a case can copy first and lock the preset afterwards.
    bool locked = false;
    // The index is ignored: whichever preset is asked for gets the same answer, so the lock holds
    // no matter which one is current.
    bool GetPresetEntry(int32_t, XString& name, int32_t& flags) override
    {
        name = "Locked";
        flags = locked ? 4 : 0;
        return true;
    }
};

class SystemOverviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clipboard is global. A slot filled by an earlier case would make the empty-slot
        // paste succeed.
        qx::ClipboardClear();
        for (int n = 0; n < 6; ++n)
            GetOutputChannel(n)->ResetParams(4);
        for (int c = 0; c < 2; ++c)
            GetInputChannel(c)->ResetParams(4);
        // The compare-mode case sets usbActive to 1, and a paste would then be refused in cases
        // that expect it to work.
        Set("QX1\\usbActive", 0);
        // Several cases check that an edit stays on one channel, so linking is off before a case
        // writes its values.
        Set("QX1\\enableChannelLinking", 0);
        host = std::make_unique<HostWindow>(1100, 900);
        // The windows a click opens, each shown by its window-state parameter.
        struct Target
        {
            SubWindow* window;
            int32_t id;
        };
        // The plain pointers are kept for the test bodies; ownership goes to the owned list in the
        // loop below.
        outputEq = new ChannelEqWindow();
        inputPeq = new InputPEQWindow();
        inputGeq = new MasterGraphicEqWindow();
        for (Target t : {Target{outputEq, qx::AppId::WndChanEQ}, Target{inputPeq, qx::AppId::WndMasterEQ},
                         Target{inputGeq, qx::AppId::WndGraphicEQ}})
        {
            // addChildComponent leaves the window hidden and does not take ownership, so a window
            // that is visible later was opened by the click.
            host->Root().addChildComponent(t.window);
            // Ties the window to its state parameter. BlockClick later uses WindowParam() to tell
            // which of the three windows should have opened.
            t.window->SetWindowParam(qx::FindAppParam(t.id));
            // The lowest row of blocks starts at 57 + 52 * 5 = 317, so a window opened at 420 lies
            // below the grid and a second block can still be clicked while it is open.
            t.window->setTopLeftPosition(0, 420);
            owned.emplace_back(t.window);
        }
        window = std::make_unique<SystemOverviewWindow>();
        host->Root().addChildComponent(*window);
        window->setTopLeftPosition(0, 0);
        window->ShowWindow(true);
        // Mouse positions are worked out from the laid-out window, so nothing is sent before it is
        // really on screen.
        RunUntil([&] { return window->isShowing(); });
        RunFor(30);
    }
    void TearDown() override
    {
        // LockedPaste registers a local object of its test body, which is already destroyed when
        // TearDown runs. The pointer has to go before the calls below, which might ask the host
        // something.
        qx::SetParamTablesHost(nullptr);
        // No lock outlives its case: later tests use these outputs' controls.
        for (int n = 0; n < 6; ++n)
            for (const ParamRec& e : GetOutputChannel(n)->GetEntries())
                if ((e.param->GetFlags() & qx::kFrontPanelLockedFlag) != 0)
                    e.param->SetFlags(e.param->GetFlags() & ~qx::kFrontPanelLockedFlag);
        Set("QX1\\usbActive", 0);
        // The state parameters outlive the windows, so they return to 0 while the windows still
        // exist; otherwise the next case could find its window marked open before the click.
        for (int32_t id : {qx::AppId::WndChanEQ, qx::AppId::WndMasterEQ, qx::AppId::WndGraphicEQ})
            qx::FindAppParam(id)->SetValueRaw(0, false);
        // This detaches the children without deleting them. They are then destroyed by their real
        // owners, and the host, as their parent, goes last.
        host->Root().removeAllChildren();
        window.reset();
        owned.clear();
        host.reset();
        qx::ClipboardClear();
    }
    juce::Component& Top() { return *window->getTopLevelComponent(); }
    // Events enter at the top-level component, so the centre is converted from the block's own
    // coordinates to those of that component.
    juce::Point<float> Centre(juce::Component& c)
    {
        return Top().getLocalPoint(&c, c.getLocalBounds().getCentre()).toFloat();
    }
    // The second event carries no button, which ends the click. The short run afterwards lets
    // messages posted by the click be handled.
    void LeftClick(juce::Component& c)
    {
        SendMouse(Top(), Centre(c), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        SendMouse(Top(), Centre(c));
        RunFor(30);
    }
    /** Right-clicks the block and picks item index (0 copy, 1 paste) from its menu with the
        keyboard; false when no menu opened. */
    bool ChooseFromMenu(OverviewBlock& block, int index)
    {
        SendMouse(Top(), Centre(block), juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
        SendMouse(Top(), Centre(block));
        juce::Component* menu = nullptr;
        // The menu opens some time after the click, so the condition both waits for a modal
        // component and stores it in menu.
        if (!RunUntil([&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; }))
            return false;
        // A key press may close and delete the menu, so the pointer clears itself and is checked
        // before each further key.
        juce::Component::SafePointer<juce::Component> safe(menu);
        // Nothing is highlighted at first, so reaching an item takes index + 1 presses: one for
        // copy (0), two for paste (1).
        for (int i = 0; i <= index && safe != nullptr; ++i)
            safe->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        if (safe != nullptr)
            safe->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        // A menu still open would catch the events that follow, so the result is true only once no
        // modal component is left.
        const bool closed = RunUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        RunFor(30);
        return closed;
    }
    /** Focuses the block with a click and presses Ctrl + key. */
    void CtrlKey(OverviewBlock& block, char key)
    {
        // The focus is taken directly, without a mouse event, so the block's window does not open
        // as a side effect.
        block.grabKeyboardFocus();
        // A failed ASSERT leaves only this helper; the calling test body goes on and fails at its
        // own checks.
        ASSERT_TRUE(block.hasKeyboardFocus(false));
        // The key goes to the top-level component and not to the block, so the case also covers
        // the way from the window to the focused component.
        SendKey(Top(), juce::KeyPress(key, juce::ModifierKeys::ctrlModifier, 0));
        RunFor(20);
    }
    OverviewBlock& OutputEqBlock(int n) { return *window->OutputBlock(2, n); }

    // Declared before window and owned, so it is destroyed after them even when TearDown has not
    // emptied the members.
    std::unique_ptr<HostWindow> host;
    std::unique_ptr<SystemOverviewWindow> window;
    std::vector<std::unique_ptr<SubWindow>> owned;
    // These three point into owned and are valid until TearDown clears it.
    ChannelEqWindow* outputEq = nullptr;
    InputPEQWindow* inputPeq = nullptr;
    MasterGraphicEqWindow* inputGeq = nullptr;
};

TEST_F(SystemOverviewTest, GridHoldsEveryBlockInItsColumnAndRow)
{
    for (int column = 0; column < 4; ++column)
        for (int c = 0; c < 2; ++c)
        {
            OverviewBlock* b = window->InputBlock(column, c);
            ASSERT_NE(b, nullptr);
            // Rows are 52 pixels apart from y = 57. Input blocks use the first four entries of
            // kColumnX and output blocks the next six, so output column 2, row 3 sits at
            // kColumnX[6], 57 + 156 = 213.
            EXPECT_EQ(b->getPosition(), juce::Point<int>(SystemOverviewWindow::kColumnX[column], 57 + 52 * c));
            EXPECT_TRUE(b->isShowing());
        }
    for (int column = 0; column < 6; ++column)
        for (int n = 0; n < 6; ++n)
        {
            OverviewBlock* b = window->OutputBlock(column, n);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->getPosition(), juce::Point<int>(SystemOverviewWindow::kColumnX[4 + column], 57 + 52 * n));
            // A rectangle's bottom right corner lies just outside it, so one pixel is taken off
            // each way to check the last pixel that belongs to the block.
            EXPECT_TRUE(window->getLocalBounds().contains(
                window->getLocalPoint(b, b->getLocalBounds().getBottomRight() - juce::Point<int>(1, 1))));
        }
    EXPECT_EQ(qx::FindAppParam(qx::AppId::WndOverview)->GetValue(), 0.0); // no parameter bound in this test
}

// One click and its expected effect: input selects between the input and output grids, windowId is
// the state parameter that must become 1, and the selector pair names the parameter that holds the
// opened window's current channel.
struct OpenCase
{
    const char* name;
    bool input;
    int column;
    int channel;
    int32_t windowId;
    const char* selectorGroup;
    int32_t selectorId;
};

class BlockClick : public SystemOverviewTest, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(BlockClick, OpensTheBlocksWindowOnItsChannel)
{
    const OpenCase& c = GetParam();
    XParam* selector = FindGroup(c.selectorGroup)->FindParam(c.selectorId);
    // Starts on channel 0. The cases below click channels 3, 5, 1 and 1, so a click that fails to
    // select a channel cannot pass.
    selector->SetValueRaw(0, true);
    OverviewBlock* block = c.input ? window->InputBlock(c.column, c.channel) : window->OutputBlock(c.column, c.channel);
    ASSERT_NE(block, nullptr);
    LeftClick(*block);
    XParam* shown = qx::FindAppParam(c.windowId);
    EXPECT_TRUE(RunUntil([&] { return shown->GetValue() == 1.0; }));
    EXPECT_EQ(selector->GetValue(), c.channel);
    // The condition reads as "if this window belongs to the parameter, it is visible"; the other
    // two windows pass without being checked.
    for (auto& w : owned)
        EXPECT_TRUE(w->WindowParam() != shown || w->isVisible()) << w->Title();
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockClick,
                         ::testing::Values(OpenCase{"OutputEq4", false, 2, 3, qx::AppId::WndChanEQ, "ChannelEqWindow",
                                                    qx::OutputEqId::CurActiveChannel},
                                           OpenCase{"OutputEq6", false, 2, 5, qx::AppId::WndChanEQ, "ChannelEqWindow",
                                                    qx::OutputEqId::CurActiveChannel},
                                           OpenCase{"InputPeqB", true, 1, 1, qx::AppId::WndMasterEQ, "InputPEQWindow",
                                                    qx::InputPEQId::CurActiveChannel},
                                           OpenCase{"InputGeqB", true, 2, 1, qx::AppId::WndGraphicEQ, "GraphicEqWindow",
                                                    qx::GraphicEqId::CurActiveChannel}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemOverviewTest, ClickOnOutputEqBlockShowsThatOutputInTheOpenWindow)
{
    LeftClick(OutputEqBlock(3));
    ASSERT_TRUE(RunUntil([&] { return outputEq->isVisible(); }));
    // The channel panel may not exist yet when the window appears, so the wait tests for null
    // before it asks for visibility.
    ASSERT_TRUE(RunUntil([&] { return outputEq->Channel(3) != nullptr && outputEq->Channel(3)->isVisible(); }));
    for (int n : {0, 1, 2, 4, 5})
        EXPECT_FALSE(outputEq->Channel(n)->isVisible()) << n;
    // Already open: another block only selects its output there.
    LeftClick(OutputEqBlock(1));
    EXPECT_TRUE(RunUntil([&] { return outputEq->Channel(1)->isVisible(); }));
    EXPECT_TRUE(outputEq->isVisible());
}

TEST_F(SystemOverviewTest, OutputEqPastedFromOutput1ChangesOnlyOutput3)
{
    XParam* gain = Out(0, OutputBandId(BandField::Gain, 2));
    gain->SetValueRaw(7.5, false);
    Out(0, OutputBandId(BandField::Freq, 4))->SetValueRaw(2500, false);
    Out(0, OutputBandId(BandField::Q, 1))->SetValueRaw(3, false);
    Out(0, qx::OutputId::ChEQBypass)->SetValueRaw(1, false);
    Out(0, qx::OutputId::hipassFreq)->SetValueRaw(400, false); // not part of the EQ
    Out(0, qx::OutputId::outputGain)->SetValueRaw(-6, false);  // nor this
    std::vector<std::vector<double>> before;
    // Taken after the edits to output 1, so the source itself is also checked for staying as it
    // was after the copy.
    for (int n = 0; n < 6; ++n)
        before.push_back(AllValues(n));

    ASSERT_TRUE(ChooseFromMenu(OutputEqBlock(0), 0));
    // The slot holds the source channel counted from 1, so output index 0 gives 1; zero-based
    // input 1 gives 2 in the delay case below.
    EXPECT_EQ(qx::ClipboardEntry(qx::kSlotOutputEq), 1);
    ASSERT_TRUE(ChooseFromMenu(OutputEqBlock(2), 1));

    EXPECT_EQ(EqValues(2), EqValues(0));
    // Comparing the two lists would also succeed if both were empty or both held defaults. One
    // known number rules that out.
    EXPECT_EQ(Out(2, OutputBandId(BandField::Gain, 2))->GetValue(), 7.5);
    EXPECT_NE(Out(2, qx::OutputId::hipassFreq)->GetValue(), 400.0);
    EXPECT_NE(Out(2, qx::OutputId::outputGain)->GetValue(), -6.0);
    for (int n : {0, 1, 3, 4, 5})
        EXPECT_EQ(AllValues(n), before[size_t(n)]) << "output " << n + 1;
    EXPECT_NE(juce::String(StatusText()).indexOf("Paste Output EQ block - Output 1 to Output 3"), -1) << StatusText();
}

TEST_F(SystemOverviewTest, CtrlCAndCtrlVOnTheFocusedBlock)
{
    GetInputChannel(1)->FindParam(qx::InputId::delayTime)->SetValueRaw(12.5, false);
    OverviewBlock& fromB = *window->InputBlock(3, 1);
    OverviewBlock& toA = *window->InputBlock(3, 0);
    CtrlKey(fromB, 'c');
    // The input delay has its own slot, and the entry 2 stands for input index 1, Input B.
    EXPECT_EQ(qx::ClipboardEntry(qx::kSlotInputDelay), 2);
    EXPECT_NE(juce::String(StatusText()).indexOf("Copy Input Delay block - Input B"), -1) << StatusText();
    CtrlKey(toA, 'v');
    EXPECT_EQ(GetInputChannel(0)->FindParam(qx::InputId::delayTime)->GetValue(), 12.5);
    // The key reached the block through the window, not only the method.
    EXPECT_TRUE(toA.hasKeyboardFocus(false));
}

TEST_F(SystemOverviewTest, PasteWithAnEmptySlotChangesNothingAndSaysSo)
{
    const auto before = AllValues(2);
    CtrlKey(OutputEqBlock(2), 'v');
    EXPECT_EQ(AllValues(2), before);
    EXPECT_NE(juce::String(StatusText()).indexOf("Paste Output EQ block - nothing has been copied"), -1)
        << StatusText();
    // Another block copied: this slot is still empty.
    CtrlKey(*window->OutputBlock(1, 0), 'c');
    // Slots are kept per kind of block: copying from output column 1 fills a different slot, so
    // the EQ paste must still be refused.
    CtrlKey(OutputEqBlock(2), 'v');
    EXPECT_EQ(AllValues(2), before);
    EXPECT_NE(juce::String(StatusText()).indexOf("nothing has been copied"), -1) << StatusText();
}

// The lock function runs between copy and paste, and reason is the part of the status text that
// must then appear.
struct LockCase
{
    const char* name;
    std::function<void(PresetListHost&)> lock;
    const char* reason;
};

class LockedPaste : public SystemOverviewTest, public ::testing::WithParamInterface<LockCase>
{
};

TEST_P(LockedPaste, IsRefusedWholeAndSaysWhy)
{
    PresetListHost presets;
    qx::SetParamTablesHost(&presets);
    // Gives the source gains of 1 to 5, so a paste that slipped through would show up as a change
    // on output 3.
    for (int k = 1; k <= 5; ++k)
        Out(0, OutputBandId(BandField::Gain, k))->SetValueRaw(k, false);
    CtrlKey(OutputEqBlock(0), 'c');
    const auto before = AllValues(2);
    // Locks after the copy, so the slot is filled and the refusal can only come from the lock, not
    // from an empty clipboard.
    GetParam().lock(presets);
    CtrlKey(OutputEqBlock(2), 'v');
    EXPECT_EQ(AllValues(2), before);
    EXPECT_NE(juce::String(StatusText()).indexOf(GetParam().reason), -1) << StatusText();
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockedPaste,
    ::testing::Values(LockCase{"PresetLocked", [](PresetListHost& h) { h.locked = true; },
                               "the current preset is locked"},
                      LockCase{"CompareMode",
                               [](PresetListHost&) {
                                   // Both settings are needed for this case; TearDown returns
                                   // usbActive to 0.
                                   Set("QX1\\usbActive", 1);
                                   Set("global\\ListenMode", 0);
                               },
                               "editing is locked while the compare settings are shown"},
                      // Locked on the unit's front panel: one parameter of the target block is enough.
                      LockCase{"RegionLocked",
                               [](PresetListHost&) {
                                   // Belongs to output index 2, the paste target. The one locked
                                   // parameter must stop the whole block, which is why the test
                                   // compares every value of the output.
                                   XParam* p = Out(2, OutputBandId(BandField::Freq, 3));
                                   // The lock bit is added to the existing flags, because the same
                                   // flags also say which clipboard block the parameter belongs
                                   // to.
                                   p->SetFlags(p->GetFlags() | qx::kFrontPanelLockedFlag);
                               },
                               "the block is locked"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemOverviewTest, RegionLockOfAnotherBlockDoesNotRefuse)
{
    // The locked delay is on the target output but outside the EQ block, so the EQ paste must
    // still go through.
    XParam* delay = Out(2, qx::OutputId::delayTime);
    delay->SetFlags(delay->GetFlags() | qx::kFrontPanelLockedFlag);
    Out(0, OutputBandId(BandField::Gain, 1))->SetValueRaw(4, false);
    CtrlKey(OutputEqBlock(0), 'c');
    CtrlKey(OutputEqBlock(2), 'v');
    EXPECT_EQ(Out(2, OutputBandId(BandField::Gain, 1))->GetValue(), 4.0);
}

TEST_F(SystemOverviewTest, RoutingAndResponseBlocksFollowTheSource)
{
    auto* routing = dynamic_cast<SingleOutputRoutingPanel*>(window->OutputBlock(0, 2));
    auto* response = dynamic_cast<SysOvvOutputPanel*>(window->OutputBlock(5, 2));
    ASSERT_TRUE(routing != nullptr && response != nullptr);
    XParam* source = Out(2, qx::OutputId::source);
    // The graph lists the bands of input A from index 0 and those of input B from kInputBands, so
    // a and b are the first band of each input.
    const int a = 0, b = SysOvvOutputPanel::kInputBands;
    struct RouteCase
    {
        double value;
        int picture;
        bool fromA, fromB;
    };
    // Source 1 routes B alone, 2 routes both and 0 routes A alone. The order makes both inputs
    // change between connected and disconnected along the way.
    for (const RouteCase& r : {RouteCase{1, 1, false, true}, RouteCase{2, 2, true, true}, RouteCase{0, 0, true, false}})
    {
        source->SetValueRaw(r.value, true);
        RunFor(20);
        EXPECT_TRUE(routing->RoutePicture()->isVisible());
        EXPECT_EQ(routing->RoutePicture()->ImageIndex(), r.picture) << r.value;
        XEQView& g = *response->Graph();
        // Compares parameter pointers, not values: a routed input's band is bound to that input's
        // own gain parameter, and an unrouted one must be bound to something else.
        EXPECT_EQ(g.BandParam(XEQView::kGain, a) == GetInputChannel(0)->FindParam(qx::InputBandId(BandField::Gain, 0)),
                  r.fromA)
            << r.value;
        EXPECT_EQ(g.BandParam(XEQView::kGain, b) == GetInputChannel(1)->FindParam(qx::InputBandId(BandField::Gain, 0)),
                  r.fromB)
            << r.value;
    }
}

TEST_F(SystemOverviewTest, ResponseBlockDropsTheBandsOfABypassedSection)
{
    XEQView& g = *dynamic_cast<SysOvvOutputPanel*>(window->OutputBlock(5, 2))->Graph();
    XParam* off = window->Params()->Param(qx::OverviewId::BandOff);
    // With source 0 only input A feeds the output, which is why the two input sections below are
    // taken from input index 0.
    Out(2, qx::OutputId::source)->SetValueRaw(0, true);
    // The output's own EQ takes the last five bands of the graph. This is the first of them,
    // matching output band 1, since output bands count from 1 and input bands from 0.
    const int eqBand = SysOvvOutputPanel::kBands - 5;
    // While section is bypassed, the graph's band must be switched by the shared off parameter;
    // afterwards it must be bound to own again, the band's individual switch.
    struct SectionCase
    {
        XParam* section;
        int band;
        XParam* own;
    };
    for (const SectionCase& c :
         {SectionCase{Out(2, qx::OutputId::ChEQBypass), eqBand, Out(2, OutputBandId(BandField::Bypass, 1))},
          SectionCase{GetInputChannel(0)->FindParam(qx::InputId::PEQAllBypass), 3,
                      GetInputChannel(0)->FindParam(qx::InputBandId(BandField::Bypass, 3))},
          SectionCase{GetInputChannel(0)->FindParam(qx::InputId::GEQAllBypass), 10,
                      GetInputChannel(0)->FindParam(qx::InputGeqSwitchId(0))}})
    {
        // Goes through both states, since a graph that bound the off parameter once and never
        // restored it would pass the first check alone.
        c.section->SetValueRaw(1, true);
        RunFor(20);
        EXPECT_EQ(g.BandParam(XEQView::kOn, c.band), off) << c.section->GetPath();
        c.section->SetValueRaw(0, true);
        RunFor(20);
        EXPECT_EQ(g.BandParam(XEQView::kOn, c.band), c.own) << c.section->GetPath();
    }
}

TEST_F(SystemOverviewTest, OutputEqGraphFollowsTheBandsAndTheOutputsColour)
{
    XEQView& graph = *dynamic_cast<SysOvvChEqPanel*>(window->OutputBlock(2, 1))->Graph();
    // Measured before the band is changed, as the reference for a flat response.
    const int flatY = graph.CurveY(graph.getWidth() / 2);
    Out(1, OutputBandId(BandField::Freq, 3))->SetValueRaw(1000, true);
    Out(1, OutputBandId(BandField::Gain, 3))->SetValueRaw(12, true);
    Out(1, OutputBandId(BandField::Bypass, 3))->SetValueRaw(0, true);
    RunFor(30);
    // Brings the curve up to date explicitly, so the heights read below do not depend on a repaint
    // having happened.
    graph.UpdateCurves();
    // Pixel y grows downwards, so the highest point of the curve has the smallest y, and a boost
    // gives a value below flatY.
    int highest = flatY;
    for (int x = 0; x < graph.getWidth(); ++x)
        highest = std::min(highest, graph.CurveY(x));
    EXPECT_LT(highest, flatY - 5); // the boost shows as a hump above the 0 dB line
    // The parameter name counts from 1, so ColorChan2 belongs to output index 1, whose graph is
    // examined here.
    Set("preset\\ColorChan2", 4);
    EXPECT_TRUE(RunUntil([&] { return graph.Look().curveColor == ChannelEqWindow::OutputColour(4); }));
}
} // namespace

namespace {
TEST_F(SystemOverviewTest, OutputDelayBlockShowsTheWholeDelay)
{
    auto* block = dynamic_cast<SysOvvChanDelayPanel*>(window->OutputBlock(3, 1));
    ASSERT_NE(block, nullptr);
    XText& text = *block->DelayText();
    XParam* delay = Out(1, qx::OutputId::delayTime);
    // The widest texts the delay has, at both ends of its range and in between.
    for (const double ms : {300.0, -200.0, 680.0, -88.88, 0.0})
    {
        delay->SetValueRaw(ms, true);
        RunFor(20);
        // Controls may put off their redraw after a value change; without this the text read next
        // could be that of the previous delay.
        XControl::RefreshPendingControls();
        const juce::String shown(text.Text());
        ASSERT_TRUE(shown.endsWith(" ms")) << shown;
        // The text draws inside its frame less two pixels each side, and the frame within the
        // block's well (its picture's dark area, 5 pixels in from every edge).
        const float width = text.EffectiveFont().getStringWidthFloat(shown);
        // Measures with the font the control really draws with, so a text that is shrunk to fit is
        // judged at its final size.
        EXPECT_LE(width, float(text.getWidth() - 4)) << shown << " is cut";
        EXPECT_GE(text.getX(), 5);
        EXPECT_LE(text.getRight(), block->getWidth() - 5) << shown;
        EXPECT_FALSE(text.getBounds().intersects(block->Speaker()->getBounds())) << "the text covers the speaker";
    }
    delay->SetValueRaw(0.0, true);
}
} // namespace
