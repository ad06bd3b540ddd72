/*
 * Maps a message kind and its texts to one of the dialog classes, runs it modally and hands back
 * its result. The two shorter overloads only prepare arguments and end in the overload with the
 * extra button, where the dialog is created. An error is logged before its dialog appears, so the
 * log has it while the user is still reading.
 */
#include "gui/dialogs/MessageDialogs.h"

#include "runtime/PrintableText.h"
#include "runtime/XLog.h"

namespace {
/** Every failure the user is told of goes to the log too, on one line. */
void LogShownError(const XString& title, const XString& text)
{
    // Title "Load" and text "a\nb" become "Load: a b"; without a title the text stands alone.
    XString line = title.empty() ? text : title + ": " + text;
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    LogError("%s", qx::PrintableText(line).c_str());
}
} // namespace

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XMessageDialogOptions& o)
{
    // The empty label keeps BuildExtraButton from making a button, so the null action is never
    // reached.
    return ShowMessageDialog(kind, title, text, o, XString(), nullptr);
}

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XMessageDialogOptions& o,
                      const XString& extraLabel, std::function<void()> extraAction)
{
    auto pick = [](const std::optional<XString>& given, const char* fallback) { return given.value_or(fallback); };
    std::unique_ptr<XDialog> dialog;
    // A new kind needs its own case: dialog is used right after the switch and would still be
    // null.
    switch (kind)
    {
    case XMessageKind::OK:
        dialog = std::make_unique<XOKDialog>(title, text, o.parent, o.descriptionFile, pick(o.okLabel, "OK"));
        break;
    case XMessageKind::OKCancel:
        dialog = std::make_unique<XOKCancelDialog>(title, text, o.parent, o.descriptionFile, pick(o.okLabel, "OK"),
                                                   pick(o.cancelLabel, "Cancel"));
        break;
    case XMessageKind::YesNoCancel:
        dialog = std::make_unique<XYesNoCancelDialog>(title, text, o.parent, o.descriptionFile, pick(o.okLabel, "Yes"),
                                                      pick(o.noLabel, "No"), pick(o.cancelLabel, "Cancel"));
        break;
    case XMessageKind::Error:
        LogShownError(title, text);
        dialog = title.empty() ? std::make_unique<XErrorDialog>(text) : std::make_unique<XErrorDialog>(title, text);
        break;
    }
    dialog->SetExtraButton(extraLabel, std::move(extraAction));
    return dialog->RunModal(o.parent, o.timeoutMs);
}

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XString& okLabel,
                      const XString& cancelLabel, const XString& noLabel)
{
    // Empty turns into unset here, so a button meant to be blank has to go through the options
    // overload.
    auto given = [](const XString& label) { return label.empty() ? std::nullopt : std::optional<XString>(label); };
    XMessageDialogOptions o;
    o.okLabel = given(okLabel);
    o.cancelLabel = given(cancelLabel);
    o.noLabel = given(noLabel);
    return ShowMessageDialog(kind, title, text, o);
}
