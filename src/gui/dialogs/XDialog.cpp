/*
 * Runs modal dialogs whose content comes from a description file: RunModal builds the content,
 * shows it inside the parent's window or on the desktop, and keeps the event loop going until
 * there is a result. Keys, button messages and the timeout all lead to EndModal, which stores the
 * answer that ends the loop. Derived dialogs extend Build, KeyResult and MessageResult, handing on
 * to their base what they do not handle themselves. The main window, time scale, answer hook and
 * translation hook are shared by all dialogs of the process.
 */
#include "gui/dialogs/XDialog.h"

#include "gui/EventLoop.h"

#include "gui/ViewHost.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "gui/describe/XDescriptionLoader.h"
#include "runtime/ThreadCheck.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

#include <cmath>

namespace {
// Not owned: whoever sets it must clear it before that window goes, since RunModal falls back to
// it.
juce::Component* gMainWindow = nullptr;
// Factor on every timeout: at 0.5, a 3000 ms timeout fires after 1500 ms.
double gTimeScale = 1.0;
std::function<XDialogResult(XDialog&)> gAnswerHook;
std::function<XString(const XString&, const XString&)> gTranslate;
} // namespace

namespace qx::gui {
void SetTranslateText(std::function<XString(const XString&, const XString&)> hook) { gTranslate = std::move(hook); }
XString TranslateText(const XString& section, const XString& text)
{
    return gTranslate ? gTranslate(section, text) : text;
}
} // namespace qx::gui

class XDialog::TimeoutTimer : public juce::Timer
{
public:
    explicit TimeoutTimer(XDialog& d) : dialog(d) {}
    void timerCallback() override
    {
        // A JUCE timer repeats until stopped, and the timeout may fire only once per run.
        stopTimer();
        dialog.TimerFired(X_DIALOG_TIMER);
    }

private:
    XDialog& dialog;
};

XDialog::XDialog(const XString& file, const XString& name)
    : XPopupWindow(name, X_WIN_NOMDI | X_WIN_MODAL | X_WIN_CANMOVE), descriptionFile(file)
{
    setOpaque(true);
}

XDialog::~XDialog()
{
    if (timeout)
        timeout->stopTimer();
    // Still running here means the dialog is destroyed from within RunModal's event loop; RunModal
    // then finds its safe pointer null and returns Cancel.
    if (running)
        setVisible(false);
}

void XDialog::SetMainWindow(juce::Component* window) { gMainWindow = window; }
juce::Component* XDialog::MainWindow() { return gMainWindow; }
void XDialog::SetTimeScale(double scale) { gTimeScale = scale > 0 ? scale : 1.0; }
void XDialog::SetAnswerHook(std::function<XDialogResult(XDialog&)> hook) { gAnswerHook = std::move(hook); }

XStatus XDialog::LoadDescription(const XString& file)
{
    // The content is rebuilt at every run.
    ResetContent();
    const XStatus status = ::LoadDescription(content.get(), file);
    // The dialog takes the size the description gave its content; without a usable one it keeps
    // the size it had.
    if (content->getWidth() > 0 && content->getHeight() > 0)
        SetContentSize(content->getWidth(), content->getHeight());
    return status;
}

void XDialog::Build()
{
    // Only a dialog with no looper yet is added, so running the same dialog again does not add it
    // twice.
    if (XLooper* looper = qx::gui::ApplicationLooper(); looper && !Looper())
        looper->AddHandler(this);
    if (!descriptionFile.empty())
        LoadDescription(descriptionFile);
}

// The parent's centre is tried first, and the work area's centre replaces it when the dialog would
// stick out. With a 1920x1080 work area and a 400x200 dialog, a parent centred at (1800, 200)
// would put the right edge at 2000, so the dialog goes to (760, 440) instead. An empty work area
// skips this check.
juce::Rectangle<int> XDialog::CentredBounds(juce::Rectangle<int> dialog, juce::Rectangle<int> parent,
                                            juce::Rectangle<int> workArea)
{
    auto r = dialog.withCentre(parent.isEmpty() ? workArea.getCentre() : parent.getCentre());
    if (!workArea.isEmpty() && !workArea.contains(r))
        r = dialog.withCentre(workArea.getCentre());
    return r;
}

// Takes effect at the next RunModal, which builds the button anew.
void XDialog::SetExtraButton(const XString& label, std::function<void()> action)
{
    extraLabel = label;
    extraAction = std::move(action);
}

