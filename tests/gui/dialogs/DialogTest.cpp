// Dialog classes: key and message tables, modal runs ended by keys and by the time-out,
// button wiring from the generated description files and widening of a long No label.

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "gui/QX1Style.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "gui/dialogs/MessageDialogs.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

#include <memory>

namespace {
// Fixture for the dialog tests. Style, main window, time scale and answer hook are set through
// static calls on the style registry and XDialog, so they outlast a single dialog; SetUp installs
// the first two and TearDown puts the XDialog ones back.
class DialogTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        XStyleRegistry::SetCurrentStyle(&style);
        UseGeneratedSystem(true);
        LoadGlobalColors();
        mainWindow.setBounds(0, 0, 800, 600);
        XDialog::SetMainWindow(&mainWindow);
    }
    void TearDown() override
    {
        // The time-out test leaves a scale of 0.01 and other tests leave a hook, one of them
        // holding a reference to a local of its body. Both are reset here so the next test starts
        // with real times and no hook. The main window is a member of the fixture, so XDialog must
        // drop its pointer before the fixture is destroyed.
        XDialog::SetTimeScale(1.0);
        XDialog::SetAnswerHook(nullptr);
        XDialog::SetMainWindow(nullptr);
        GuiTest::TearDown();
    }
    QX1Style style;
    // Dialogs run inside this stand-in of the main window (never put on the desktop here).
    juce::Component mainWindow;
};

// The values double as column numbers in the expected tables below, and the loops run from Plain
// to Error. A new kind therefore needs a case in Make, a column in each table and a place inside
// that range.
enum Kind
{
    Plain,
    OK,
    OKCancel,
    YNC,
    Error
};

// Hands out a new, unbuilt dialog owned by the caller. The null return is reached only by a value
// outside the enum.
std::unique_ptr<XDialog> Make(Kind k)
{
    switch (k)
    {
    case Plain: return std::make_unique<XDialog>();
    case OK: return std::make_unique<XOKDialog>("T", "text");
    case OKCancel: return std::make_unique<XOKCancelDialog>("Quit", "Really?", nullptr, "", "Yes", "No");
    case YNC: return std::make_unique<XYesNoCancelDialog>("T", "text");
    case Error: return std::make_unique<XErrorDialog>("text");
    }
    return nullptr;
}

TEST_F(DialogTest, KeyTable)
{
    struct Case
    {
        juce::KeyPress key;
        // Result() per Kind: 0 means the key left the dialog unanswered, 1 is OK, 2 Cancel and 3
        // No. Taking 'n' as the example, {0, 0, 2, 3, 0} says it cancels an OKCancel dialog,
        // answers No on a YNC one and does nothing on the rest.
        int expected[5]; // Plain, OK, OKCancel, YNC, Error
    };
    const auto ch = [](char c) { return juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)); };
    const Case cases[] = {
        {juce::KeyPress(juce::KeyPress::returnKey), {1, 1, 1, 1, 1}},
        {juce::KeyPress(juce::KeyPress::escapeKey), {1, 1, 2, 2, 1}},
        {ch('O'), {0, 1, 1, 1, 1}},
        {ch('o'), {0, 1, 1, 1, 1}},
        {ch('Y'), {0, 1, 1, 1, 1}},
        {ch('y'), {0, 1, 1, 1, 1}},
        {ch('C'), {0, 0, 2, 2, 0}},
        {ch('c'), {0, 0, 2, 2, 0}},
        {ch('N'), {0, 0, 2, 3, 0}},
        {ch('n'), {0, 0, 2, 3, 0}},
    };
    for (const auto& c : cases)
        for (int k = Plain; k <= Error; ++k)
        {
            // A new dialog for every pair, since an answer kept from the previous key would hide
            // one that is ignored.
            auto d = Make(static_cast<Kind>(k));
            d->HandleKey(c.key);
            EXPECT_EQ(d->Result(), c.expected[k]) << c.key.getTextDescription() << " kind " << k;
        }
}

TEST_F(DialogTest, MessageTable)
{
    const uint32_t codes[] = {X_MSG_DIALOG_OK, X_MSG_DIALOG_CANCEL, X_MSG_DIALOG_NO, X_CLOSE_REQUESTED};
    // Rows follow codes, columns follow Kind. A close request gives 2 on every kind, even on the
    // OK and Error dialogs, where Escape gives 1.
    const int expected[4][5] = {{0, 1, 1, 1, 1}, {0, 0, 2, 2, 0}, {0, 0, 0, 3, 0}, {2, 2, 2, 2, 2}};
    for (int m = 0; m < 4; ++m)
        for (int k = Plain; k <= Error; ++k)
        {
            auto d = Make(static_cast<Kind>(k));
            XMessage msg(codes[m]);
            d->MessageReceived(&msg);
            EXPECT_EQ(d->Result(), expected[m][k]) << codes[m] << " kind " << k;
        }
}

