#pragma once
// The device link's user interface on a terminal: every dialog is answered from the command
// line's options (and the subcommand's choice of synchronisation direction), progress windows
// become a progress bar on standard error, the folder chooser returns the folder given on the
// command line, and waits keep the application's loop and the link's idle tick turning.
// Also answers the confirmations of channel linking and configurations (TerminalLinkingHost).

#include "Output.h"

#include "device/DeviceUI.h"
#include "TerminalLinkingHost.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace qx::ctl {

class TerminalDeviceUI : public qx::IDeviceUI
{
public:
    /** How the first synchronisation's question is answered. */
    enum class Direction
    {
        FromUnit, // upload the unit's settings into the model (changes nothing on the unit)
        ToUnit,   // download the model to the unit
        None,     // no transfer (the dialog is closed)
    };

    struct Shown
    {
        qx::DialogRequest request;
        int answer = 0;
    };

    TerminalDeviceUI(Output& out, bool yes);
    ~TerminalDeviceUI() override;

    void setDirection(Direction d) { direction_ = d; }
    /** The folder the folder chooser returns (empty: cancelled). */
    void setFolder(const XString& folder) { folder_ = folder; }
    /** Called on every wait step of the thread that plays the GUI thread. */
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }

    XList<Shown> shown() const;
    /** The last dialog with this title, or null. */
    bool lastShown(const XString& title, Shown& out) const;
    /** A confirmation was answered no because --yes was not given: its text. */
    XString refusedConfirmation() const;
    int quitRequests() const { return quitRequests_.load(); }

    // IDeviceUI
    int showDialog(const qx::DialogRequest& request) override;
    void runModalProgress(qx::ProgressTask& task) override;
    bool chooseFolder(const XString& title, const XString& startFolder, const XString& filter,
                      XString& folder) override;
    void wait(int ms) override;
    void requestQuit() override { ++quitRequests_; }

    /** The linking rules' questions about the document and the link. */
    void setLinkingHooks(LinkingHooks hooks) { linking_->setHooks(std::move(hooks)); }

private:
    int answerFor(const qx::DialogRequest& request);
    int confirm(const XString& text, int yes, int no);

    Output& out_;
    bool yes_;
    Direction direction_ = Direction::FromUnit;
    XString folder_;
    std::function<void()> pump_;
    mutable std::mutex mutex_;
    XList<Shown> shown_;
    XString refused;
    std::atomic<int> quitRequests_{0};
    std::unique_ptr<LinkingAnswers> linking_;
};

} // namespace qx::ctl
