// XTextEditView: no text editor at rest (the view paints the text itself), one while
// editing (from BeginEditing, a click or the keyboard focus), the text entered into the
// bound parameter when the focus leaves (refused texts going back to the parameter's
// text), parameter changes shown unless being edited, Escape and Return, and destruction
// while editing. Typing with real key presses: numbers with signs and unit words, refused
// texts reported on the status line, and the same in a spinner's field, whose cursor keys
// step while its characters stay text.

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "gui/QX1Style.h"
#include "gui/ViewHost.h"
#include "gui/XFont.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XSpinner.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <functional>
#include <memory>

namespace {
using namespace qx::test;

std::unique_ptr<FloatParam> MakeParam(int32_t steps, double max, int32_t type = PT_INTEGER)
{
    ParamDesc d;
    d.type = type;
    d.min = 0.0;
    d.max = max;
    d.steps = steps;
    return std::make_unique<FloatParam>(&d);
}

/** The views' font. It lives as long as the program: a view configured without a font
    takes the one of the view configured before, and the fixture clears the font
    dictionary after each test. */
XFont* TestFont()
{
    static XFont* const font = new XFont("arial", 10);
    return font;
}

/** Pixels noticeably darker than the white background, and their bounds. */
struct Ink
{
    int count = 0;
    juce::Rectangle<int> bounds;
};

Ink InkOf(const juce::Image& image)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.6f)
            {
                ++ink.count;
                ink.bounds = ink.count == 1 ? juce::Rectangle<int>(x, y, 1, 1) : ink.bounds.getUnion({x, y, 1, 1});
            }
    return ink;
}

class TextEditTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        XStyleRegistry::SetCurrentStyle(&style);
        XControl::RefreshPendingControls();
        param->SetValue(42.0, false);

        view = std::make_unique<XTextEditView>("field");
        Configure(*view, nullptr);
        view->setBounds(10, 10, 120, 24);
        window.addAndMakeVisible(*view);
        other.setWantsKeyboardFocus(true);
        other.setBounds(10, 60, 60, 24);
        window.addAndMakeVisible(other);
        // As the editor's windows do, the window itself takes the focus when activated (else
        // the first component wanting the focus, the view, would get it and start editing).
        window.setWantsKeyboardFocus(true);
        ASSERT_TRUE(window.Settle());
        window.toFront(true);
        ASSERT_TRUE(RunUntil([this] { return window.hasKeyboardFocus(false); }, 1000));
        RunFor(20);
        SendMouse(window, {-30.0f, -30.0f});
    }
    void TearDown() override
    {
        view.reset();
        window.removeAllChildren();
        XControl::RefreshPendingControls();
        GuiTest::TearDown();
    }

    /** Black on white, style words as given. */
    static void Configure(XTextEditView& v, const char* style)
    {
        XMessage m;
        m.AddPointer("font", TestFont());
        if (style)
            m.AddString("style", style);
        v.Configure(m);
        v.SetEditColours(juce::Colours::white, juce::Colours::black, juce::Colours::transparentBlack);
    }

    /** The field being typed into. */
    virtual XTextEditView* Field() const { return view.get(); }

    /** Moves the keyboard focus elsewhere and waits until the text editor has gone. */
    bool FocusAway()
    {
        other.grabKeyboardFocus();
        return RunUntil([this] { return !Field()->IsEditing(); }, 1000);
    }

    /** Starts editing and types text over the selected text. */
    void Type(const juce::String& text)
    {
        if (!view->IsEditing())
            view->BeginEditing();
        ASSERT_NE(view->ActiveEditor(), nullptr);
        view->ActiveEditor()->insertTextAtCaret(text);
    }

    QX1Style style;
    std::unique_ptr<FloatParam> param = MakeParam(101, 100.0);
    DesktopWindow window;
    juce::Component other;
    std::unique_ptr<XTextEditView> view;
};

