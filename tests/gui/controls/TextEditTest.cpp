// XTextEditView: no text editor at rest (the view paints the text itself), one while
// editing (from BeginEditing, a click or the keyboard focus), the text entered into the
// bound parameter when the focus leaves (refused texts going back to the parameter's
// text), parameter changes shown unless being edited, Escape and Return, and destruction
// while editing.

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "gui/QX1Style.h"
#include "gui/XFont.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "runtime/XMessage.h"

#include <functional>
#include <memory>

namespace
{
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
                ink.bounds = ink.count == 1 ? juce::Rectangle<int>(x, y, 1, 1)
                                            : ink.bounds.getUnion({x, y, 1, 1});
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

    /** Moves the keyboard focus elsewhere and waits until the text editor has gone. */
    bool FocusAway()
    {
        other.grabKeyboardFocus();
        return RunUntil([this] { return !view->IsEditing(); }, 1000);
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
        {"a click", [this] { Click(window, {30.0f, 20.0f}); }},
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
        double value;    // of the parameter afterwards
        const char* shown;  // once the control is refreshed
    } cases[] = {
        {"17", nullptr, true, 17.0, "17"},
        {"0", "numeric", true, 0.0, "0"},
        {"500", "numeric", true, 100.0, "100"},   // limited to the range
        {"abc", nullptr, false, 42.0, "42"},      // no number
        {"", nullptr, false, 42.0, "42"},
        {"1-2", "numeric", false, 42.0, "42"},    // numeric characters, but no number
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

TEST_F(TextEditTest, NumericViewTakesOnlyNumberCharacters)
{
    Configure(*view, "numeric");
    view->SetParam(param.get());
    Type("a1b2.c");
    EXPECT_EQ(view->Text(), "12.");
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
} // namespace
