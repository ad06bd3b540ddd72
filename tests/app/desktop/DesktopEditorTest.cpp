// The editor on a desktop with a window manager (openbox), used through the display server
// with xdotool's real pointer and key events, as a person at the screen would; what reaches
// the simulated unit is read back from the unit itself. Covers where the keyboard goes after
// clicks on controls that are not fields, fields that follow their parameter while they have
// the keyboard, clicks that select a field's whole text, drop-downs opened from their text,
// the pass-type rules' values on the wire and the store dialog's location.
//
// QX_DESKTOP_DEBUG=1 prints where each click went and which component had the keyboard.
//
// A gesture runs as a list of steps that a timer works through inside the event loop, so that
// it goes on while a dialog's own loop runs (the store dialog is modal).
#include "EditorSession.h"

#include "app/QX1App.h"
#include "app/XMainWindow.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XSpinner.h"
#include "gui/controls/XText.h"
#include "gui/dialogs/XDialog.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "filters/UnitFilterMapping.h"
#include "windows/base/SpinBox.h"
#include "windows/graph/QX1EQView.h"
#include "windows/inputpeq/InputPEQWindow.h"
#include "windows/inputpeq/PEQFilterPanel.h"
#include "windows/outputeq/ChannelEqWindow.h"
#include "windows/outputeq/ChannelPanel.h"
#include "windows/outputeq/FilterPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

namespace {
using namespace editortest;

juce::Component* Focused() { return juce::Component::getCurrentlyFocusedComponent(); }

/** The open popup menu's item at index (its items are its children, top to bottom). */
juce::Component* MenuItem(int index)
{
    juce::Component* menu = juce::Component::getCurrentlyModalComponent();
    if (menu == nullptr || dynamic_cast<XDialog*>(menu) != nullptr)
        return nullptr;
    std::vector<juce::Component*> items;
    for (juce::Component* c : menu->getChildren())
        if (c->isVisible() && c->getHeight() > 4)
            items.push_back(c);
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->getY() < b->getY(); });
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : nullptr;
}

/** Steps worked through by a timer in whatever event loop runs; a step returns true once it
    is finished. */
class Gesture : private juce::Timer
{
public:
    ~Gesture() override { stopTimer(); }

    /** Starts working through the steps in whatever event loop runs. */
    void Start() { startTimer(10); }