TEST_F(TextEditTest, AtRestTheViewPaintsTheParameterTextWithoutAnEditor)
{
    view->SetParam(param.get());
    EXPECT_FALSE(view->IsEditing());
    EXPECT_EQ(view->ActiveEditor(), nullptr);
    EXPECT_EQ(view->getNumChildComponents(), 0);
    EXPECT_EQ(view->Text(), "42");

    const Ink atRest = InkOf(view->createComponentSnapshot(view->getLocalBounds()));
    EXPECT_GT(atRest.count, 0) << "no text painted";

    // Where the text editor puts the same text (it paints no caret without the focus).
    XTextEditView hidden("hidden");
    Configure(hidden, nullptr);
    hidden.setSize(view->getWidth(), view->getHeight());
    hidden.SetParam(param.get());
    hidden.BeginEditing();
    ASSERT_TRUE(hidden.IsEditing());
    const Ink edited = InkOf(hidden.createComponentSnapshot(hidden.getLocalBounds()));
    EXPECT_LE(std::abs(atRest.bounds.getX() - edited.bounds.getX()), 1)
        << atRest.bounds.toString() << " at rest, " << edited.bounds.toString() << " in the editor";
    EXPECT_LE(std::abs(atRest.bounds.getCentreY() - edited.bounds.getCentreY()), 1)
        << atRest.bounds.toString() << " at rest, " << edited.bounds.toString() << " in the editor";

    view->SetText("");
    EXPECT_EQ(InkOf(view->createComponentSnapshot(view->getLocalBounds())).count, 0);
}

TEST_F(TextEditTest, EditingStartsWithTheWholeTextSelectedAndFocused)
{
    const struct
    {
        const char* how;
        std::function<void()> start;
    } ways[] = {
        {"BeginEditing", [this] { view->BeginEditing(); }},
        {"a click",
         [this] {
             Click(window, {30.0f, 20.0f});
         }},
        {"the keyboard focus", [this] { view->grabKeyboardFocus(); }},
    };
    view->SetParam(param.get());
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        ASSERT_FALSE(view->IsEditing());
        way.start();
        auto* editor = view->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(view->IsEditing());
        EXPECT_EQ(editor->getText(), "42");
        EXPECT_TRUE(editor->hasKeyboardFocus(false));
        EXPECT_EQ(editor->getHighlightedRegion(), juce::Range<int>(0, 2));
        EXPECT_EQ(editor->getBounds(), view->getLocalBounds());
        EXPECT_TRUE(FocusAway());
        EXPECT_EQ(view->getNumChildComponents(), 0);
        EXPECT_DOUBLE_EQ(param->GetValue(), 42.0);
    }

    // A disabled view is not edited.
    view->SetEnabled(false);
    Click(window, {30.0f, 20.0f});
    view->grabKeyboardFocus();
    EXPECT_FALSE(view->IsEditing());
}

TEST_F(TextEditTest, LeavingTheEditorEntersTheTextOrRefusesIt)
{
    const struct
    {
        const char* typed;
        const char* style;
        bool accepted;
        double value;      // of the parameter afterwards
        const char* shown; // once the control is refreshed
    } cases[] = {
        {"17", nullptr, true, 17.0, "17"},
        {"0", "numeric", true, 0.0, "0"},
        {"500", "numeric", true, 100.0, "100"}, // limited to the range
        {"abc", nullptr, false, 42.0, "42"},    // no number
        {"", nullptr, false, 42.0, "42"},
        {"1-2", "numeric", false, 42.0, "42"}, // numeric characters, but no number
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        param->SetValue(42.0, false);
        view = std::make_unique<XTextEditView>("field");
        Configure(*view, c.style);
        view->setBounds(10, 10, 120, 24);
        window.addAndMakeVisible(*view);
        view->SetParam(param.get());

        Type(c.typed);
        EXPECT_EQ(view->Text(), c.typed);
        ASSERT_TRUE(FocusAway());
        EXPECT_DOUBLE_EQ(param->GetValue(), c.value);
        if (!c.accepted)
        {
            EXPECT_EQ(view->Text(), "42") << "a refused text stays";
        }
        XControl::RefreshPendingControls();
        EXPECT_EQ(view->Text(), c.shown);
        EXPECT_EQ(view->Text(), param->GetValueText());
        EXPECT_EQ(view->getNumChildComponents(), 0);
    }
}

TEST_F(TextEditTest, CommitTellsWhetherTheTextWasTaken)
{
    view->SetParam(param.get());
    Type("64");
    EXPECT_TRUE(view->Commit());
    EXPECT_DOUBLE_EQ(param->GetValue(), 64.0);
    view->ActiveEditor()->selectAll();
    Type("x");
    EXPECT_FALSE(view->Commit());
    EXPECT_EQ(view->Text(), "64");
    EXPECT_DOUBLE_EQ(param->GetValue(), 64.0);
}

