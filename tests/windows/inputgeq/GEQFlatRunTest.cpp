// "EQ Flat" of the input graphic EQ window against the simulated unit: the 31 zeroed gains
// reach the unit in band order with the pacing (85 ms a band), for one input or for both when
// linked, while the editor keeps running its loop; a link lost midway ends the run with the
// ready flag given back and every gain flat in the editor, sent once the unit is back.
#include "frontpanel/FlagWindowsFixture.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "device/dispatch/WireIds.h"
#include "gui/controls/XButton.h"
#include "gui/dialogs/XDialog.h"
#include "params/history/EditRecorder.h"
#include "params/history/EditedState.h"
#include "params/tables/ParamIds.h"
#include "runtime/commands/XUndoHistory.h"
#include "windows/inputgeq/GEQFlatRun.h"
#include "windows/inputgeq/MasterGraphicEqWindow.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kBands = 31;

XParam* Gain(int input, int m) { return GetInputChannel(input)->FindParam(qx::InputGeqGainId(m)); }
// The same gain as the unit addresses it. Reading it there shows what really arrived, whatever
// value the editor holds for its own parameter.
int32_t Wire(int input, int m) { return GEQFlatRun::WireId(input, qx::InputGeqGainId(m)); }

/** Counts its paints; repainted by its own timer, as the meters are. */
struct PaintCounter : juce::Component, juce::Timer
{
    // At 20 ms the timer asks for about fifty paints a second. Timer and painting both depend on
    // the message loop, so a loop that is blocked stops the count.
    PaintCounter() { startTimer(20); }
    void paint(juce::Graphics&) override { ++paints; }
    void timerCallback() override { repaint(); }
    int paints = 0;
};

class GEQFlatRunTest : public fptest::FlagWindowsFixture
{
protected:
    void SetUp() override
    {
        FlagWindowsFixture::SetUp();
        // The unit's preset brings its configuration and linking: given back afterwards.
        for (const char* path : kKept)
            kept.push_back(P(path)->GetValue());
        for (int c = 0; c < 2; ++c)
            GetInputChannel(c)->ResetParams(4);
        // No user is there to answer, so a dialog that comes up during a test is given OK at once.
        XDialog::SetAnswerHook([](XDialog&) { return X_DIALOG_OK; });
    }
    // The window and the counter leave the host before they are destroyed, since the host does not
    // own them. The linking is switched off for the test that turned it on, and the kept values go
    // back last, after the base has finished.
    void TearDown() override
    {
        XDialog::SetAnswerHook(nullptr);
        if (counter)
            host->Root().removeChildComponent(counter.get());
        counter.reset();
        if (window)
            host->Root().removeChildComponent(window.get());
        window.reset();
        Set("QX1\\inputChansLinked", 0);
        FlagWindowsFixture::TearDown();
        // Runs over what was saved and not over kKept, so a setup that stopped early restores only
        // the values it had read. The two lists share their order.
        for (size_t i = 0; i < kept.size(); ++i)
            Set(kKept[i], kept[i]);
    }
    static constexpr const char* kKept[] = {"preset\\CurrentConfig", "QX1\\enableChannelLinking",
                                            "QX1_ZEBL\\globalEditMode"};
    std::vector<double> kept;
    void Open()
    {
        window = std::make_unique<MasterGraphicEqWindow>();
        Show(*window);
        counter = std::make_unique<PaintCounter>();
        counter->setBounds(900, 600, 20, 20);
        host->Root().addAndMakeVisible(*counter);
    }
    double UnitValue(int32_t wire)
    {
        const XString answer = Unit("get " + std::to_string(wire));
        const size_t at = answer.find(" = ");
        // The number starts after the three characters of " = ". An answer without them gives
        // -999, which no test here expects, so it cannot pass for a gain.
        return at == XString::npos ? -999.0 : std::atof(answer.c_str() + at + 3);
    }
    /** Gives every band of an input a gain through the edit path and waits for the unit. */
    void ShapeInput(int input)
    {
        // The gains run from 1 to 10 and repeat, never 0, so a 0 read later from the unit can only
        // come from the flat run.
        for (int m = 0; m < kBands; ++m)
            Gain(input, m)->SetValue(double(m % 10 + 1), true);
        // Band 30 is given 30 % 10 + 1 = 1, so a 1 there tells that the last gain has arrived. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(PumpUntil([&] { return UnitValue(Wire(input, kBands - 1)) == 1.0; }, 5000));
    }
    /** Runs the loop until the run ends; records when each band of `input` read 0 on the unit. */
    std::vector<double> WatchRun(int input)
    {
        // -1 marks a band not yet seen at 0. The first sighting is kept, so later rounds of
        // polling do not move its time.
        std::vector<double> zeroAt(kBands, -1.0);
        const auto start = Clock::now();
        PumpUntil(
            [&] {
                const double t = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                for (int m = 0; m < kBands; ++m)
                    if (zeroAt[size_t(m)] < 0 && UnitValue(Wire(input, m)) == 0.0)
                        zeroAt[size_t(m)] = t;
                // Waits for the end of the run as well as for the last band's 0. If the 8 seconds
                // pass first, bands still at -1 are left for ExpectPaced to report.
                return window->FlatRunsEnded() > 0 && zeroAt.back() >= 0;
            },
            8000);
        return zeroAt;
    }
    void ExpectPaced(const std::vector<double>& zeroAt, double bandMs)
    {
        for (int m = 0; m < kBands; ++m)
            ASSERT_GE(zeroAt[size_t(m)], 0.0) << "band " << m << " reached the unit";
        for (int m = 1; m < kBands; ++m)
            EXPECT_GE(zeroAt[size_t(m)], zeroAt[size_t(m - 1)]) << "band order at " << m;
        // Thirty-one bands have thirty gaps between them. At 85 ms a band that is 2550 ms, so the
        // span must lie between 2295 and 5100 ms; the room allows for polling and a slow machine.
        const double span = zeroAt.back() - zeroAt.front();
        EXPECT_GT(span, 30 * bandMs * 0.9) << "the pacing holds";
        EXPECT_LT(span, 30 * bandMs * 2.0);
    }