    /** Runs xdotool with these arguments and waits for it. */
    Gesture& Xdo(juce::StringArray args)
    {
        auto process = std::make_shared<juce::ChildProcess>();
        steps.push_back([process, args, started = false]() mutable {
            if (!started)
            {
                juce::StringArray command{QX_XDOTOOL};
                command.addArray(args);
                started = true;
                if (!process->start(command, 0))
                    return true;
            }
            return !process->isRunning();
        });
        return *this;
    }
    /** Moves the pointer to a point of a component and clicks there. */
    Gesture& ClickAt(juce::Component* c, juce::Point<int> local)
    {
        return ClickAt([c] { return c; }, [local](juce::Component&) { return local; });
    }
    /** Clicks the component find gives when the step runs (none: no click), at the point where
        gives in it. */
    Gesture& ClickAt(std::function<juce::Component*()> find, std::function<juce::Point<int>(juce::Component&)> where)
    {
        auto target = std::make_shared<juce::Component::SafePointer<juce::Component>>();
        Do([this, find, where, target] {
            *target = find();
            if (juce::Component* c = target->getComponent())
                screen = c->localPointToGlobal(where(*c));
        });
        steps.push_back([this, target, started = false, process = std::make_shared<juce::ChildProcess>()]() mutable {
            if (!started)
            {
                started = true;
                if (target->getComponent() == nullptr)
                    return true;
                if (!process->start(juce::StringArray{QX_XDOTOOL, "mousemove", "--sync", juce::String(screen.x),
                                                      juce::String(screen.y), "click", "1"},
                                    0))
                    return true;
            }
            return !process->isRunning();
        });
        Wait(40);
        return Do([this, target] {
            if (std::getenv("QX_DESKTOP_DEBUG") != nullptr)
            {
                auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
                std::fprintf(stderr, "click at %d,%d on %s: under pointer %s, focused %s\n", screen.x, screen.y,
                             *target ? (*target)->getName().toRawUTF8() : "(gone)",
                             under ? under->getName().toRawUTF8() : "-",
                             Focused() ? Focused()->getName().toRawUTF8() : "-");
            }
        });
    }
    Gesture& Click(juce::Component* c) { return ClickAt(c, c->getLocalBounds().getCentre()); }
    /** Clicks item index of the open popup menu. */
    Gesture& ClickMenuItem(int index)
    {
        return ClickAt([index] { return MenuItem(index); },
                       [](juce::Component& c) { return c.getLocalBounds().getCentre(); });
    }
    Gesture& Key(const char* keys) { return Xdo({"key", "--delay", "40", keys}).Wait(40); }
    Gesture& Type(const char* text) { return Xdo({"type", "--delay", "40", "--", text}).Wait(40); }
    /** Waits until done holds (at most 8 seconds; then the gesture goes on and the test's own
        checks say what was missing). */
    Gesture& WaitFor(std::function<bool()> done)
    {
        steps.push_back([done, end = juce::Time::getMillisecondCounter() + 8000u] {
            return done() || juce::Time::getMillisecondCounter() > end;
        });
        return *this;
    }
    Gesture& Wait(int ms)
    {
        steps.push_back([ms, end = juce::uint32(0)]() mutable {
            if (end == 0)
                end = juce::Time::getMillisecondCounter() + juce::uint32(ms);
            return juce::Time::getMillisecondCounter() >= end;
        });
        return *this;
    }
    Gesture& Do(std::function<void()> fn)
    {
        steps.push_back([fn] {
            fn();
            return true;
        });
        return *this;
    }
    bool Finished() const { return steps.empty(); }
    /** Runs the editor's loop until every step has run. */
    bool Run(int timeoutMs = 60000)
    {
        Start();
        return PumpUntil([this] { return Finished(); }, timeoutMs);
    }

private:
    void timerCallback() override
    {
        while (!steps.empty() && (steps.front() == nullptr || steps.front()()))
            steps.pop_front();
    }
    std::deque<std::function<bool()>> steps;
    juce::Point<int> screen;
};

/** While it lives, clicks the OK (Yes) button of every dialog that comes up, one at a time,
    as a user who agrees to each question would. */
class DialogAnswerer : private juce::Timer
{
public:
    DialogAnswerer() { startTimer(100); }
    ~DialogAnswerer() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (click != nullptr && !click->Finished())
            return;
        auto* dialog = dynamic_cast<XDialog*>(juce::Component::getCurrentlyModalComponent());
        if (dialog == nullptr || !dialog->isShowing() || dialog == last.getComponent())
            return;
        if (XView* button = dialog->Content()->FindView("OKButton"))
        {
            last = dialog;
            click = std::make_unique<Gesture>();
            click->Wait(100).Click(button);
            click->Start();
        }
    }
    juce::Component::SafePointer<XDialog> last;
    std::unique_ptr<Gesture> click;
};

XParam* In(int32_t id) { return GetInputChannel(0)->FindParam(id); }
XParam* Out(int32_t id) { return GetOutputChannel(0)->FindParam(id); }

bool Near(std::optional<double> v, double want) { return v.has_value() && std::abs(*v - want) < 1e-3; }

/** Holds until the unit's value at path is want (within a thousandth). */
bool UnitNear(const XString& path, double want)
{
    return PumpUntil([&] { return Near(UnitValue(path), want); }, 6000);
}

/** True when the keyboard is in c or one of its children. */
bool HasKeyboard(juce::Component* c) { return Focused() != nullptr && (Focused() == c || c->isParentOf(Focused())); }

class DesktopEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearDialogs();
        AnswerDialogs(nullptr);
        ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 10000));
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // The next test's window must not lie under this one's.
        for (juce::Component* w : opened)
            w->setVisible(false);
        PumpUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        ShowDialogs(false);
        AnswerDialogs(nullptr);
    }

    /** Sets a value on the unit's front panel and waits until the editor holds it. */
    static void FrontPanelSet(const char* path, XParam* param, double value)
    {
        UnitCommand(XString("set ") + path + " " + juce::String(value).toStdString());
        ASSERT_TRUE(PumpUntil([&] { return std::abs(param->GetValue() - value) < 1e-3; }, 6000)) << path;
    }

    InputPEQWindow* OpenInputPEQ() { return Open<InputPEQWindow>("mstrEqWndCmd", juce::KeyPress::F4Key); }

    template <class Window> Window* Open(const char* command, int key)
    {
        auto* w = dynamic_cast<Window*>(OpenWindow(command, juce::KeyPress(key)));
        EXPECT_NE(w, nullptr) << command;
        if (w != nullptr)
        {
            opened.push_back(w);
            w->toFront(true);
            Activate(*w);
        }
        return w;
    }
    std::vector<juce::Component*> opened;

    /** The window manager gives the window the keyboard, as a click on its title would. */
    static void Activate(juce::Component& window)
    {
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        Gesture g;
        g.Xdo({"windowactivate", "--sync", juce::String(juce::int64(juce::pointer_sized_int(peer->getNativeHandle())))})
            .WaitFor([peer] { return peer->isFocused(); });
        ASSERT_TRUE(g.Run());
    }
};

TEST_F(DesktopEditorTest, PassTypeChosenFromTheTypeTextSendsItsGainAndQToTheUnit)
{
    XParam* type = In(qx::InputBandId(qx::BandField::Type, 3));
    XParam* gain = In(qx::InputBandId(qx::BandField::Gain, 3));
    XParam* q = In(qx::InputBandId(qx::BandField::Q, 3));
    FrontPanelSet("InputA\\Band3Type", type, 2.0); // PEQ
    FrontPanelSet("InputA\\Band3Gain", gain, 6.0);
    FrontPanelSet("InputA\\Band3Q", q, 5.0);
    InputPEQWindow* w = OpenInputPEQ();
    ASSERT_NE(w, nullptr);
    PEQFilterPanel* panel = w->Panel(0, 3);
    ASSERT_NE(panel, nullptr);
    XComboBox* box = panel->TypeBox();

    // A click on the drop-down's text (left of its arrow) opens the menu; LOPASS is chosen.
    Gesture g;
    g.ClickAt(box, {6, box->getHeight() / 2}).WaitFor([] { return MenuItem(3) != nullptr; }).Do([&] {
        ASSERT_NE(MenuItem(3), nullptr) << "a click on the text opened no menu";
    });
    ASSERT_TRUE(g.Run());
    ASSERT_NE(MenuItem(3), nullptr);
    Gesture choose;
    choose.Wait(400).ClickMenuItem(3).WaitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    ASSERT_TRUE(choose.Run());

    EXPECT_TRUE(UnitNear("InputA\\Band3Type", 3.0));
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 0.0)) << "the unit kept the boost the window dropped";
    EXPECT_TRUE(UnitNear("InputA\\Band3Q", 0.7)) << "the unit kept a Q the pass type cannot have";
    EXPECT_NEAR(gain->GetValue(), 0.0, 1e-9);
    EXPECT_NEAR(q->GetValue(), 0.7, 1e-6);
    // The Q field of a pass band shows the Q the unit runs.
    PumpUntil([&] { return panel->PassQBox()->Field()->Text() == q->GetValueText(); }, 2000);
    EXPECT_EQ(panel->PassQBox()->Field()->Text(), XString(q->GetValueText()));

    // Back to PEQ: the window and the unit agree on 0 dB.
    Gesture back;
    back.ClickAt(box, {6, box->getHeight() / 2}).WaitFor([] { return MenuItem(2) != nullptr; });
    ASSERT_TRUE(back.Run());
    ASSERT_NE(MenuItem(2), nullptr);
    Gesture peq;
    peq.Wait(400).ClickMenuItem(2).WaitFor([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    ASSERT_TRUE(peq.Run());
    EXPECT_TRUE(UnitNear("InputA\\Band3Type", 2.0));
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 0.0));
}