void XDialog::BuildExtraButton()
{
    // The old button goes before the label is checked, so a run with an emptied label does not
    // keep the button of the run before.
    if (extraButton)
    {
        if (auto* holder = extraButton->getParentComponent())
            holder->removeChildComponent(extraButton.get());
        extraButton.reset();
    }
    if (extraLabel.empty() || content == nullptr)
        return;
    extraButton = std::make_unique<juce::TextButton>(juce::String::fromUTF8(extraLabel.c_str()));
    extraButton->setComponentID("ExtraButton");
    // Focus stays where it was, so a click here neither ends the editing of a field nor makes the
    // button take Return from the dialog.
    extraButton->setWantsKeyboardFocus(false);
    extraButton->setMouseClickGrabsKeyboardFocus(false);
    extraButton->onClick = [this] {
        if (extraAction)
            extraAction();
    };
    // On the row of the dialog's own buttons, at its left edge.
    juce::Rectangle<int> row(8, content->getHeight() - 32, 0, 24);
    // Only the row's top and height are used. Without an OKButton it is 24 high and ends 8 above
    // the bottom: content 200 high gives 168 to 192.
    if (XView* ok = content->FindView("OKButton"))
        row = ok->getBounds();
    const int width = extraButton->getBestWidthForHeight(row.getHeight()) + 8;
    extraButton->setBounds(8, row.getY(), width, row.getHeight());
    content->addAndMakeVisible(extraButton.get());
}

XDialogResult XDialog::RunModal(juce::Component* parent, uint32_t timeoutMs)
{
    QX_ASSERT_THREAD(Gui);
    // An explicit parent wins and is remembered for later runs; next comes the one already set,
    // then the main window.
    parentWindow = parent ? parent : parentWindow ? parentWindow : gMainWindow;
    // The order matters: the extra button is placed by the OKButton that Build loads, and the loop
    // below ends at once unless the result starts as X_DIALOG_RUNNING.
    Build();
    BuildExtraButton();
    ResetResult();

    // The hook gets the dialog fully built, but it is never placed or shown and no timeout starts.
    // Its answer takes the usual way through EndModal, so typed text is entered and the result
    // signal goes out.
    if (gAnswerHook)
    {
        const XDialogResult answer = gAnswerHook(*this);
        EndModal(answer);
        return result;
    }

    // Inside the parent's window when there is one; on the desktop otherwise, centred
    // on the work area of the display.
    juce::Component::SafePointer<juce::Component> host(parentWindow ? parentWindow->getTopLevelComponent() : nullptr);
    if (host)
    {
        const auto area = host->getLocalBounds();
        // Coordinates are the host's own, so its area serves as both parent and work area. A
        // dialog 400 wide in a host 300 wide would start at -50; the clamp to 0 keeps its top left
        // corner in view.
        auto r = CentredBounds(getLocalBounds(), area, area);
        setBounds(r.withPosition(std::max(0, r.getX()), std::max(0, r.getY())));
        host->addChildComponent(this);
    }
    else
    {
        auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = displays.getPrimaryDisplay();
        const auto work = display ? display->userArea : juce::Rectangle<int>();
        setBounds(CentredBounds(getLocalBounds(), {}, work));
    }

    running = true;
    if (timeoutMs > 0)
    {
        timeout = std::make_unique<TimeoutTimer>(*this);
        // Zero means no timeout, and scaling must not round a short one down to zero: 10 ms at
        // scale 0.01 becomes 1 ms.
        timeout->startTimer(std::max(1, static_cast<int>(std::lround(timeoutMs * gTimeScale))));
    }
    if (host)
    {
        setVisible(true);
        toFront(true);
    }
    else
        ShowOnDesktop();
    enterModalState(true);
    if (isShowing())
        grabKeyboardFocus();
    // Whatever stood over the window a moment ago (a menu, a chooser) is gone: the window is
    // drawn again, whole, so that the dialog stands over what the window shows now.
    if (parentWindow != nullptr)
        if (juce::Component* top = parentWindow->getTopLevelComponent())
            top->repaint();
    // Anything run by the loop may delete the dialog, so self is tested first in the condition and
    // no member may be touched after the loop until it has been tested again. Hiding the dialog by
    // other means ends the loop too; the result is then still X_DIALOG_RUNNING and becomes Cancel
    // below.
    juce::Component::SafePointer<XDialog> self(this);
    qx::gui::RunEventLoopUntil([&] { return !self || !isVisible() || result != X_DIALOG_RUNNING; }, -1);
    if (!self)
        return X_DIALOG_CANCEL;
    if (timeout)
        timeout->stopTimer();
    exitModalState(0);
    if (isOnDesktop())
        removeFromDesktop();
    // The host may have gone during the loop, or the dialog may have been moved to another parent;
    // it is taken out only of the host it was added to.
    if (host && getParentComponent() == host.getComponent())
        host->removeChildComponent(this);
    running = false;
    if (result == X_DIALOG_RUNNING)
        result = X_DIALOG_CANCEL;
    return result;
}

