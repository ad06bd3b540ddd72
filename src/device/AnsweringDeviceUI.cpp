/*
 * Stands in for a user: dialogs get preset answers, progress tasks run without a window, and what
 * was shown is logged for the caller to inspect. The mutex guards the answers and logs, while
 * hooks and the pump are called without it, so they may call back into this object. A modal task
 * reaches wait() through RunProgressOnThread, and wait() then drives both the progress hook and
 * the pump.
 */
#include "device/AnsweringDeviceUI.h"

#include "runtime/XThread.h"

#include <chrono>

namespace qx {

void AnsweringDeviceUI::answer(const XString& title, int result)
{
    std::lock_guard lock(mutex_);
    answers[title] = result;
}

XList<AnsweringDeviceUI::Shown> AnsweringDeviceUI::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

XList<XString> AnsweringDeviceUI::titles() const
{
    std::lock_guard lock(mutex_);
    XList<XString> out;
    for (const Shown& s : shown_)
        out.push_back(s.request.title);
    return out;
}

XList<XString> AnsweringDeviceUI::progressTitles() const
{
    std::lock_guard lock(mutex_);
    return progress_;
}

// Forgets only the record; answers, hooks and the preset folder stay in force.
void AnsweringDeviceUI::clear()
{
    std::lock_guard lock(mutex_);
    shown_.clear();
    progress_.clear();
    quitRequests_ = 0;
    refreshes_ = 0;
}

int AnsweringDeviceUI::showDialog(const DialogRequest& request)
{
    // Runs before the lookup, so the hook can still call answer() for this very dialog.
    if (dialogHook)
        dialogHook(request);
    std::lock_guard lock(mutex_);
    const auto it = answers.find(request.title);
    const int result = it != answers.end() ? it->second : kDialogYes;
    shown_.push_back({request, result});
    return result;
}

void AnsweringDeviceUI::runModalProgress(ProgressTask& task)
{
    {
        std::lock_guard lock(mutex_);
        progress_.push_back(task.title());
    }
    // Saved and restored so that a modal task started from within another's wait gives the hook
    // back its outer task.
    ProgressTask* const outer = running_;
    running_ = &task;
    RunProgressOnThread(*this, task);
    running_ = outer;
}

void AnsweringDeviceUI::showProgress(ProgressTask& task)
{
    std::lock_guard lock(mutex_);
    progress_.push_back(task.title());
}

bool AnsweringDeviceUI::chooseFolder(const XString&, const XString&, const XString&, XString& folder)
{
    std::lock_guard lock(mutex_);
    if (folder_.empty())
        return false;
    folder = folder_;
    return true;
}

void AnsweringDeviceUI::wait(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The body runs at least once, so even wait(0) pumps.
    do
    {
        if (progressHook && running_ != nullptr)
            progressHook(*running_);
        if (pump_)
            pump_();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() > 0)
            XSleep(uint32_t(std::min<int64_t>(left.count(), 2)));
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace qx
