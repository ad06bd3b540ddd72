#pragma once
// Everything the device link needs from the user, in one small interface: dialogs, modal
// progress windows, a folder chooser and a responsive wait. The GUI implements it with its
// template dialogs and by running its event loop; tests and command-line tools answer from
// options (AnsweringDeviceUI).

#include "runtime/DialogResults.h"
#include "runtime/XTypes.h"

#include <atomic>
#include <functional>
#include <mutex>

class FirmwareUpdateDialog;

namespace qx {

enum class DialogKind
{
    Message,        // one button
    OkCancel,       // two buttons: result 1 or 2
    YesNoCancel,    // three buttons: result 1, 3 or 2
    Error,          // an error report with one button
    FirmwareUpdate, // the firmware offer (OK/cancel with its "Save User Presets" extras)
};

struct DialogRequest
{
    DialogKind kind = DialogKind::Message;
    XString title;
    XString text;
    XString templateName;                     // dialog description file, relative to System, empty for none
    XList<XString> buttons;                   // labels in button order (yes/ok, no, cancel)
    FirmwareUpdateDialog* firmware = nullptr; // for DialogKind::FirmwareUpdate
    XString details;                          // non-empty: a "Details…" button shows this text
};

/** The work of a modal progress window: run() on a thread of its own while the window shows
    the title, the status text and (with a bar) the progress. */
class ProgressTask
{
public:
    ProgressTask(XString title, bool hasProgressBar, int32_t threadPriority)
        : title_(std::move(title)), hasBar(hasProgressBar), priority_(threadPriority)
    {
    }
    virtual ~ProgressTask() = default;

    /** The window's thread. Returns when the work is done. */
    virtual void run() = 0;

    /** True when the window offers a "Cancel" button for this task. */
    virtual bool cancellable() const { return false; }
    /** The "Cancel" button (GUI thread): the task stops at its next safe point. */
    virtual void cancel() {}

    const XString& title() const { return title_; }
    bool hasProgressBar() const { return hasBar; }
    /** The GUI library's thread priority level the window's thread runs at. */
    int32_t threadPriority() const { return priority_; }

    /** 0 ... 1. */
    double progress() const { return progress_.load(); }
    void setProgress(double fraction) { progress_.store(fraction); }
    XString status() const
    {
        std::lock_guard lock(statusMutex);
        return status_;
    }
    void setStatus(const XString& text)
    {
        std::lock_guard lock(statusMutex);
        status_ = text;
    }

private:
    XString title_;
    bool hasBar;
    int32_t priority_;
    std::atomic<double> progress_{0.0};
    mutable std::mutex statusMutex;
    XString status_;
};

class IDeviceUI
{
public:
    virtual ~IDeviceUI() = default;

    /** A modal dialog; returns its result (see the constants above). GUI thread. */
    virtual int showDialog(const DialogRequest& request) = 0;
    /** Shows the task's modal window and runs task.run() on its own thread; returns when it has
        ended. GUI thread. */
    virtual void runModalProgress(ProgressTask& task) = 0;
    /** Shows the task's window without waiting: the caller runs the task and calls
        hideProgress once it has ended. GUI thread. */
    virtual void showProgress(ProgressTask& task) { (void)task; }
    /** Takes down the window of showProgress. GUI thread. */
    virtual void hideProgress(ProgressTask& task) { (void)task; }
    /** The folder chooser; false when cancelled. */
    virtual bool chooseFolder(const XString& title, const XString& startFolder, const XString& filter,
                              XString& folder) = 0;
    /** Waits about `ms` while the GUI keeps painting and handling events (never a plain sleep
        of the GUI thread). */
    virtual void wait(int ms) = 0;

    /** The main window's busy state (Any thread). */
    virtual void setBusy(bool on) { (void)on; }
    /** The wait cursor (GUI thread). */
    virtual void setWaitCursor(bool on) { (void)on; }
    /** Windows refresh themselves from the parameters (the link finished a transfer). */
    virtual void refreshWindows() {}
    /** A complete picture of the unit's display arrived. */
    virtual void displayUpdated() {}
    /** False when nothing is done on displayUpdated (a view that follows the display
        picture's revision on its own pulse): the link then does not wake the application
        for each picture. */
    virtual bool wantsDisplayUpdates() const { return true; }
    /** The unit's preset list changed (the presets window redraws its table). */
    virtual void presetListChanged() {}
    /** The application is asked to quit (the user chose so in a link dialog). */
    virtual void requestQuit() {}
};

/** Waits on the GUI thread through ui.wait until `done` holds or `timeoutMs` pass (-1: no
    limit); true when done. */
bool WaitResponsive(IDeviceUI& ui, const std::function<bool()>& done, int timeoutMs, int stepMs);

/** The same wait for threads other than the GUI thread: sleeps in `stepMs` steps until `done`
    holds or `timeoutMs` pass (-1: no limit); true when done. A wait for an answer of the unit
    passes "the answer is complete or the link is gone" as `done` and its old fixed duration as
    the limit. */
bool SleepUntil(const std::function<bool()>& done, int timeoutMs, int stepMs);

/** Runs a progress task on a new thread and waits for it through ui.wait: the behaviour of a
    modal progress window without a window. */
void RunProgressOnThread(IDeviceUI& ui, ProgressTask& task, int stepMs = 5);

} // namespace qx