TEST_F(TextEditTest, NumericViewTakesAnyCharacterAndJudgesTheTextWhenEntered)
{
    // Unit words and names are typed too ("-12 dB", "1.2k", "OFF"); nothing is dropped on
    // the way, and what cannot be read is refused as a whole when entered.
    Configure(*view, "numeric");
    view->SetParam(param.get());
    Type("a1b2.c");
    EXPECT_EQ(view->Text(), "a1b2.c");
    EXPECT_FALSE(view->Commit());
    EXPECT_EQ(view->Text(), "42");
    EXPECT_DOUBLE_EQ(param->GetValue(), 42.0);
}

TEST_F(TextEditTest, ParameterChangesShowUnlessTheEditorHasTheFocus)
{
    view->SetParam(param.get());
    param->SetValue(7.0, true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "7");

    Type("33");
    param->SetValue(8.0, true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "33") << "a change replaced the text being typed";

    // Escape gives up the typed text for the parameter's.
    view->ActiveEditor()->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_TRUE(RunUntil([&] { return view->Text() == "8"; }, 500)) << view->Text();
    ASSERT_TRUE(FocusAway());
    EXPECT_DOUBLE_EQ(param->GetValue(), 8.0);
    EXPECT_EQ(view->Text(), "8");
}

TEST_F(TextEditTest, ClickingInAndAwayEntersNothing)
{
    view->SetParam(param.get());
    param->SetValue(7.0, true);
    XControl::RefreshPendingControls();
    view->BeginEditing();
    ASSERT_NE(view->ActiveEditor(), nullptr);
    // The unit moves the value while the field has the focus, untouched.
    param->SetValue(9.0, true);
    XControl::RefreshPendingControls();
    ASSERT_TRUE(FocusAway());
    EXPECT_DOUBLE_EQ(param->GetValue(), 9.0) << "leaving the field entered its older text";
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "9");
}

TEST_F(TextEditTest, ReturnEntersTheTextAndEditingGoesOn)
{
    view->SetParam(param.get());
    Type("55");
    view->ActiveEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(RunUntil([&] { return param->GetValue() == 55.0; }, 500));
    EXPECT_TRUE(view->IsEditing());
    EXPECT_TRUE(view->ActiveEditor()->hasKeyboardFocus(false));
    ASSERT_TRUE(FocusAway());
    EXPECT_DOUBLE_EQ(param->GetValue(), 55.0);
    EXPECT_EQ(view->Text(), "55");
}

TEST_F(TextEditTest, UnboundTextSetAndTypedInBothStates)
{
    view->SetText("abc");
    EXPECT_EQ(view->Text(), "abc");
    view->BeginEditing();
    ASSERT_TRUE(view->IsEditing());
    EXPECT_EQ(view->ActiveEditor()->getText(), "abc");
    view->SetText("xyz");
    EXPECT_EQ(view->Text(), "xyz");
    EXPECT_EQ(view->ActiveEditor()->getText(), "xyz");
    EXPECT_FALSE(view->Commit()) << "nothing to enter it into";
    ASSERT_TRUE(FocusAway());
    EXPECT_EQ(view->Text(), "xyz");

    Type("hello");
    ASSERT_TRUE(FocusAway());
    EXPECT_EQ(view->Text(), "hello");
    view->SetText("rest");
    EXPECT_EQ(view->Text(), "rest");
}

TEST_F(TextEditTest, ReadOnlyViewEntersNothing)
{
    Configure(*view, "readonly");
    view->SetParam(param.get());
    view->BeginEditing();
    ASSERT_TRUE(view->IsEditing());
    EXPECT_TRUE(view->ActiveEditor()->isReadOnly());
    view->ActiveEditor()->setText("9", false);
    EXPECT_FALSE(view->Commit());
    EXPECT_DOUBLE_EQ(param->GetValue(), 42.0);
    EXPECT_TRUE(FocusAway());
}