TEST_F(DesktopEditorTest, OutputAllPassSendsItsZeroGainToTheUnit)
{
    XParam* type = Out(qx::OutputBandId(qx::BandField::Type, 1));
    XParam* gain = Out(qx::OutputBandId(qx::BandField::Gain, 1));
    FrontPanelSet("Output1\\band1Type", type, 2.0);
    FrontPanelSet("Output1\\band1Gain", gain, 7.5);
    auto* w = Open<ChannelEqWindow>("chEqWndCmd", juce::KeyPress::F8Key);
    ASSERT_NE(w, nullptr);
    FilterPanel* panel = w->Channel(0) != nullptr ? w->Channel(0)->Panel(0) : nullptr;
    ASSERT_NE(panel, nullptr);
    XComboBox* box = panel->TypeBox();
    const int allPass1 = qx::UnitEqType::AllPass1;
    Gesture g;
    g.ClickAt(box, {6, box->getHeight() / 2}).WaitFor([&] { return MenuItem(allPass1) != nullptr; });
    ASSERT_TRUE(g.Run());
    ASSERT_NE(MenuItem(allPass1), nullptr) << "a click on the text opened no menu";
    Gesture choose;
    choose.Wait(400).ClickMenuItem(allPass1).WaitFor(
        [] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    ASSERT_TRUE(choose.Run());
    EXPECT_TRUE(UnitNear("Output1\\band1Type", double(allPass1)));
    EXPECT_TRUE(UnitNear("Output1\\band1Gain", 0.0)) << "the unit kept +7.5 dB the window shows as 0";
}

TEST_F(DesktopEditorTest, ClicksOffTheFieldsLeaveTheKeyboardAloneAndTheFieldFollowsItsValue)
{
    XParam* type = In(qx::InputBandId(qx::BandField::Type, 3));
    XParam* gain = In(qx::InputBandId(qx::BandField::Gain, 3));
    FrontPanelSet("InputA\\Band3Type", type, 2.0);
    FrontPanelSet("InputA\\Band3Gain", gain, 0.0);
    XParam* hpf = In(qx::InputBandId(qx::BandField::Freq, 0));
    const double hpfBefore = hpf->GetValue();
    InputPEQWindow* w = OpenInputPEQ();
    ASSERT_NE(w, nullptr);
    PEQFilterPanel* panel = w->Panel(0, 3);
    SpinBox* gainBox = panel->GainBox();
    XTextEditView* field = gainBox->Field();
    QX1EQView* graph = w->Graph(0);

    // Clicks on an empty spot of the graph, the band's bypass button and the panel's
    // background give no field the keyboard; Up then is no field's key.
    Gesture g;
    g.ClickAt(graph, {graph->getWidth() - 12, 12})
        .Click(panel->BypassButton())
        .Click(panel->BypassButton())
        .ClickAt(panel, {2, panel->getHeight() - 3})
        .Do([&] {
            EXPECT_FALSE(HasKeyboard(w->Panel(0, 0))) << "a click off the fields gave the high-pass panel the keyboard";
            EXPECT_FALSE(HasKeyboard(panel));
        })
        .Key("Up")
        .Wait(200);
    ASSERT_TRUE(g.Run());
    EXPECT_DOUBLE_EQ(hpf->GetValue(), hpfBefore) << "Up after a click on the graph changed the high-pass frequency";
    EXPECT_TRUE(Near(UnitValue("InputA\\HPFFreq"), hpfBefore));

    // Typed into the gain field and entered: the field keeps the keyboard. The spin box's up
    // arrow then moves the value, and the field shows it at once; Return with nothing typed
    // sends nothing back.
    Gesture typing;
    typing.Click(field).Type("6").Key("Return");
    ASSERT_TRUE(typing.Run());
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 6.0));
    EXPECT_TRUE(HasKeyboard(field));
    const auto arrows = gainBox->ArrowArea();
    Gesture up;
    up.ClickAt(gainBox, {arrows.getCentreX(), arrows.getY() + 3});
    ASSERT_TRUE(up.Run());
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 6.5));
    EXPECT_TRUE(HasKeyboard(field)) << "the arrow took the keyboard from the field";
    EXPECT_EQ(field->Text(), XString(gain->GetValueText())) << "the field kept the old text";
    Gesture enter;
    enter.Key("Return").Wait(300);
    ASSERT_TRUE(enter.Run());
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 6.5)) << "Return sent the old text back";

    // A value from the unit replaces the untouched field's text too.
    UnitCommand("set InputA\\Band3Gain -3");
    EXPECT_TRUE(
        PumpUntil([&] { return field->Text() == XString(gain->GetValueText()) && gain->GetValue() == -3.0; }, 4000))
        << field->Text();

    // A second click into the field that has the keyboard selects all of it again: the digit
    // typed replaces the value instead of joining it.
    Gesture again;
    again.Click(field).Type("5").Key("Return");
    ASSERT_TRUE(again.Run());
    EXPECT_TRUE(UnitNear("InputA\\Band3Gain", 5.0)) << "the digit was merged into \"-3.00 dB\"";
}

