/*
 * Answers the device link's requests with the editor's own dialogs, progress windows and folder
 * chooser, and passes plain notifications on to optional hooks. The parent window is asked from
 * its hook each time a dialog or progress window is made, so it may change between calls. Progress
 * comes in two forms: one call that lasts as long as its window runs, and a show and hide pair
 * whose windows are kept here in between. Waiting and the wait cursor also work off the GUI
 * thread, by sleeping and by posting the change to it.
 */
#include "app/GuiDeviceUI.h"

#include "app/FileChoosers.h"
#include "app/ProgressWindow.h"
#include "gui/EventLoop.h"
#include "gui/dialogs/MessageDialogs.h"
#include "runtime/XThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <thread>

namespace qx::app {
namespace {
// A button the request names keeps its label as given, an empty one too (the synchronisation
// question's direction buttons are pictures); one it does not name takes the dialog's own.
std::optional<XString> Button(const qx::DialogRequest& r, size_t i)
{
    if (i < r.buttons.size())
        return r.buttons[i];
    return std::nullopt;
}
} // namespace

GuiDeviceUI::GuiDeviceUI(Hooks h) : hooks(std::move(h)) {}

GuiDeviceUI::~GuiDeviceUI()
{
    // Windows whose hideProgress never came are hidden here, before the list destroys them.
    for (auto& window : shownProgress)
        window->Hide();
}

int GuiDeviceUI::showDialog(const qx::DialogRequest& request)
{
    XMessageDialogOptions options;
    options.parent = hooks.parent ? hooks.parent() : nullptr;
    options.descriptionFile = request.templateName;
    XMessageKind kind = XMessageKind::OK;
    switch (request.kind)
    {
    case qx::DialogKind::Message:
        kind = XMessageKind::OK;
        // Labels are taken by position. A YesNoCancel request with two buttons names yes and no,
        // and its cancel button keeps the dialog's own label.
        options.okLabel = Button(request, 0);
        break;
    case qx::DialogKind::Error:
        kind = XMessageKind::Error;
        options.okLabel = Button(request, 0);
        break;
    case qx::DialogKind::OkCancel:
    case qx::DialogKind::FirmwareUpdate:
        kind = XMessageKind::OKCancel;
        options.okLabel = Button(request, 0);
        options.cancelLabel = Button(request, 1);
        // Only a firmware question that names no template of its own gets this description file.
        if (request.kind == qx::DialogKind::FirmwareUpdate && options.descriptionFile.empty())
            options.descriptionFile = "Dialogs\\FirmwareUpdatedialog.txt";
        break;
    case qx::DialogKind::YesNoCancel:
        kind = XMessageKind::YesNoCancel;
        options.okLabel = Button(request, 0);
        options.noLabel = Button(request, 1);
        options.cancelLabel = Button(request, 2);
        break;
    }
    if (request.details.empty())
        return ShowMessageDialog(kind, request.title, request.text, options);
    juce::Component* parent = options.parent;
    // The handler holds copies of the details and title, so it does not refer back to the request.
    return ShowMessageDialog(kind, request.title, request.text, options, "Details\xE2\x80\xA6",
                             [parent, details = request.details, title = request.title] {
                                 XMessageDialogOptions o;
                                 o.parent = parent;
                                 ShowMessageDialog(XMessageKind::OK, title, details, o);
                             });
}

void GuiDeviceUI::runModalProgress(qx::ProgressTask& task)
{
    // The window is a local, so it exists exactly as long as Run does.
    ProgressWindow window(task, hooks.parent ? hooks.parent() : nullptr);
    window.Run();
}

void GuiDeviceUI::showProgress(qx::ProgressTask& task)
{
    auto window = std::make_unique<ProgressWindow>(task, hooks.parent ? hooks.parent() : nullptr);
    window->Show();
    // The list owns the window from here on, which keeps it alive after this call until
    // hideProgress or the destructor.
    shownProgress.push_back(std::move(window));
}

void GuiDeviceUI::hideProgress(qx::ProgressTask& task)
{
    // Windows are matched by the task's address, so the caller must pass the same object it gave
    // to showProgress. The loop ends right after the erase, which invalidates the iterator; a task
    // that is not found is ignored.
    for (auto it = shownProgress.begin(); it != shownProgress.end(); ++it)
        if (&(*it)->Task() == &task)
        {
            (*it)->Hide();
            shownProgress.erase(it);
            return;
        }
}

bool GuiDeviceUI::chooseFolder(const XString& title, const XString& startFolder, const XString&, XString& folder)
{
    ChooserRequest request;
    request.kind = ChooserKind::Folder;
    request.title = title;
    request.startFolder = startFolder;
    return FileChoosers::Choose(request, folder);
}

void GuiDeviceUI::RunEventLoopFor(int ms)
{
    // Looks the manager up without creating one, so a wait in a program without a GUI just sleeps.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        // A wait shorter than one pass still lets pending events through once.
        qx::gui::RunEventLoopFor(ms);
        return;
    }
    // A negative time counts as 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, ms)));
}

void GuiDeviceUI::wait(int ms) { RunEventLoopFor(ms); }

// Shares one depth count with setWaitCursor, so calls of the two nest in each other.
void GuiDeviceUI::setBusy(bool on) { setWaitCursor(on); }

void GuiDeviceUI::setWaitCursor(bool on)
{
    auto apply = [this, on] {
        // Counts nested requests: on, on, off leaves 1 and the cursor stays. An extra off stops at
        // 0, so the next on still shows it. The count changes only on the message thread and needs
        // no lock.
        waitCursorDepth = std::max(0, waitCursorDepth + (on ? 1 : -1));
        if (waitCursorDepth > 0)
            juce::MouseCursor::showWaitCursor();
        else
            juce::MouseCursor::hideWaitCursor();
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
        apply();
    else
        juce::MessageManager::callAsync(apply);
}

void GuiDeviceUI::refreshWindows()
{
    // Each hook may be unset, and then the notification is dropped.
    if (hooks.refreshWindows)
        hooks.refreshWindows();
}

void GuiDeviceUI::displayUpdated()
{
    if (hooks.displayUpdated)
        hooks.displayUpdated();
}

void GuiDeviceUI::presetListChanged()
{
    if (hooks.presetListChanged)
        hooks.presetListChanged();
}

void GuiDeviceUI::requestQuit()
{
    if (hooks.requestQuit)
        hooks.requestQuit();
}
} // namespace qx::app