TEST_F(TextEditTest, DestroyedWhileEditing)
{
    const auto makeView = [this] {
        view = std::make_unique<XTextEditView>("field");
        Configure(*view, nullptr);
        view->setBounds(10, 10, 120, 24);
        window.addAndMakeVisible(*view);
        view->SetParam(param.get());
    };

    // With the editor holding the focus.
    view->SetParam(param.get());
    Type("12");
    view.reset();
    RunFor(20);
    EXPECT_DOUBLE_EQ(param->GetValue(), 42.0) << "a destroyed view entered its text";

    // The focus leaves, and the view is destroyed before the editor's notice of it (a
    // message posted when the focus left).
    makeView();
    Type("13");
    juce::MessageManager::callAsync([this] { view.reset(); });
    other.grabKeyboardFocus();
    EXPECT_TRUE(RunUntil([this] { return view == nullptr; }, 500));
    RunFor(20);
    EXPECT_TRUE(other.hasKeyboardFocus(false));

    // Destroyed after that notice entered the text, before the editor's removal that it
    // asked for.
    makeView();
    Type("14");
    other.grabKeyboardFocus();
    juce::MessageManager::callAsync([this] {
        EXPECT_TRUE(view->IsEditing());
        view.reset();
    });
    EXPECT_TRUE(RunUntil([this] { return view == nullptr; }, 500));
    RunFor(20);
    EXPECT_DOUBLE_EQ(param->GetValue(), 14.0);
    EXPECT_TRUE(other.hasKeyboardFocus(false));
}
// ---- typing with real key presses

enum class Finish
{
    Return,
    Escape,
    FocusAway,
};

class TypingTest : public TextEditTest
{
protected:
    void SetUp() override
    {
        TextEditTest::SetUp();
        qx::gui::SetStatusLine([this](const XString& text) { status.push_back(text); });
    }
    void TearDown() override
    {
        qx::gui::SetStatusLine(nullptr);
        TextEditTest::TearDown();
    }

    static juce::KeyPress Key(int code, juce::ModifierKeys mods = {}) { return juce::KeyPress(code, mods, 0); }

    /** Ends the typing the way a user does. */
    void End(Finish finish)
    {
        switch (finish)
        {
        case Finish::Return: EXPECT_TRUE(SendKey(window, Key(juce::KeyPress::returnKey))); break;
        case Finish::Escape: EXPECT_TRUE(SendKey(window, Key(juce::KeyPress::escapeKey))); break;
        case Finish::FocusAway: EXPECT_TRUE(FocusAway()); break;
        }
        RunFor(10);
    }

    /** A level from -100 to +6 dB in half-dB steps ("-20.00 dB"), and a frequency from 20 Hz
        to 20 kHz ("1.20 kHz" above 1 kHz). */
    std::unique_ptr<FloatParam> level = MakeLevel();
    std::unique_ptr<FloatParam> frequency = MakeFrequency();
    std::vector<XString> status;

private:
    static std::unique_ptr<FloatParam> MakeLevel()
    {
        ParamDesc d;
        d.type = PT_LEVEL_DB;
        d.min = -100.0;
        d.max = 6.0;
        d.def = -20.0;
        d.steps = 213;
        return std::make_unique<FloatParam>(&d);
    }
    static std::unique_ptr<FloatParam> MakeFrequency()
    {
        ParamDesc d;
        d.type = PT_FREQUENCY;
        d.min = 20.0;
        d.max = 20000.0;
        d.def = 1000.0;
        d.steps = 999;
        return std::make_unique<FloatParam>(&d);
    }
};

