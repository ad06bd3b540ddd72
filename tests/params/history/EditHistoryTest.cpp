// The edit history on the whole parameter tree: what a gesture records (linked copies and
// consequences included, values from the unit never), undo and redo through the program path,
// the depth limit, lock refusals and the step names.
#include "../linking/LinkingFixture.h"

#include "params/clipboard/CopyPasteCmd.h"
#include "params/history/EditRecorder.h"
#include "params/history/EditedState.h"
#include "params/history/StepNames.h"
#include "params/linking/EditModes.h"
#include "params/tables/ParamIds.h"
#include "runtime/ThreadCheck.h"
#include "runtime/commands/XUndoHistory.h"

#include <thread>

namespace qxtest {
namespace {

// Connects a recorder and a history to the whole parameter tree. Edits reach the recorder, which
// gathers them in an open step until CloseStep hands the step to the history; undo and redo then
// write the values back. The filters and callbacks are set before Install, so the first edit
// already meets them.
class EditHistory : public LinkingTree
{
protected:
    void SetUp() override
    {
        LinkingTree::SetUp();
        P("QX1\\lockUIForEditCompare")->SetValueRaw(1, false); // the edit memory is shown
        recorder.SetRecordable(qx::IsRecordedEdit);
        recorder.SetLockCheck(qx::EditLockReason);
        recorder.SetStepOpened([this] { ++opened; });
        history.SetListener([this](const XUndoHistory::Event& e) { events.push_back(e); });
        recorder.Install();
    }
    void TearDown() override
    {
        // Taken off first, so that nothing the tree does while it is torn down is recorded; the
        // steps go while their parameters still exist.
        recorder.Uninstall();
        history.Clear();
        LinkingTree::TearDown();
    }

    /** A user's edit as one gesture: set through the edit path, then the gesture ends. */
    void Gesture(XParam* p, double value)
    {
        Edit(p, value);
        recorder.CloseStep();
    }

    // Declared before the recorder, which is built on it, and therefore also destroyed after it.
    // At most 100 steps are kept.
    XUndoHistory history{100};
    qx::EditRecorder recorder{history};
    int opened = 0;
    std::vector<XUndoHistory::Event> events;
};

TEST_F(EditHistory, DragIsOneStepAndUndoRedoOfALinkedEditRestoresBothInputs)
{
    UseConfiguration(1); // inputs linked
    // Applying the configuration may itself have left steps, so the count starts again from here.
    recorder.Clear();
    opened = 0;
    XParam* a = P("InputA\\Band3Gain");
    XParam* b = P("InputB\\Band3Gain");
    const uint64_t saved = history.StateId();

    // A drag: many values, one gesture.
    a->BeginEdit();
    // The step opens once, at the first value, and keeps the value before the drag and the last
    // one. Undo therefore goes from 6 straight to 0 and not back through 4, 2.5 and 1.
    for (double v : {1.0, 2.5, 4.0, 6.0})
        a->SetValue(v, true);
    a->EndEdit();
    EXPECT_EQ(opened, 1);
    recorder.CloseStep();
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.NextUndoName(), "Input A Band 3 Gain") << "the touched input names it, not its copy";
    EXPECT_EQ(b->GetValue(), 6.0);
    EXPECT_NE(history.StateId(), saved);

    history.Undo(1);
    EXPECT_EQ(a->GetValue(), 0.0);
    EXPECT_EQ(b->GetValue(), 0.0);
    EXPECT_EQ(history.StateId(), saved) << "back at the saved state";
    EXPECT_EQ(history.UndoCount(), 0u) << "putting values back records nothing";

