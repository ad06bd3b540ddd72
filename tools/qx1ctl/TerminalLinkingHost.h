#pragma once
// The terminal's answers to the confirmations of channel linking and configurations (the
// edit-mode and configuration-change questions): yes with --yes, otherwise no. Installed for
// as long as the returned object lives. Kept apart from the device link's UI because both
// define their own dialog-result constants.

#include "runtime/XTypes.h"

#include <functional>
#include <memory>

class XParam;

namespace qx::ctl {

/** What the linking rules ask of the rest of the run; unset ones answer no / do nothing. */
struct LinkingHooks
{
    std::function<bool()> presetLoading;     // the preset document is being read
    std::function<bool()> listenSwap;        // listen mode swaps the live and compare settings
    std::function<void(XParam*)> sendToUnit; // one parameter to the unit now
};

class LinkingAnswers
{
public:
    virtual ~LinkingAnswers() = default;
    virtual void setHooks(LinkingHooks hooks) = 0;
};

/** `note` hears of every question: its title, text and whether it was answered yes. */
std::unique_ptr<LinkingAnswers>
InstallLinkingAnswers(bool yes, std::function<void(const XString& title, const XString& text, bool answeredYes)> note);

} // namespace qx::ctl