TEST_F(DesktopEditorTest, StoreDialogStoresIntoTheLocationItShows)
{
    XParam* location = ::FindParam("QX1\\storeMemLocation");
    ASSERT_NE(location, nullptr);
    ShowDialogs(true);
    Activate(*App().Window());

    // The dialog runs a loop of its own until it is answered: the whole gesture is laid out
    // before Ctrl+T, and finds the dialog's parts when it gets to them.
    juce::Component::SafePointer<XDialog> dialog;
    int32_t first = 0, shownAtYes = 0;
    XString textAtYes, valueTextAtYes;
    bool editingAtYes = true;
    auto part = [&dialog](const char* name) -> XView* {
        XView* spinner = dialog != nullptr ? dialog->Content()->FindView("PresetSpinner") : nullptr;
        return spinner != nullptr ? spinner->FindView(name) : nullptr;
    };
    auto centre = [](juce::Component& c) { return c.getLocalBounds().getCentre(); };
    Gesture answerWarning;
    Gesture store;
    store.Key("ctrl+t")
        .WaitFor([&] {
            dialog = dynamic_cast<XDialog*>(juce::Component::getCurrentlyModalComponent());
            return dialog != nullptr && dialog->isShowing() && part("spinner_upbtn") != nullptr;
        })
        .Do([&] { first = int32_t(location->GetValue()); })
        .Wait(100)
        .ClickAt([&] { return part("spinner_upbtn"); }, centre)
        .ClickAt([&] { return part("spinner_upbtn"); }, centre)
        .WaitFor([&] { return int32_t(location->GetValue()) == first + 2; })
        .Do([&] {
            shownAtYes = int32_t(location->GetValue());
            valueTextAtYes = location->GetValueText();
            if (auto* field = dynamic_cast<XTextEditView*>(part("spinner_textedit")))
            {
                textAtYes = field->Text();
                editingAtYes = field->IsEditing();
            }
        })
        .ClickAt(
            [&]() -> juce::Component* { return dialog != nullptr ? dialog->Content()->FindView("OKButton") : nullptr; },
            centre)
        .Wait(300)
        .Do([&] {
            // A used location asks whether to overwrite it: Yes. (The question runs a loop of
            // its own, in which the second gesture goes on.)
            if (auto* warning = dynamic_cast<XDialog*>(juce::Component::getCurrentlyModalComponent()))
                if (XView* ok = warning->Content()->FindView("OKButton"))
                {
                    answerWarning.Click(ok);
                    answerWarning.Start();
                }
        })
        .WaitFor([&] { return juce::Component::getCurrentlyModalComponent() == nullptr && answerWarning.Finished(); });
    ASSERT_TRUE(store.Run());
    ASSERT_GT(first, 0) << "Ctrl+T showed no store dialog";
    EXPECT_EQ(shownAtYes, first + 2);
    EXPECT_FALSE(editingAtYes) << "the + button put the location into text editing";
    EXPECT_EQ(textAtYes, valueTextAtYes) << "the dialog showed another location than its value";
    char code[8];
    std::snprintf(code, sizeof code, "U%02d ", shownAtYes);
    EXPECT_TRUE(PumpUntil(
        [&] {
            const XString list = UnitCommand("presets");
            const size_t at = list.find(code);
            return at != XString::npos && list.compare(at + 4, 2, "? ") != 0;
        },
        8000))
        << "the unit holds no preset at " << code << "\n"
        << UnitCommand("presets");
}
} // namespace