    std::unique_ptr<MasterGraphicEqWindow> window;
    std::unique_ptr<PaintCounter> counter;
};

TEST_F(GEQFlatRunTest, SendsTheThirtyOneZerosInOrderWithThePacing)
{
    Connect();
    Open();
    ShapeInput(1);
    // Input A is shaped too, so that the check at the end can tell an untouched input from one
    // that was zeroed by mistake.
    ShapeInput(0);
    Click(*window->Tab(1));
    ASSERT_TRUE(link->watcher().isReady());

    const auto clicked = Clock::now();
    Click(*window->FlatButton());
    // The run may appear only after the click has returned, so the loop is pumped until it is
    // there. Half a second is far less than the 2.6 s the run takes, so a click that waited for
    // the run would fail.
    ASSERT_TRUE(PumpUntil([&] { return window->FlatRun() != nullptr; }, 1000));
    EXPECT_LT(Clock::now() - clicked, std::chrono::milliseconds(500)) << "the click returns at once";
    EXPECT_TRUE(window->FlatRun()->IsRunning());
    EXPECT_FALSE(link->watcher().isReady()) << "held off during the run";
    const int paintsBefore = counter->paints;

    const auto zeroAt = WatchRun(1);
    ExpectPaced(zeroAt, GEQFlatRun::kSetPauseMs + GEQFlatRun::kSingleSendPauseMs);
    EXPECT_EQ(window->LastFlatEnd(), GEQFlatRun::End::Done);
    EXPECT_TRUE(link->watcher().isReady()) << "given back";
    // About 130 paints fit into 2.6 s at 20 ms each. Asking for more than 40 leaves room for a
    // slow machine but not for a blocked loop.
    EXPECT_GT(counter->paints - paintsBefore, 40) << "the editor kept painting for 2.6 s";
    for (int m = 0; m < kBands; ++m)
    {
        EXPECT_EQ(Gain(1, m)->GetValue(), 0.0);
        EXPECT_EQ(UnitValue(Wire(0, m)), double(m % 10 + 1)) << "input A untouched on the unit";
    }
}

