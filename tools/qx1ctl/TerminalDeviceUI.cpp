/*
 * Answers the device link's dialogs without a person and runs its long tasks while the
 * application's loop keeps turning. showDialog() gets its answer from answerFor(), which looks at
 * known titles first and at the dialog's kind after that, and leaves real confirmations to
 * confirm(), where --yes decides. Dialogs and linking questions are kept with their answers in
 * shown_, and the text of the last refusal in refused, both under mutex_. runModalProgress() puts
 * the task on its own thread and waits through wait(), which calls the pump.
 */
#include "TerminalDeviceUI.h"

#include "runtime/XThread.h"

#include <algorithm>
#include <chrono>

namespace qx::ctl {
namespace {

constexpr const char* kConnectTitle = "Qorvex Connect...";
constexpr const char* kFirmwareOfferTitle = "New Firmware Available";
constexpr const char* kStoreTitle = "Store Preset...";
constexpr const char* kRecallTitle = "Recall Preset...";

// Makes a dialog text fit into an error message: line breaks become blanks, then runs of blanks
// shrink to one and trailing ones go. "Save?\r\n\r\nNow" becomes "Save? Now".
XString oneLine(XString text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    XString out;
    for (char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

TerminalDeviceUI::TerminalDeviceUI(Output& out, bool yes) : out_(out), yes_(yes)
{
    // The callback uses this object's mutex_, shown_ and refused. linking_ is declared last in the
    // class and so is destroyed first, while those members still exist; keep it last.
    linking_ = InstallLinkingAnswers(yes, [this](const XString& title, const XString& text, bool answeredYes) {
        qx::DialogRequest r;
        r.kind = qx::DialogKind::OkCancel;
        r.title = title;
        r.text = text;
        std::lock_guard lock(mutex_);
        shown_.push_back({r, answeredYes ? qx::kDialogYes : qx::kDialogCancel});
        if (!answeredYes)
            refused = oneLine(text);
    });
}

TerminalDeviceUI::~TerminalDeviceUI() = default;

XList<TerminalDeviceUI::Shown> TerminalDeviceUI::shown() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

bool TerminalDeviceUI::lastShown(const XString& title, Shown& out) const
{
    std::lock_guard lock(mutex_);
    // Searched from the newest entry back, as the same title can have been shown several times.
    for (auto it = shown_.rbegin(); it != shown_.rend(); ++it)
        if (it->request.title == title)
        {
            out = *it;
            return true;
        }
    return false;
}

XString TerminalDeviceUI::refusedConfirmation() const
{
    std::lock_guard lock(mutex_);
    return refused;
}

// The caller chooses what yes and no mean: the question about unsaved changes passes kDialogNo as
// its yes. Only a refusal is recorded, so with --yes refused stays untouched here.
int TerminalDeviceUI::confirm(const XString& text, int yes, int no)
{
    if (yes_)
        return yes;
    std::lock_guard lock(mutex_);
    refused = oneLine(text);
    return no;
}

int TerminalDeviceUI::answerFor(const qx::DialogRequest& r)
{
    const bool threeButtons = r.kind == qx::DialogKind::YesNoCancel;
    if (r.title == kConnectTitle)
    {
        if (threeButtons)
        {
            // Yes uploads from the unit, No downloads to it, Cancel ("Quit") would quit.
            switch (direction_)
            {
            case Direction::FromUnit: return qx::kDialogYes;
            case Direction::ToUnit: return qx::kDialogNo;
            case Direction::None: return qx::kDialogClosed;
            }
        }
        if (r.kind == qx::DialogKind::OkCancel)
            // A locked-out unit: only an upload is offered, and "No" would quit.
            return direction_ == Direction::FromUnit ? qx::kDialogYes : qx::kDialogClosed;
        return qx::kDialogYes; // a slaved unit's notice
    }
    // The firmware command runs the update itself; the idle tick's offer is declined.
    if (r.title == kFirmwareOfferTitle)
        return qx::kDialogCancel;
    // The slot choosers: the slot was chosen on the command line.
    if ((r.title == kStoreTitle && !threeButtons) || r.title == kRecallTitle)
        return qx::kDialogYes;
    // The slot chooser and the question about unsaved changes share this title; only the three
    // buttons tell them apart.
    if (r.title == kStoreTitle && threeButtons)
        // "Store changes to preset ... first?": with --yes the changes are discarded (No), without
        // it the recall is cancelled rather than losing them.
        return confirm(r.text, qx::kDialogNo, qx::kDialogCancel);
    switch (r.kind)
    {
    case qx::DialogKind::Message:
    case qx::DialogKind::Error: return qx::kDialogYes;
    case qx::DialogKind::YesNoCancel: return confirm(r.text, qx::kDialogYes, qx::kDialogCancel);
    case qx::DialogKind::OkCancel:
    case qx::DialogKind::FirmwareUpdate: return confirm(r.text, qx::kDialogYes, qx::kDialogCancel);
    }
    return qx::kDialogClosed;
}

int TerminalDeviceUI::showDialog(const qx::DialogRequest& request)
{
    // Worked out before the lock is taken, because confirm() locks mutex_ itself and one thread
    // must not lock a std::mutex twice.
    const int answer = answerFor(request);
    std::lock_guard lock(mutex_);
    shown_.push_back({request, answer});
    return answer;
}

void TerminalDeviceUI::runModalProgress(qx::ProgressTask& task)
{
    XThread thread(task.title(), task.threadPriority());
    if (thread.Start([&task] { task.run(); }) != X_OK)
        return;
    const bool bar = task.hasProgressBar();
    // The zero time means that nothing has been drawn yet. It makes the first pass of the loop
    // draw at once, and later ones at most every 100 ms.
    auto lastDraw = std::chrono::steady_clock::time_point{};
    while (!thread.HasEnded())
    {
        wait(5);
        const auto now = std::chrono::steady_clock::now();
        if (bar && now - lastDraw >= std::chrono::milliseconds(100))
        {
            out_.progress(task.title(), task.progress(), task.status());
            lastDraw = now;
        }
    }
    thread.WaitForEnd();
    // Skipped when no bar was ever drawn, as with a task that ended before the loop began.
    // Otherwise the end state is drawn once more, since the last drawing can be up to 100 ms old.
    if (bar && lastDraw != std::chrono::steady_clock::time_point{})
    {
        out_.progress(task.title(), task.progress(), task.status());
        out_.progressDone();
    }
}

bool TerminalDeviceUI::chooseFolder(const XString&, const XString&, const XString&, XString& folder)
{
    if (folder_.empty())
        return false;
    folder = folder_;
    return true;
}

// Pumps at least once, even for zero or a negative time. Sleeps are cut to 2 ms so that the pump
// is called often; with less than 1 ms left the count rounds down to 0 and the loop pumps on
// without sleeping.
void TerminalDeviceUI::wait(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, ms));
    do
    {
        if (pump_)
            pump_();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() > 0)
            XSleep(uint32_t(std::min<int64_t>(left.count(), 2)));
    } while (std::chrono::steady_clock::now() < end);
}

} // namespace qx::ctl
