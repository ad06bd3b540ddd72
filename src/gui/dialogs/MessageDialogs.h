#pragma once
// The one-call form of the standard dialogs for the application and the device link:
// shows the dialog modally and returns 1 (OK or Yes), 2 (Cancel) or 3 (No).

#include "gui/dialogs/XDialog.h"

#include <optional>

enum class XMessageKind
{
    OK,          // "Dialogs\OKDialog.txt"
    OKCancel,    // "Dialogs\okcanceldialog.txt"
    YesNoCancel, // "Dialogs\YesNoCancelDialog.txt"
    Error,       // "Dialogs\OKDialog.txt", title "Error..." when empty
};

struct XMessageDialogOptions
{
    // Unset: the kind's own label. Set, even to an empty text, the button shows it (a button
    // whose picture says what it does gets an empty label).
    std::optional<XString> okLabel;     // unset: "OK" ("Yes" for YesNoCancel)
    std::optional<XString> cancelLabel; // unset: "Cancel"
    std::optional<XString> noLabel;     // unset: "No"
    XString descriptionFile;            // empty: the kind's own file
    juce::Component* parent = nullptr;
    uint32_t timeoutMs = 0;
};

/** GUI thread. */
int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text,
                      const XMessageDialogOptions& options = {});
/** The same with a button left of the others that does not end the dialog ("Details..."). */
int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text,
                      const XMessageDialogOptions& options, const XString& extraLabel,
                      std::function<void()> extraAction);
/** Shorthands; an empty label here is the kind's own. */
int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XString& okLabel,
                      const XString& cancelLabel = XString(), const XString& noLabel = XString());