TEST_F(TypingTest, TypedTextsAreEnteredReadOrRefused)
{
    const struct
    {
        const char* what;
        bool frequency; // else the level
        bool selectAll; // Ctrl+A after the click
        const char* typed;
        Finish finish;
        double value;      // of the parameter afterwards
        const char* shown; // by the field afterwards
        bool refused;      // the status line says why
    } cases[] = {
        {"a negative number", false, false, "-12", Finish::Return, -12.0, "-12.00 dB", false},
        {"select all, then a unit word", false, true, "-12 dB", Finish::Return, -12.0, "-12.00 dB", false},
        {"a plus sign", false, false, "+3", Finish::Return, 3.0, "3.00 dB", false},
        {"a decimal", false, false, "3.5", Finish::Return, 3.5, "3.50 dB", false},
        {"minus infinity", false, false, "-oo", Finish::Return, -100.0, "-oo dB", false},
        {"kilohertz", true, false, "1.2k", Finish::Return, 1200.0, "1.20 kHz", false},
        {"kilohertz spelled out", true, true, "2.5 kHz", Finish::Return, 2500.0, "2.50 kHz", false},
        {"no value", false, false, "loud", Finish::Return, -20.0, "-20.00 dB", true},
        {"a minus inside a number", false, false, "1-2", Finish::Return, -20.0, "-20.00 dB", true},
        {"a unit of another kind", true, false, "3 dB", Finish::Return, 1000.0, "1000.00 Hz", true},
        {"Escape", false, false, "-12", Finish::Escape, -20.0, "-20.00 dB", false},
        {"the focus leaving", false, false, "-6", Finish::FocusAway, -6.0, "-6.00 dB", false},
        {"the focus leaving with no value", false, false, "x", Finish::FocusAway, -20.0, "-20.00 dB", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FloatParam& p = c.frequency ? *frequency : *level;
        p.SetValueRaw(c.frequency ? 1000.0 : -20.0, false);
        status.clear();
        if (view->IsEditing())
        {
            ASSERT_TRUE(FocusAway());
        }
        view->SetParam(&p);
        XControl::RefreshPendingControls();

        Click(window, {30.0f, 20.0f});
        ASSERT_TRUE(view->IsEditing());
        EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, view->Text().size()))
            << "a click selects the text for replacement";
        if (c.selectAll)
        {
            EXPECT_TRUE(SendKey(window, Key('a', juce::ModifierKeys::ctrlModifier)));
        }
        TypeKeys(window, c.typed);
        EXPECT_EQ(view->Text(), c.typed) << "every character typed is in the field";
        End(c.finish);

        EXPECT_NEAR(p.GetValue(), c.value, 1e-4);
        XControl::RefreshPendingControls();
        EXPECT_EQ(view->Text(), c.shown);
        if (c.refused)
        {
            ASSERT_EQ(status.size(), 1u);
            EXPECT_NE(status[0].find(XString("\"") + c.typed + "\" is not a value"), XString::npos) << status[0];
        }
        else
        {
            EXPECT_TRUE(status.empty()) << status.front();
        }
    }
}

TEST_F(TypingTest, ReturnShowsTheValueEnteredSelectedForTheNextEntry)
{
    view->SetParam(level.get());
    Click(window, {30.0f, 20.0f});
    TypeKeys(window, "-12");
    End(Finish::Return);
    ASSERT_TRUE(view->IsEditing());
    EXPECT_EQ(view->Text(), "-12.00 dB");
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 9));
    TypeKeys(window, "-7.5");
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), -7.5);
    // The value it already has: nothing to say.
    TypeKeys(window, "-7.5 dB");
    End(Finish::Return);
    EXPECT_TRUE(status.empty());
}

class SpinnerTypingTest : public TypingTest
{
protected:
    void SetUp() override
    {
        TypingTest::SetUp();
        view.reset();
        spinner = std::make_unique<XSpinner>("spinner");
        XMessage m;
        m.AddPointer("font", TestFont());
        spinner->Configure(m);
        spinner->setBounds(10, 10, 160, 24);
        window.addAndMakeVisible(*spinner);
        spinner->SetParam(level.get());
        RunFor(10);
    }
    void TearDown() override
    {
        spinner.reset();
        TypingTest::TearDown();
    }

    /** Clicks into the field between the buttons. */
    void ClickField() { Click(window, {90.0f, 22.0f}); }
    XTextEditView* Field() const override { return spinner->TextEdit(); }

    std::unique_ptr<XSpinner> spinner;
};