    history.Redo(1);
    EXPECT_EQ(a->GetValue(), 6.0);
    EXPECT_EQ(b->GetValue(), 6.0);
    EXPECT_EQ(history.NextUndoName(), "Input A Band 3 Gain");
}

TEST_F(EditHistory, UndoneValuesCountAsChangesForTheUnit)
{
    XParam* gain = P("Output3\\outputGain");
    Gesture(gain, -10.0);
    // Moves the clock on, so that the stamp made by the undo is sure to differ from the one made
    // by the edit.
    host.now += 500;
    const uint32_t before = gain->GetLastChangeTime();
    history.Undo(1);
    EXPECT_EQ(gain->GetValue(), -100.0);
    EXPECT_GT(gain->GetLastChangeTime(), before) << "the idle pass must find it changed";
    // The new stamp must not lie ahead of the clock either.
    EXPECT_GE(host.now, gain->GetLastChangeTime());
}

TEST_F(EditHistory, ValuesFromTheUnitAreNeverRecorded)
{
    XParam* gain = P("Output2\\outputGain");
    struct Case
    {
        const char* how;
        std::function<void()> set;
    };
    // Each row uses SetValue, the same call that records in a drag, so only the circumstances keep
    // it out: tracking switched off, the thread marked as the receive thread, or a different
    // thread. The extra thread is joined at once, so the checks below do not race with it.
    const Case cases[] = {
        {"change-time switch off",
         [&] {
             gain->TrackChanges(false);
             gain->SetValue(-20.0, true);
             gain->TrackChanges(true);
         }},
        {"on the receive thread",
         [&] {
             qx::ScopedThreadRole role(qx::ThreadKind::Receive);
             gain->SetValue(-30.0, true);
         }},
        {"on another thread", [&] { std::thread([&] { gain->SetValue(-40.0, true); }).join(); }},
    };
    for (const Case& c : cases)
    {
        c.set();
        // Asked before CloseStep, which would hide a step opened by mistake; the count afterwards
        // shows that none was stored.
        EXPECT_FALSE(recorder.IsStepOpen()) << c.how;
        recorder.CloseStep();
        EXPECT_EQ(history.UndoCount(), 0u) << c.how;
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(EditHistory, ProgramChangesAreNeverRecordedAndLeaveTheOpenStepAsItWas)
{
    XParam* gain = P("Output2\\outputGain");
    XParam* hipass = P("Output2\\hipassFreq");
    XParam* label = P("Output2\\label");
    const double gain0 = gain->GetValue();
    const XString label0 = label->GetValueText();

    // Nothing open: the program's changes open no step.
    {
        // Recording is suspended for as long as this object lives.
        qx::EditRecorder::ProgramScope program;
        ASSERT_TRUE(Edit(hipass, 150.0));
        ASSERT_TRUE(label->SetValueFromText("Sub", true));
    }
    EXPECT_FALSE(recorder.IsStepOpen());
    EXPECT_EQ(opened, 0);

    // The user's gesture still open: it stays open and keeps only the user's change.
    ASSERT_TRUE(Edit(gain, -14.0));
    {
        // Opened in the middle of a user's step. It must neither close that step nor add to it, so
        // the step holds the gain alone and is named after it.
        qx::EditRecorder::ProgramScope program;
        ASSERT_TRUE(Edit(hipass, 250.0));
        ASSERT_TRUE(label->SetValueFromText("Top", true));
    }
    EXPECT_TRUE(recorder.IsStepOpen());
    recorder.CloseStep();
    ASSERT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.NextUndoName(), "Output 2 Gain");
    history.Undo(1);
    EXPECT_EQ(gain->GetValue(), gain0);
    EXPECT_EQ(hipass->GetValue(), 250.0) << "the program's values stay";
    EXPECT_EQ(XString(label->GetValueText()), "Top");

    // Recorded again once the scope has ended.
    Gesture(hipass, 180.0);
    ASSERT_EQ(history.UndoCount(), 1u);
    // The step starts from the value the program left, so the undo goes from 180 back to 250 and
    // not to an earlier value.
    history.Undo(1);
    EXPECT_EQ(hipass->GetValue(), 250.0);
    label->SetValueFromText(label0.c_str(), true);
}

TEST_F(EditHistory, UndoPutsBackOnlyTheStepsParameters)
{
    XParam* gain = P("Output3\\outputGain");
    XParam* mute = P("Output3\\outputMute");
    XParam* other = P("Output4\\outputGain");
    Gesture(gain, -12.0);

    // Meanwhile the unit changes other parameters and the step's own one.
    for (auto [p, v] : {std::pair{mute, 1.0}, {other, -3.0}, {gain, -6.0}})
    {
        // With tracking off the change counts as coming from the unit and is not recorded.
        p->TrackChanges(false);
        p->SetValue(v, true);
        p->TrackChanges(true);
    }
    history.Undo(1);
    // A step keeps absolute values from before and after, not differences. Undo writes -100 and
    // redo -12, whatever the unit set in between, here -6.
    EXPECT_EQ(gain->GetValue(), -100.0);
    EXPECT_EQ(mute->GetValue(), 1.0);
    EXPECT_EQ(other->GetValue(), -3.0);

    history.Redo(1);
    EXPECT_EQ(gain->GetValue(), -12.0);
    EXPECT_EQ(mute->GetValue(), 1.0);
}

TEST_F(EditHistory, ConfigurationChangeUndoesWithRoutingCrossoversAndLabels)
{
    UseConfiguration(1);
    // A gain other than the default, so that an undo which merely reset the outputs would be
    // noticed.
    P("Output2\\outputGain")->SetValueRaw(-4, false);
    recorder.Clear();
    const char* fields[] = {"source",      "linkedChannel", "hipassTypeQ",  "hipassFreq",
                            "lopassTypeQ", "lopassFreq",    "chFilterMode", "outputGain"};
    // Turns numbers and labels alike into strings, so that one comparison covers the routing,
    // crossovers and labels of all six outputs as well as the shared settings.
    auto snapshot = [&] {
        std::vector<XString> s;
        for (int i = 1; i <= 6; ++i)
        {
            for (const char* f : fields)
                s.push_back(std::to_string(P("Output%d\\%s", i, f)->GetValue()));
            s.push_back(P("Output%d\\label", i)->GetValueText());
        }
        s.push_back(std::to_string(P("preset\\CurrentConfig")->GetValue()));
        s.push_back(std::to_string(P("QX1_ZEBL\\globalEditMode")->GetValue()));
        s.push_back(std::to_string(P("QX1\\enableChannelLinking")->GetValue()));
        return s;
    };
    const auto before = snapshot();

    // The user's choice, as the configuration drop-down makes it.
    XParam* config = P("preset\\CurrentConfig");
    // The flag marks the change as the user's for as long as the configuration is applied.
    // CloseStep comes last, so everything the configuration sets falls into the same step as the
    // choice.
    qx::SetConfigChangeByUser(true);
    ASSERT_TRUE(Edit(config, 4));
    qx::ConfigurationChanged(4);
    qx::SetConfigChangeByUser(false);
    recorder.CloseStep();
    const auto after = snapshot();
    // Without a real difference the comparisons after undo and redo would prove nothing.
    ASSERT_NE(before, after);
    ASSERT_EQ(history.UndoCount(), 1u) << "the choice and all it caused is one step";
    EXPECT_EQ(history.NextUndoName(), "Configuration");

    linkingHost.stateRequests.clear();
    history.Undo(1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(linkingHost.stateRequests.empty()) << "putting a step back applies no configuration";
    history.Redo(1);
    EXPECT_EQ(snapshot(), after);
}

TEST_F(EditHistory, DepthOfAHundredDropsTheOldestStep)
{
    XParam* gain = P("Output1\\outputGain");
    // The values run from -99.5 to -49.5. The 101st step pushes out the first, which went from
    // -100 to -99.5, so undoing everything ends at -99.5. Asking for 1000 steps takes only the 100
    // there are.
    for (int i = 1; i <= 101; ++i)
        Gesture(gain, -100.0 + i * 0.5);
    EXPECT_EQ(history.UndoCount(), 100u);
    history.Undo(1000);
    EXPECT_EQ(gain->GetValue(), -99.5) << "the first step is gone: its value stays";
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistory, LockedStepIsRefusedAndTheHistoryStays)
{
    // The locks as the unit reports them: a locked current preset, the compare memory shown.
    XParam* usb = P("QX1\\usbActive");
    XParam* listen = P("global\\ListenMode");
    // Makes preset 3 the current one, since the preset lock below is switched through entry 3.
    P("QX1_ZEBL\\CurrentPreset")->SetValueRaw(3, false);
    usb->SetValueRaw(1, false);
    listen->SetValueRaw(1, false);
    struct Case
    {
        const char* what;
        std::function<void(bool)> lock;
        const char* reason;
    };
    const Case cases[] = {
        {"preset lock",
         [&](bool on) {
             tablesHost.presets[3] = {"Stage", on ? 0x4 : 0};
         },
         "The current preset is locked."},
        {"compare lock", [&](bool on) { listen->SetValueRaw(on ? 0 : 1, false); },
         "Editing is locked while the compare settings are shown."},
    };
    XParam* gain = P("Output5\\outputGain");
    for (const Case& c : cases)
    {
        // Drops the step of the case before. Each case ends with the gain back at -100, so the
        // next gesture is a real change again.
        recorder.Clear();
        Gesture(gain, -8.0);
        events.clear();
        c.lock(true);
        // A refused undo must not use up the step: the value and the count stay, and the event
        // gives the reason and the step's name. The same undo then works once the lock is gone.
        history.Undo(1);
        EXPECT_EQ(gain->GetValue(), -8.0) << c.what;
        EXPECT_EQ(history.UndoCount(), 1u) << c.what;
        ASSERT_FALSE(events.empty()) << c.what;
        EXPECT_EQ(events.back().kind, XUndoHistory::Event::Kind::Refused) << c.what;
        EXPECT_EQ(events.back().reason, c.reason);
        EXPECT_EQ(events.back().name, "Output 5 Gain");

        c.lock(false);
        history.Undo(1);
        EXPECT_EQ(gain->GetValue(), -100.0) << c.what;
        EXPECT_EQ(history.RedoCount(), 1u) << c.what;
    }
}

TEST_F(EditHistory, OpenStepClosesBeforeUndoAndAHeldOneRefuses)
{
    XParam* gain = P("Output6\\outputGain");
    Gesture(gain, -20.0);
    // Undo first closes this open step, from -20 to -10, and then takes it back. The result is
    // -20; had it been overlooked, the step before would have been undone, giving -100.
    Edit(gain, -10.0); // the gesture's end not yet seen
    history.Undo(1);
    EXPECT_EQ(gain->GetValue(), -20.0) << "the open step was closed and undone";

    recorder.BeginNamedStep("EQ Flat Input A");
    Edit(gain, -5.0);
    // A named step is held until EndNamedStep, because it covers an operation of several edits
    // that must not be split. Undo is refused here instead of closing it half way.
    history.Undo(1);
    EXPECT_EQ(gain->GetValue(), -5.0);
    EXPECT_EQ(events.back().kind, XUndoHistory::Event::Kind::Refused);
    recorder.EndNamedStep();
    EXPECT_EQ(history.NextUndoName(), "EQ Flat Input A");
}

TEST_F(EditHistory, PasteIsOneNamedStep)
{
    P("Output1\\hipassFreq")->SetValueRaw(500, false);
    P("Output1\\outputGain")->SetValueRaw(-7, false);
    const double freq = P("Output3\\hipassFreq")->GetValue();
    recorder.Clear();
    auto copy = qx::MakeCopyCmd(qx::kSlotCrossover, 0);
    auto paste = qx::MakePasteCmd(qx::kSlotCrossover, 2);
    // The commands run without a message here.
    copy->Execute(nullptr);
    paste->Execute(nullptr);
    recorder.CloseStep();
    ASSERT_EQ(history.UndoCount(), 1u);
    // The paste label is followed by the target's title; the channel index 2 is Output 3.
    EXPECT_EQ(history.NextUndoName(), "Paste Crossover block Output 3");
    history.Undo(1);
    EXPECT_EQ(P("Output3\\hipassFreq")->GetValue(), freq);
    EXPECT_EQ(P("Output3\\outputGain")->GetValue(), -100.0);
}

TEST_F(EditHistory, WhatIsRecorded)
{
    struct Case
    {
        const char* path;
        bool recorded;
    };
    const Case cases[] = {
        {"InputA\\Band3Gain", true},
        {"Output3\\label", true},
        {"preset\\programName", true},
        {"preset\\CurrentConfig", true},
        {"QX1_ZEBL\\globalEditMode", true},
        {"QX1_ZEBL\\Contact3Preset", true},
        {"Output3\\outputMeter", false},
        {"preset\\CurrentSessionName", false},
        {"QX1\\Status", false},
        {"QX1_ZEBL\\CurrentPreset", false},
        {"global\\ListenMode", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::IsRecordedEdit(P("%s", c.path)), c.recorded) << c.path;
    // The same parameter id in the compare memory is not recorded, so the decision cannot rest on
    // the id alone.
    EXPECT_FALSE(qx::IsRecordedEdit(GetCompareOutputChannel(2)->FindParam(qx::OutputId::outputGain)));
}

TEST(StepNames, ChannelAndParameterWords)
{
    // Words are split at capitals and digits, and some are replaced: hipass becomes High-Pass,
    // while HPF stays as it is. GEQgain12 drops the word gain for a band number, and CurrentConfig
    // has a title of its own.
    const std::pair<const char*, const char*> cases[] = {
        {"outputGain", "Gain"},
        {"band3Freq", "Band 3 Freq"},
        {"Band3Freq", "Band 3 Freq"},
        {"hipassFreq", "High-Pass Freq"},
        {"HPFFreq", "HPF Freq"},
        {"GEQgain12", "GEQ Band 12"},
        {"CurrentConfig", "Configuration"},
        {"limitThreshold", "Limiter Threshold"},
        {"delayTime", "Delay Time"},
    };
    for (auto [code, title] : cases)
        EXPECT_EQ(qx::ParamTitle(code), title) << code;
    EXPECT_EQ(qx::ChannelTitle("InputB"), "Input B");
    EXPECT_EQ(qx::ChannelTitle("Output6"), "Output 6");
    // A group that is not a channel has no title, which is why the configuration step above is
    // called just "Configuration".
    EXPECT_EQ(qx::ChannelTitle("preset"), "");
}

} // namespace
} // namespace qxtest