TEST_F(DialogTest, BuildWiresTheGeneratedDescription)
{
    XOKCancelDialog d("Quit", "Do you really want to quit?", nullptr, "", "Yes", "No");
    d.Build();
    auto* text = dynamic_cast<XText*>(d.Content()->FindView("DialogText"));
    auto* ok = dynamic_cast<XButton*>(d.Content()->FindView("OKButton"));
    auto* cancel = dynamic_cast<XButton*>(d.Content()->FindView("CancelButton"));
    // Stops the test here if a view is absent or of another class, as the casts give null and the
    // lines below dereference them.
    ASSERT_TRUE(text && ok && cancel);
    EXPECT_EQ(text->Text(), "Do you really want to quit?");
    EXPECT_EQ(ok->Label(), "Yes");
    EXPECT_EQ(cancel->Label(), "No");
    EXPECT_EQ(d.Title(), "Quit");
    // A click on the Cancel button ends the dialog through its message.
    cancel->Press();
    // The result is read right after the release without the test running a message loop, so the
    // button's message has to arrive within this call.
    cancel->Release(true);
    EXPECT_EQ(d.Result(), X_DIALOG_CANCEL);
}

TEST_F(DialogTest, LongNoLabelWidensItsButtonAndMovesYesLeft)
{
    XYesNoCancelDialog d("Save", "Save changes?", nullptr, "", "Yes", "Discard all the changes made", "Cancel");
    // The hook supplies the answer, so RunModal returns without a key press and the laid-out views
    // can be measured afterwards.
    XDialog::SetAnswerHook([](XDialog&) { return X_DIALOG_CANCEL; });
    d.RunModal();
    auto* ok = d.Content()->FindView("OKButton");
    auto* no = d.Content()->FindView("NoButton");
    auto* cancel = d.Content()->FindView("CancelButton");
    ASSERT_TRUE(ok && no && cancel);
    // As written by the generated file: 124..204, 212..292, 300..380.
    const int diff = no->getWidth() - 80;
    EXPECT_GT(diff, 0);
    EXPECT_GE(no->getWidth(), dynamic_cast<XButton*>(no)->LabelWidth() + 8);
    // No keeps its right edge and grows to the left, and Yes moves by the same amount, which keeps
    // the gap of 8. With a No button 200 wide, diff is 120: No spans 92..292 and Yes 4..84.
    EXPECT_EQ(no->getRight(), 292);
    EXPECT_EQ(ok->getX(), 124 - diff);
    EXPECT_EQ(ok->getWidth(), 80);
    EXPECT_EQ(cancel->getBounds(), juce::Rectangle<int>(300, 112, 80, 24));
}