TEST_F(DesktopEditorTest, RecallDialogRecallsTheLocationItShowsTypedOrStepped)
{
    XParam* location = ::FindParam("QX1\\recallMemLocation");
    ASSERT_NE(location, nullptr);
    // From U01, "+" twice reaches U03, which holds a preset.
    UnitCommand("recall 1");
    ASSERT_TRUE(PumpUntil([] { return UnitCommand("status").find("preset=1 ") != XString::npos; }, 8000));
    Pump(300);
    ASSERT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 10000));
    ShowDialogs(true);
    Activate(*App().Window());

    // Two recalls: "+" twice, then a location typed and not entered before Yes.
    for (const bool typed : {false, true})
    {
        SCOPED_TRACE(typed ? "typed" : "stepped");
        juce::Component::SafePointer<XDialog> dialog;
        int32_t first = 0, shownAtYes = 0;
        bool editingAtYes = true;
        auto part = [&dialog](const char* name) -> XView* {
            XView* spinner = dialog != nullptr ? dialog->Content()->FindView("PresetSpinner") : nullptr;
            return spinner != nullptr ? spinner->FindView(name) : nullptr;
        };
        auto centre = [](juce::Component& c) { return c.getLocalBounds().getCentre(); };
        auto recallDialog = [&] {
            auto* d = dynamic_cast<XDialog*>(juce::Component::getCurrentlyModalComponent());
            return d != nullptr && d->isShowing() && d->Content()->FindView("PresetSpinner") != nullptr ? d : nullptr;
        };
        Gesture answerFirst;
        std::unique_ptr<DialogAnswerer> answerRest;
        Gesture recall;
        recall.Key("ctrl+r")
            .WaitFor([&] { return juce::Component::getCurrentlyModalComponent() != nullptr; })
            .Do([&] {
                // Unsaved changes are asked about first: No, recall without storing.
                if (recallDialog() == nullptr)
                    if (auto* question = dynamic_cast<XDialog*>(juce::Component::getCurrentlyModalComponent()))
                        if (XView* no = question->Content()->FindView("NoButton"))
                        {
                            answerFirst.Click(no);
                            answerFirst.Start();
                        }
            })
            .WaitFor([&] { return (dialog = recallDialog()) != nullptr && part("spinner_upbtn") != nullptr; })
            .Do([&] { first = int32_t(location->GetValue()); })
            .Wait(100);
        if (typed)
            recall.ClickAt([&] { return part("spinner_textedit"); }, centre).Type("4");
        else
            recall.ClickAt([&] { return part("spinner_upbtn"); }, centre)
                .ClickAt([&] { return part("spinner_upbtn"); }, centre)
                .WaitFor([&] { return int32_t(location->GetValue()) == first + 2; });
        recall
            .Do([&] {
                shownAtYes = int32_t(location->GetValue());
                if (auto* field = dynamic_cast<XTextEditView*>(part("spinner_textedit")))
                    editingAtYes = field->IsEditing();
            })
            .ClickAt(
                [&]() -> juce::Component* {
                    return dialog != nullptr ? dialog->Content()->FindView("OKButton") : nullptr;
                },
                centre)
            .Wait(300)
            // What the recall asks next (a changed configuration, say) is agreed to.
            .Do([&] { answerRest = std::make_unique<DialogAnswerer>(); })
            .WaitFor([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; })
            .Wait(500)
            .WaitFor([&] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
        ASSERT_TRUE(recall.Run());
        answerRest.reset();
        ASSERT_GT(first, 0) << "Ctrl+R showed no recall dialog";
        const int32_t want = typed ? 4 : first + 2; // U04 holds a preset
        if (!typed)
        {
            EXPECT_EQ(shownAtYes, want);
            EXPECT_FALSE(editingAtYes) << "the + button put the location into text editing";
        }
        const XString status = "preset=" + std::to_string(want) + " ";
        EXPECT_TRUE(PumpUntil([&] { return UnitCommand("status").find(status) != XString::npos; }, 8000))
            << "the unit did not recall preset " << want << ": " << UnitCommand("status");
        EXPECT_TRUE(PumpUntil([] { return UnitIsIdle(); }, 10000));
    }
}
