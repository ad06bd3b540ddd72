#include "gui/dialogs/MessageDialogs.h"

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XMessageDialogOptions& o)
{
    return ShowMessageDialog(kind, title, text, o, XString(), nullptr);
}

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XMessageDialogOptions& o,
                      const XString& extraLabel, std::function<void()> extraAction)
{
    auto pick = [](const XString& given, const char* fallback) { return given.empty() ? XString(fallback) : given; };
    std::unique_ptr<XDialog> dialog;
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
        dialog = title.empty() ? std::make_unique<XErrorDialog>(text) : std::make_unique<XErrorDialog>(title, text);
        break;
    }
    dialog->SetExtraButton(extraLabel, std::move(extraAction));
    return dialog->RunModal(o.parent, o.timeoutMs);
}

int ShowMessageDialog(XMessageKind kind, const XString& title, const XString& text, const XString& okLabel,
                      const XString& cancelLabel, const XString& noLabel)
{
    XMessageDialogOptions o;
    o.okLabel = okLabel;
    o.cancelLabel = cancelLabel;
    o.noLabel = noLabel;
    return ShowMessageDialog(kind, title, text, o);
}