TEST_F(DialogTest, RunModalEndsOnEscapeAndOnTimeout)
{
    {
        XOKCancelDialog d("T", "text");
        // Queued before the run starts and dispatched by RunModal's own loop, while d is still
        // alive.
        juce::MessageManager::callAsync([&d] { d.HandleKey(juce::KeyPress(juce::KeyPress::escapeKey)); });
        EXPECT_EQ(d.RunModal(nullptr, 5000), X_DIALOG_CANCEL);
    }
    {
        XOKDialog d("T", "text");
        juce::MessageManager::callAsync([&d] { d.HandleKey(juce::KeyPress(juce::KeyPress::escapeKey)); });
        EXPECT_EQ(d.RunModal(nullptr, 5000), X_DIALOG_OK);
    }
    {
        XDialog::SetTimeScale(0.01); // 5000 ms become 50 ms
        XYesNoCancelDialog d("T", "text");
        int signalled = 0;
        struct Receiver : XSlotReceiver
        {
        } receiver;
        d.resultSignal.Connect(&receiver, [&signalled](XDialogResult r) { signalled = r; });
        const auto start = juce::Time::getMillisecondCounter();
        EXPECT_EQ(d.RunModal(nullptr, 5000), X_DIALOG_CANCEL);
        // The limit lies between the scaled 50 ms and the unscaled 5000 ms, so it fails if the
        // scale is ignored yet leaves room for a slow machine. The unsigned subtraction stays
        // right when the counter wraps.
        EXPECT_LT(juce::Time::getMillisecondCounter() - start, 3000u);
        EXPECT_EQ(signalled, X_DIALOG_CANCEL);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(DialogTest, ShowMessageDialogAnswersThroughTheHook)
{
    XString seenTitle;
    XDialog::SetAnswerHook([&seenTitle](XDialog& d) {
        seenTitle = d.Title();
        return X_DIALOG_NO;
    });
    EXPECT_EQ(ShowMessageDialog(XMessageKind::YesNoCancel, "Q", "text"), 3);
    EXPECT_EQ(seenTitle, "Q");
    // The hook is still installed and records this title too: an empty title on an error dialog is
    // replaced by a default one.
    ShowMessageDialog(XMessageKind::Error, "", "broken");
    EXPECT_EQ(seenTitle, "Error...");
}

TEST_F(DialogTest, CentringFallsBackToTheWorkArea)
{
    const juce::Rectangle<int> dialog(0, 0, 200, 100);
    const juce::Rectangle<int> work(0, 0, 1000, 800);
    // The parent's centre is (300, 250); less half of 200 x 100 this gives (200, 200).
    EXPECT_EQ(XDialog::CentredBounds(dialog, {100, 100, 400, 300}, work), juce::Rectangle<int>(200, 200, 200, 100));
    // Centred on (950, 750) the dialog would reach x = 1050, past the work area's 1000, so it is
    // centred on the work area instead. The empty parent below ends the same way.
    EXPECT_EQ(XDialog::CentredBounds(dialog, {900, 700, 100, 100}, work), juce::Rectangle<int>(400, 350, 200, 100));
    EXPECT_EQ(XDialog::CentredBounds(dialog, {}, work), juce::Rectangle<int>(400, 350, 200, 100));
}

TEST_F(DialogTest, WindowListAndOptions)
{
    const auto before = XPopupWindow::AllWindows().size();
    {
        // The option text mixes upper and lower case and has a space after one comma; the parser
        // has to accept both.
        XPopupWindow w("W", XPopupWindow::ParseOptions("noclose, NOTITLE,centeronparent"));
        EXPECT_EQ(XPopupWindow::AllWindows().size(), before + 1);
        EXPECT_TRUE(w.HasOption(X_WIN_NOCLOSE));
        EXPECT_TRUE(w.HasOption(X_WIN_NOTITLE));
        EXPECT_EQ(w.TitleHeight(), 0);
        // The width of 50 is raised to 200 and the height of 5000 cut to 2048.
        EXPECT_EQ(XPopupWindow::LimitSize({0, 0, 50, 5000}), juce::Rectangle<int>(0, 0, 200, 2048));
    }
    EXPECT_EQ(XPopupWindow::AllWindows().size(), before);
}
} // namespace

namespace {
// A button that does not end the dialog ("Details..."): left of the dialog's own buttons on their
// row; a click runs its action and the dialog stays up until answered.
TEST_F(DialogTest, AnExtraButtonRunsItsActionAndLeavesTheDialogUp)
{
    // A window of its own on the desktop for the dialog to open in.
    juce::Component host;
    host.setBounds(0, 0, 800, 600);
    host.addToDesktop(0);
    host.setVisible(true);
    XYesNoCancelDialog d("Q", "text");
    int clicks = 0;
    d.SetExtraButton("Details\xE2\x80\xA6", [&] { ++clicks; });
    // Runs inside RunModal's loop. A failed ASSERT leaves only this lambda, and the 5000 ms
    // time-out then ends the dialog.
    juce::MessageManager::callAsync([&] {
        juce::TextButton* extra = d.ExtraButton();
        ASSERT_NE(extra, nullptr);
        EXPECT_EQ(extra->getButtonText(), juce::String::fromUTF8("Details\xE2\x80\xA6"));
        auto* ok = d.Content()->FindView("OKButton");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(extra->getY(), ok->getY());
        EXPECT_LT(extra->getRight(), ok->getX());
        juce::Component* window = d.getTopLevelComponent();
        ASSERT_NE(window->getPeer(), nullptr);
        ASSERT_TRUE(extra->isShowing());
        // The click is sent to the top-level window, so the button's centre is converted to that
        // window's coordinates.
        const auto centre = window->getLocalPoint(extra, extra->getLocalBounds().getCentre()).toFloat();
        qx::test::Click(*window, centre);
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(d.IsRunning());
        d.HandleKey(juce::KeyPress(juce::KeyPress::escapeKey));
    });
    EXPECT_EQ(d.RunModal(&host, 5000), X_DIALOG_CANCEL);
    EXPECT_EQ(clicks, 1);
    // The dialog may still be a child of its holder after the run, so it is taken out before the
    // locals are destroyed.
    if (auto* holder = d.getParentComponent())
        holder->removeChildComponent(&d);
}
} // namespace
