/*
 * Answers the linking rules' confirmations with one fixed yes or no, and passes their other
 * requests on to hooks that can be set later. The object registers itself as the linking host when
 * built and takes itself out when destroyed, so whoever holds the pointer from
 * InstallLinkingAnswers() decides how long the answers last.
 */
#include "TerminalLinkingHost.h"

#include "params/linking/LinkingHost.h"

namespace qx::ctl {
namespace {

class TerminalLinkingHost : public LinkingAnswers, public qx::ILinkingHost
{
public:
    TerminalLinkingHost(bool yes, std::function<void(const XString&, const XString&, bool)> note)
        : yes_(yes), note_(std::move(note))
    {
        qx::SetLinkingHost(this);
    }
    // Sets the host to null rather than back to an earlier one, so two of these objects must not
    // overlap in time.
    ~TerminalLinkingHost() override { qx::SetLinkingHost(nullptr); }

    int32_t AskConfirmation(const qx::ConfirmationDialog& dialog) override
    {
        // Title and text can be null pointers, which reach note_ as empty strings.
        if (note_)
            note_(dialog.title != nullptr ? dialog.title : "", dialog.text != nullptr ? dialog.text : "", yes_);
        return yes_ ? qx::kDialogYes : qx::kDialogCancel;
    }
    bool IsPresetLoading() override { return hooks_.presetLoading && hooks_.presetLoading(); }
    bool IsListenSwapInProgress() override { return hooks_.listenSwap && hooks_.listenSwap(); }
    void SendToUnit(XParam* param) override
    {
        if (hooks_.sendToUnit)
            hooks_.sendToUnit(param);
    }
    // The unit's state after a configuration change: every subcommand that changes the unit
    // reads all of it back before it reports, so no delayed read is scheduled.
    void RequestUnitStateAfter(uint32_t) override {}

    void setHooks(LinkingHooks hooks) override { hooks_ = std::move(hooks); }

private:
    bool yes_;
    LinkingHooks hooks_;
    std::function<void(const XString&, const XString&, bool)> note_;
};

} // namespace

std::unique_ptr<LinkingAnswers>
InstallLinkingAnswers(bool yes, std::function<void(const XString& title, const XString& text, bool answeredYes)> note)
{
    return std::make_unique<TerminalLinkingHost>(yes, std::move(note));
}

} // namespace qx::ctl