// The whole paced run is one step of the edit history, named for its input; undoing it gives
// every band its gain back, on the unit too.
TEST_F(GEQFlatRunTest, TheRunIsOneStepThatUndoesOnTheUnit)
{
    Connect();
    Open();
    ShapeInput(1);
    XUndoHistory history(100);
    qx::EditRecorder recorder(history);
    recorder.SetRecordable(qx::IsRecordedEdit);
    // Installed only after the input has been shaped, and the history is cleared once the tab is
    // chosen, so the single step counted below is the run's.
    recorder.Install();
    Click(*window->Tab(1));
    recorder.CloseStep();
    history.Clear();

    Click(*window->FlatButton());
    ASSERT_TRUE(PumpUntil([&] { return window->FlatRun() != nullptr && window->FlatRun()->IsRunning(); }, 1000));
    EXPECT_FALSE(history.CanUndo()) << "held open while the run goes on";
    ASSERT_TRUE(PumpUntil([&] { return window->FlatRunsEnded() == 1; }, 8000));
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.NextUndoName(), "EQ Flat Input B");

    history.Undo(1);
    for (int m = 0; m < kBands; ++m)
        EXPECT_EQ(Gain(1, m)->GetValue(), double(m % 10 + 1)) << "band " << m;
    // The editor's own values are back as soon as Undo returns, but the unit gets them over the
    // link, so it is polled for the first and the last band.
    EXPECT_TRUE(PumpUntil([&] { return UnitValue(Wire(1, kBands - 1)) == 1.0 && UnitValue(Wire(1, 0)) == 1.0; }, 5000));
    EXPECT_EQ(history.NextRedoName(), "EQ Flat Input B");
    // Recorder and history are locals, so the recorder is taken out before they go away.
    recorder.Uninstall();
}

TEST_F(GEQFlatRunTest, LinkedInputsAreBothSent)
{
    Connect();
    Open();
    ShapeInput(0);
    ShapeInput(1);
    Set("QX1\\inputChansLinked", 1);
    Pump(30);
    Click(*window->FlatButton());
    const auto zeroAt = WatchRun(0);
    // Each band is sent twice, once for each input, so the send pause counts double. Only input A
    // is timed; input B is read once the run is over.
    ExpectPaced(zeroAt, GEQFlatRun::kSetPauseMs + 2 * GEQFlatRun::kLinkedSendPauseMs);
    for (int m = 0; m < kBands; ++m)
        EXPECT_EQ(UnitValue(Wire(1, m)), 0.0) << "input B band " << m;
    EXPECT_TRUE(link->watcher().isReady());
}

TEST_F(GEQFlatRunTest, ALinkLostMidwayEndsTheRunCleanly)
{
    Connect();
    Open();
    ShapeInput(0);
    Click(*window->FlatButton());
    ASSERT_TRUE(PumpUntil([&] { return UnitValue(Wire(0, 5)) == 0.0; }, 3000));
    EXPECT_EQ(Unit("unplug"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return window->FlatRunsEnded() == 1; }, 3000)) << "no hang";
    EXPECT_EQ(window->LastFlatEnd(), GEQFlatRun::End::LinkLost);
    EXPECT_TRUE(link->watcher().isReady()) << "given back";
    // The gains are the editor's: all 31 are flat, as without a unit; only their sending waits.
    for (int m = 0; m < kBands; ++m)
        EXPECT_EQ(Gain(0, m)->GetValue(), 0.0) << "band " << m;

    // Back, and the editor's settings sent to it: the unit is flat too.
    ui.answer("Qorvex Connect...", qx::kDialogNo);
    EXPECT_EQ(Unit("replug"), "ok");
    ASSERT_TRUE(PumpUntil([&] { return link->isConnected() && !link->isSending(); }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return UnitValue(Wire(0, kBands - 1)) == 0.0; }, 5000));
}

TEST_F(GEQFlatRunTest, ClosingTheWindowEndsTheRun)
{
    Connect();
    Open();
    ShapeInput(0);
    Click(*window->FlatButton());
    ASSERT_TRUE(PumpUntil([&] { return UnitValue(Wire(0, 3)) == 0.0; }, 3000));
    // Hiding the window is enough to cancel the run. It has to end within a second, well before it
    // could have finished by itself.
    window->ShowWindow(false);
    ASSERT_TRUE(PumpUntil([&] { return window->FlatRunsEnded() == 1; }, 1000));
    EXPECT_EQ(window->LastFlatEnd(), GEQFlatRun::End::Cancelled);
    EXPECT_TRUE(link->watcher().isReady());
    const int band = window->FlatRun()->Band();
    // Gives anything still on its way time to arrive. Band() tells how far the run got, so the
    // bands below it must read 0 on the unit, with none zeroed in the editor alone.
    Pump(300);
    for (int m = 0; m < band; ++m)
        EXPECT_EQ(UnitValue(Wire(0, m)), 0.0) << "every band set was sent, band " << m;
}
} // namespace