namespace {
/** Enters the text typed into every field below c; false when a field refused its text. */
bool EnterTypedText(juce::Component& c)
{
    // The whole tree is visited even after a refusal: the recursive call stands left of the && so
    // that it is not skipped, and the remaining fields still enter their texts.
    bool ok = true;
    for (juce::Component* child : c.getChildren())
    {
        if (auto* field = dynamic_cast<XTextEditView*>(child); field != nullptr && field->HasTypedText())
        {
            // Commit also returns false when the value merely did not change, so only this flag
            // tells a refusal.
            bool read = true;
            field->Commit(&read);
            ok = read && ok;
        }
        ok = EnterTypedText(*child) && ok;
    }
    return ok;
}
} // namespace

// Cancel skips the fields, so unreadable text cannot hold up Escape or a timeout. For an accepted
// answer the result is stored before the window hides and the signal goes out, so listeners find
// it final. RunModal takes the window out of its host only later, once its loop ends.
void XDialog::EndModal(XDialogResult r)
{
    // A button does not take the keyboard from a field, so what the user typed there is still
    // only typed: the answer acts on it once entered. A text the field refuses keeps the dialog
    // open, showing the value it acts on (the status line says why).
    if (r != X_DIALOG_CANCEL && r != X_DIALOG_RUNNING && content && !EnterTypedText(*content))
        return;
    result = r;
    if (timeout)
        timeout->stopTimer();
    setVisible(false);
    resultSignal.Emit(r);
}

// X_DIALOG_RUNNING stands for "not an answer"; derived dialogs add their letters.
XDialogResult XDialog::KeyResult(juce::juce_wchar) const { return X_DIALOG_RUNNING; }

XDialogResult XDialog::MessageResult(uint32_t what) const
{
    return what == X_CLOSE_REQUESTED ? X_DIALOG_CANCEL : X_DIALOG_RUNNING;
}

bool XDialog::HandleKey(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        Accept();
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        Dismiss();
        return true;
    }
    // Letters held with the command modifier are no answers, so a copy shortcut does not count as
    // C for Cancel.
    if (const auto r = KeyResult(key.getTextCharacter()); r != X_DIALOG_RUNNING && !key.getModifiers().isCommandDown())
    {
        EndModal(r);
        return true;
    }
    return XPopupWindow::HandleKey(key);
}

void XDialog::MessageReceived(XMessage* message)
{
    if (message)
        if (const auto r = MessageResult(message->what); r != X_DIALOG_RUNNING)
        {
            EndModal(r);
            return;
        }
    XView::MessageReceived(message);
}

void XDialog::TimerFired(int32_t timerId)
{
    // A tick arriving after an answer must not replace it with Cancel.
    if (timerId == X_DIALOG_TIMER && result == X_DIALOG_RUNNING)
        EndModal(X_DIALOG_CANCEL);
}

// ---- XOKDialog

XOKDialog::XOKDialog(const XString& title, const XString& t, juce::Component* parent, const XString& file,
                     const XString& ok)
    : XDialog(file.empty() ? XString("Dialogs\\OKDialog.txt") : file, "OKDialog"), titleText(title), text(t),
      okLabel(ok)
{
    // Used when RunModal is called without a parent.
    parentWindow = parent;
}

void XOKDialog::WireButton(const char* name, const XString& buttonLabel, uint32_t what)
{
    // A description file may lack the button or use another kind of view for it; it is then left
    // as it is. A wired button sends its code to this dialog, where MessageReceived turns it into
    // a result.
    auto* control = dynamic_cast<XControl*>(content->FindView(name));
    if (!control)
        return;
    control->SetLabel(buttonLabel);
    control->SetMessageCode(what);
    control->SetTargetHandler(this);
}

void XOKDialog::Build()
{
    // The base must go first: it replaces the content, and views wired earlier would be lost.
    XDialog::Build();
    SetTitle(titleText);
    if (XView* v = content->FindView("DialogText"))
    {
        if (auto* t = dynamic_cast<XText*>(v))
            t->SetText(text);
        else
            v->SetLabel(text);
    }
    WireButton("OKButton", okLabel, X_MSG_DIALOG_OK);
}

XDialogResult XOKDialog::KeyResult(juce::juce_wchar c) const
{
    // Y counts as OK because XYesNoCancelDialog uses the same button and result for Yes.
    return (c == 'O' || c == 'o' || c == 'Y' || c == 'y') ? X_DIALOG_OK : X_DIALOG_RUNNING;
}