TEST_F(SpinnerTypingTest, TheFieldTakesTypedValuesAndItsCursorKeysStep)
{
    ClickField();
    ASSERT_TRUE(Field()->IsEditing());
    EXPECT_EQ(Field()->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 9)) << Field()->Text();
    TypeKeys(window, "-12 dB");
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), -12.0);
    EXPECT_EQ(Field()->Text(), "-12.00 dB");

    // Cursor and page keys step by one and ten positions of half a dB...
    EXPECT_TRUE(SendKey(window, Key(juce::KeyPress::upKey)));
    EXPECT_DOUBLE_EQ(level->GetValue(), -11.5);
    EXPECT_TRUE(SendKey(window, Key(juce::KeyPress::pageDownKey)));
    EXPECT_DOUBLE_EQ(level->GetValue(), -16.5);
    EXPECT_EQ(Field()->Text(), "-16.50 dB");
    // ... while the signs that the buttons show are characters of the text.
    TypeKeys(window, "+-");
    EXPECT_EQ(Field()->Text(), "+-");
    EXPECT_DOUBLE_EQ(level->GetValue(), -16.5);
    End(Finish::Escape);
    EXPECT_EQ(Field()->Text(), "-16.50 dB");

    TypeKeys(window, "+3");
    End(Finish::FocusAway);
    EXPECT_DOUBLE_EQ(level->GetValue(), 3.0);

    ClickField();
    TypeKeys(window, "abc");
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), 3.0);
    EXPECT_EQ(Field()->Text(), "3.00 dB");
    ASSERT_EQ(status.size(), 1u);

    // The buttons step as before.
    ASSERT_TRUE(FocusAway());
    spinner->UpButton()->Press();
    spinner->UpButton()->Release(true);
    EXPECT_DOUBLE_EQ(level->GetValue(), 3.5);
}
} // namespace

// ---- a field that has the keyboard, and clicks into it

TEST_F(TypingTest, AFocusedFieldFollowsItsParameterUntilTypedAndReturnAloneEntersNothing)
{
    view->SetParam(level.get());
    Click(window, {30.0f, 20.0f});
    TypeKeys(window, "6");
    End(Finish::Return);
    ASSERT_TRUE(view->ActiveEditor()->hasKeyboardFocus(false));
    EXPECT_DOUBLE_EQ(level->GetValue(), 6.0);

    // A change from elsewhere (an arrow, a fader, the unit, a rule) replaces the untouched
    // text, selected for the next entry, while the field keeps the keyboard.
    level->SetValue(-27.5, true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "-27.50 dB");
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 9));
    // Return with nothing typed sends nothing back.
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), -27.5) << "Return entered the older text";
    EXPECT_TRUE(status.empty());

    // Typed text stays while a value arrives, until it is entered...
    TypeKeys(window, "-3");
    level->SetValueRaw(-40.0, true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "-3");
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), -3.0);
    // ... or given up: the value that came meanwhile is shown then.
    TypeKeys(window, "-9");
    level->SetValueRaw(-41.0, true);
    XControl::RefreshPendingControls();
    EXPECT_EQ(view->Text(), "-9");
    End(Finish::Escape);
    EXPECT_EQ(view->Text(), "-41.00 dB");
    EXPECT_DOUBLE_EQ(level->GetValue(), -41.0);
}

TEST_F(TypingTest, EveryClickSelectsTheWholeTextAndADragPlacesTheCaret)
{
    view->SetParam(level.get());
    level->SetValue(-3.0, true);
    XControl::RefreshPendingControls();
    const juce::Range<int> all(0, 8); // "-3.00 dB"
    Click(window, {30.0f, 20.0f});
    ASSERT_TRUE(view->IsEditing());
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), all);

    // A second click into the field that has the keyboard, far from the text's start.
    Click(window, {80.0f, 20.0f});
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), all) << "the click placed the caret";
    TypeKeys(window, "5");
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), 5.0) << "the digit joined the old text";

    // After Return: selected, the caret hidden; the next click selects all again.
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 7));
    EXPECT_FALSE(view->ActiveEditor()->isCaretVisible());
    Click(window, {20.0f, 20.0f});
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 7));
    EXPECT_TRUE(view->ActiveEditor()->isCaretVisible());

    // A double click too.
    const juce::ModifierKeys down(juce::ModifierKeys::leftButtonModifier);
    for (int i = 0; i < 2; ++i)
    {
        SendMouse(window, {60.0f, 20.0f}, down);
        SendMouse(window, {60.0f, 20.0f});
    }
    EXPECT_EQ(view->ActiveEditor()->getHighlightedRegion(), juce::Range<int>(0, 7));

    // A drag within the text selects from where it began; one that comes back places the caret.
    RunFor(600); // not a third click of the same gesture
    juce::TextEditor& e = *view->ActiveEditor();
    const auto inEditor = [&](int index) {
        // Just right of the caret position before the character: nearer to it than to the next.
        const auto glyph = e.getTextBounds({index, index + 1}).getBounds();
        return window.getLocalPoint(&e, juce::Point<int>(glyph.getX() + 1, glyph.getCentreY())).toFloat();
    };
    SendMouse(window, inEditor(1), down);
    SendMouse(window, inEditor(4), down);
    SendMouse(window, inEditor(4));
    EXPECT_EQ(e.getHighlightedRegion(), juce::Range<int>(1, 4));
    SendMouse(window, inEditor(1) + juce::Point<float>(0, 1), down);
    SendMouse(window, inEditor(4), down);
    SendMouse(window, inEditor(1) + juce::Point<float>(0, 1), down);
    SendMouse(window, inEditor(1) + juce::Point<float>(0, 1));
    EXPECT_TRUE(e.getHighlightedRegion().isEmpty());
}

