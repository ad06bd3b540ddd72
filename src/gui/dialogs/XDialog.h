#pragma once
// Modal dialogs laid out by description files. XDialog runs modally and ends with a
// result; XOKDialog, XOKCancelDialog, XYesNoCancelDialog and XErrorDialog wire the
// named children of their description ("DialogText", "OKButton", "CancelButton",
// "NoButton") and answer the keys and messages of their table.

#include "gui/dialogs/XPopupWindow.h"
#include "runtime/DialogResults.h"
#include "runtime/XSignal.h"

#include <functional>
#include <memory>

/** The result of a dialog. */
enum XDialogResult : int32_t
{
    X_DIALOG_RUNNING = qx::kDialogClosed,
    X_DIALOG_OK = qx::kDialogYes, // also Yes
    X_DIALOG_CANCEL = qx::kDialogCancel,
    X_DIALOG_NO = qx::kDialogNo,
};

/** Messages of the standard dialog buttons. */
constexpr uint32_t X_MSG_DIALOG_OK = 1500;
constexpr uint32_t X_MSG_DIALOG_CANCEL = 1501;
constexpr uint32_t X_MSG_DIALOG_NO = 1502;
/** The time-out timer of RunModal. */
constexpr int32_t X_DIALOG_TIMER = XFourCC("time");

class XDialog : public XPopupWindow
{
public:
    explicit XDialog(const XString& descriptionFile = XString(), const XString& name = "Dialog");
    ~XDialog() override;

    /** Shows the dialog modally (centred on parent, null = the main window) and returns
        its result; with timeoutMs > 0 an unanswered dialog ends with Cancel. GUI thread. */
    XDialogResult RunModal(juce::Component* parent = nullptr, uint32_t timeoutMs = 0);
    /** Stores the result, hides the window (ending the modal run) and emits resultSignal. */
    void EndModal(XDialogResult result);
    /** Loads the description and wires the named children; run by every RunModal. */
    virtual void Build();
    virtual void ResetResult() { result = X_DIALOG_RUNNING; }
    /** Loads a description file into the content view and fits the window to it. */
    virtual XStatus LoadDescription(const XString& file);
    /** Return. */
    virtual void Accept() { EndModal(X_DIALOG_OK); }
    /** Escape. */
    virtual void Dismiss() { EndModal(X_DIALOG_OK); }
    /** The result a typed character gives in this class (0: not a key of the table). */
    virtual XDialogResult KeyResult(juce::juce_wchar character) const;
    /** The result a message gives in this class (0: not a message of the table). */
    virtual XDialogResult MessageResult(uint32_t what) const;

    XDialogResult Result() const { return result; }
    bool IsRunning() const { return running; }
    const XString& DescriptionFile() const { return descriptionFile; }
    void SetDescriptionFile(const XString& file) { descriptionFile = file; }
    juce::Component* ParentWindow() const { return parentWindow; }
    bool IsDialog() const override { return true; }

    XSignal<XDialogResult> resultSignal;

    /** A button left of the dialog's own buttons that does not end the dialog ("Details...");
        added when the dialog is built. An empty label removes it. */
    void SetExtraButton(const XString& label, std::function<void()> action);
    /** The extra button once built, else null. */
    juce::TextButton* ExtraButton() const { return extraButton.get(); }

    bool HandleKey(const juce::KeyPress& key) override;
    void MessageReceived(XMessage* message) override;
    void TimerFired(int32_t timerId) override;

    // Process-wide settings
    /** The main window dialogs centre on when given no parent. */
    static void SetMainWindow(juce::Component* window);
    static juce::Component* MainWindow();
    /** Scales every time-out (tests shorten the 5000 ms waits); 1 by default. */
    static void SetTimeScale(double scale);
    /** When set, RunModal builds the dialog and returns the hook's answer without showing
        it (automated runs and tests). */
    static void SetAnswerHook(std::function<XDialogResult(XDialog&)> hook);
    /** The centred rectangle of RunModal: on the parent's bounds, or on the work area of
        the parent's display when it would not fit there. Screen coordinates. */
    static juce::Rectangle<int> CentredBounds(juce::Rectangle<int> dialog, juce::Rectangle<int> parent,
                                              juce::Rectangle<int> workArea);

protected:
    XDialogResult result = X_DIALOG_RUNNING;
    XString descriptionFile;
    juce::Component* parentWindow = nullptr;

private:
    void BuildExtraButton();

    class TimeoutTimer;
    std::unique_ptr<TimeoutTimer> timeout;
    XString extraLabel;
    std::function<void()> extraAction;
    std::unique_ptr<juce::TextButton> extraButton;
    bool running = false;
};

/** Message with an OK button. */
class XOKDialog : public XDialog
{
public:
    XOKDialog(const XString& title, const XString& text, juce::Component* parent = nullptr,
              const XString& descriptionFile = XString(), const XString& okLabel = "OK");

    void Build() override;
    XDialogResult KeyResult(juce::juce_wchar character) const override;
    XDialogResult MessageResult(uint32_t what) const override;

    const XString& Text() const { return text; }
    const XString& OKLabel() const { return okLabel; }

protected:
    /** Gives a named button its label, message and this dialog as target. */
    void WireButton(const char* name, const XString& label, uint32_t what);

    XString titleText;
    XString text;
    XString okLabel;
};

/** OK and Cancel. Escape, "C" and "N" cancel. */
class XOKCancelDialog : public XOKDialog
{
public:
    XOKCancelDialog(const XString& title, const XString& text, juce::Component* parent = nullptr,
                    const XString& descriptionFile = XString(), const XString& okLabel = "OK",
                    const XString& cancelLabel = "Cancel");

    void Build() override;
    void Dismiss() override { EndModal(X_DIALOG_CANCEL); }
    XDialogResult KeyResult(juce::juce_wchar character) const override;
    XDialogResult MessageResult(uint32_t what) const override;

protected:
    XString cancelLabel;
};

/** Yes, No and Cancel; a No label wider than its button widens it. */
class XYesNoCancelDialog : public XOKCancelDialog
{
public:
    XYesNoCancelDialog(const XString& title, const XString& text, juce::Component* parent = nullptr,
                       const XString& descriptionFile = XString(), const XString& yesLabel = "Yes",
                       const XString& noLabel = "No", const XString& cancelLabel = "Cancel");

    void Build() override;
    XDialogResult KeyResult(juce::juce_wchar character) const override;
    XDialogResult MessageResult(uint32_t what) const override;
    /** Widens "OKButton", "NoButton", "CancelButton" to their labels plus 8 pixels, right
        edges fixed, moving the earlier buttons left by the same amount. */
    void WidenButtons();

protected:
    XString noLabel;
};

/** An error message with "OK" and a default title. */
class XErrorDialog : public XOKDialog
{
public:
    XErrorDialog(const XString& title, const XString& text);
    explicit XErrorDialog(const XString& text);
    /** "Error...", through the application's text hook, fetched once per process. */
    static XString DefaultTitle();
};

namespace qx::gui {
/** The application's text hook for the framework's fixed texts (section, text) -> text;
    without one texts pass unchanged. */
void SetTranslateText(std::function<XString(const XString& section, const XString& text)> hook);
XString TranslateText(const XString& section, const XString& text);
} // namespace qx::gui