XDialogResult XOKDialog::MessageResult(uint32_t what) const
{
    return what == X_MSG_DIALOG_OK ? X_DIALOG_OK : XDialog::MessageResult(what);
}

// ---- XOKCancelDialog

XOKCancelDialog::XOKCancelDialog(const XString& title, const XString& t, juce::Component* parent, const XString& file,
                                 const XString& ok, const XString& cancel)
    : XOKDialog(title, t, parent, file.empty() ? XString("Dialogs\\okcanceldialog.txt") : file, ok), cancelLabel(cancel)
{
    // Replaces the name "OKDialog" given by the base constructor.
    SetName("OKCancelDialog");
}

void XOKCancelDialog::Build()
{
    XOKDialog::Build();
    WireButton("CancelButton", cancelLabel, X_MSG_DIALOG_CANCEL);
}

XDialogResult XOKCancelDialog::KeyResult(juce::juce_wchar c) const
{
    // With no No button here, N means Cancel; XYesNoCancelDialog catches N before it gets this
    // far.
    if (c == 'C' || c == 'c' || c == 'N' || c == 'n')
        return X_DIALOG_CANCEL;
    return XOKDialog::KeyResult(c);
}

XDialogResult XOKCancelDialog::MessageResult(uint32_t what) const
{
    return what == X_MSG_DIALOG_CANCEL ? X_DIALOG_CANCEL : XOKDialog::MessageResult(what);
}

// ---- XYesNoCancelDialog

XYesNoCancelDialog::XYesNoCancelDialog(const XString& title, const XString& t, juce::Component* parent,
                                       const XString& file, const XString& yes, const XString& no,
                                       const XString& cancel)
    : XOKCancelDialog(title, t, parent, file.empty() ? XString("Dialogs\\YesNoCancelDialog.txt") : file, yes, cancel),
      noLabel(no)
{
    SetName("YesNoCancelDialog");
}

void XYesNoCancelDialog::Build()
{
    XOKCancelDialog::Build();
    WireButton("NoButton", noLabel, X_MSG_DIALOG_NO);
    // Comes last, as the widths depend on the labels just set.
    WidenButtons();
}

void XYesNoCancelDialog::WidenButtons()
{
    const char* order[3] = {"OKButton", "NoButton", "CancelButton"};
    XView* buttons[3] = {};
    for (int i = 0; i < 3; ++i)
        buttons[i] = content->FindView(order[i]);
    // Each button too narrow for its label grows to the left, keeping its right edge, and pushes
    // those before it left by the same amount, so the gaps stay. With buttons 70 wide at 100, 180
    // and 260, a No label 82 wide needs 90: No moves to 160 and OK to 80. Buttons never shrink.
    for (int i = 0; i < 3; ++i)
    {
        XView* b = buttons[i];
        if (!b)
            continue;
        const int textWidth =
            static_cast<int>(std::ceil(b->EffectiveFont().getStringWidthFloat(juce::String(b->Label()))));
        const int needed = textWidth + 8;
        const int diff = needed - b->getWidth();
        if (diff <= 0)
            continue;
        b->setBounds(b->getX() - diff, b->getY(), b->getWidth() + diff, b->getHeight());
        for (int j = 0; j < i; ++j)
            if (buttons[j])
                buttons[j]->setTopLeftPosition(buttons[j]->getX() - diff, buttons[j]->getY());
    }
}

XDialogResult XYesNoCancelDialog::KeyResult(juce::juce_wchar c) const
{
    // Tested before the base, which would take N as Cancel.
    if (c == 'N' || c == 'n')
        return X_DIALOG_NO;
    return XOKCancelDialog::KeyResult(c);
}

XDialogResult XYesNoCancelDialog::MessageResult(uint32_t what) const
{
    return what == X_MSG_DIALOG_NO ? X_DIALOG_NO : XOKCancelDialog::MessageResult(what);
}

// ---- XErrorDialog

XString XErrorDialog::DefaultTitle()
{
    // Translated once, at the first call, and kept: a translation hook set later no longer changes
    // this title.
    static const XString title = qx::gui::TranslateText("FileDialogs", "Error...");
    return title;
}

// The null parent leaves the choice to RunModal, and the empty file name selects the OK dialog's
// description.
XErrorDialog::XErrorDialog(const XString& title, const XString& t) : XOKDialog(title, t, nullptr, XString(), "OK")
{
    SetName("ErrorDialog");
}

XErrorDialog::XErrorDialog(const XString& t) : XErrorDialog(DefaultTitle(), t) {}