TEST_F(TypingTest, ClicksOnButtonsAndBackgroundsLeaveTheKeyboardWhereItWas)
{
    // A panel as the windows have them: a field first, then a button and a bare view.
    view->SetParam(level.get());
    XView panel("panel");
    panel.setBounds(0, 50, 240, 100);
    XButton button("button");
    button.setBounds(10, 10, 60, 20);
    XView bare("bare");
    bare.setBounds(100, 10, 60, 40);
    XTextEditView field("panelField");
    field.setBounds(10, 60, 80, 24);
    field.SetParam(frequency.get());
    panel.addAndMakeVisible(field);
    panel.addAndMakeVisible(button);
    panel.addAndMakeVisible(bare);
    window.addAndMakeVisible(panel);
    RunFor(10);

    for (juce::Point<float> at :
         {juce::Point<float>(40.0f, 70.0f), juce::Point<float>(130.0f, 80.0f), juce::Point<float>(200.0f, 130.0f)})
    {
        Click(window, at);
        EXPECT_TRUE(window.hasKeyboardFocus(false)) << "a click at " << at.toString() << " moved the keyboard";
        EXPECT_FALSE(field.IsEditing()) << "a click at " << at.toString() << " started editing the field";
    }
    // With a field chosen, the clicks leave it there.
    Click(window, {30.0f, 20.0f});
    ASSERT_TRUE(view->IsEditing());
    for (juce::Point<float> at : {juce::Point<float>(40.0f, 70.0f), juce::Point<float>(130.0f, 80.0f)})
    {
        Click(window, at);
        EXPECT_TRUE(view->ActiveEditor()->hasKeyboardFocus(false)) << at.toString();
        EXPECT_FALSE(field.IsEditing());
    }
    window.removeChildComponent(&panel);
}

TEST_F(SpinnerTypingTest, ItsButtonsStepWithoutTakingTheKeyboardAndReplaceTypedText)
{
    level->SetValue(-20.0, true);
    XControl::RefreshPendingControls();
    // Spinner from x 10: "-" button 10..30, the field, "+" button 150..170.
    Click(window, {160.0f, 22.0f});
    EXPECT_DOUBLE_EQ(level->GetValue(), -19.5);
    EXPECT_FALSE(Field()->IsEditing()) << "the + button started editing the field";
    EXPECT_TRUE(window.hasKeyboardFocus(false));
    EXPECT_EQ(Field()->Text(), "-19.50 dB") << "the field showed another value than its parameter";

    ClickField();
    TypeKeys(window, "4");
    Click(window, {20.0f, 22.0f});
    EXPECT_DOUBLE_EQ(level->GetValue(), -20.0);
    EXPECT_EQ(Field()->Text(), "-20.00 dB");
    EXPECT_TRUE(Field()->ActiveEditor()->hasKeyboardFocus(false));
    End(Finish::Return);
    EXPECT_DOUBLE_EQ(level->GetValue(), -20.0) << "Return entered the text the button replaced";
}

TEST_F(TypingTest, ADropDownOpensFromAClickOnItsText)
{
    auto list = MakeParam(4, 3.0);
    XComboBox box("box");
    box.setBounds(10, 60, 120, 20);
    window.addAndMakeVisible(box);
    box.SetParam(list.get());
    RunFor(10);
    Click(window, {20.0f, 70.0f}); // on the text, far from the arrow
    EXPECT_TRUE(RunUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 1000))
        << "a click on the drop-down's text opened no menu";
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE(RunUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 1000));
    window.removeChildComponent(&box);
}
