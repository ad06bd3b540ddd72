#pragma once
// An IDeviceUI without a screen: dialogs are answered from a table of titles, progress tasks
// run on their own thread while the caller's pump keeps the application's loop turning, and
// the folder chooser returns a preset folder. For command-line tools and tests.

#include "device/DeviceUI.h"

#include <functional>
#include <map>
#include <mutex>

namespace qx {

class AnsweringDeviceUI : public IDeviceUI
{
public:
    struct Shown
    {
        DialogRequest request;
        int answer = 0;
    };

    /** The answer for dialogs with this title (others get their default: 1 for one-button,
        error and OK/Cancel dialogs, 1 for Yes/No/Cancel). */
    void answer(const XString& title, int result);
    /** Called with every dialog as it is shown, before it is answered (on the showing thread,
        outside the UI's lock). */
    void setDialogHook(std::function<void(const DialogRequest&)> hook) { dialogHook = std::move(hook); }
    /** Called for every wait step on the waiting thread (e.g. to pump the application's loop). */
    void setPump(std::function<void()> pump) { pump_ = std::move(pump); }
    /** Called with the running task at every wait step of a modal progress window (on the
        showing thread): what a user watching the window sees, or the place to press its
        "Cancel" button. */
    void setProgressHook(std::function<void(ProgressTask&)> hook) { progressHook = std::move(hook); }
    /** The folder chooser's answer; empty means cancelled. */
    void setFolder(const XString& folder) { folder_ = folder; }

    /** Every dialog shown so far, in order. */
    XList<Shown> shown() const;
    /** Titles of every dialog shown so far. */
    XList<XString> titles() const;
    /** Progress task titles run or shown so far. */
    XList<XString> progressTitles() const;
    int quitRequests() const { return quitRequests_.load(); }
    int refreshes() const { return refreshes_.load(); }
    void clear();

    int showDialog(const DialogRequest& request) override;
    void runModalProgress(ProgressTask& task) override;
    void showProgress(ProgressTask& task) override;
    bool chooseFolder(const XString& title, const XString& startFolder, const XString& filter,
                      XString& folder) override;
    void wait(int ms) override;
    void refreshWindows() override { ++refreshes_; }
    void requestQuit() override { ++quitRequests_; }

private:
    mutable std::mutex mutex_;
    std::map<XString, int> answers;
    XList<Shown> shown_;
    XList<XString> progress_;
    std::function<void()> pump_;
    std::function<void(const DialogRequest&)> dialogHook;
    std::function<void(ProgressTask&)> progressHook;
    ProgressTask* running_ = nullptr; // the modal progress window's task (showing thread)
    XString folder_;
    std::atomic<int> quitRequests_{0};
    std::atomic<int> refreshes_{0};
};

} // namespace qx
