/*
 * Joins an undo history and an edit recorder to the user's gestures and to the document's modified
 * mark. When the recorder opens a step, a check is posted to the message loop; it closes the step,
 * or starts a timer that repeats the check until the gesture is over. Events of the history come
 * back through Heard, which updates the status text and compares the current state with the saved
 * one. Start installs the recorder and the history, and Stop takes them out again.
 */
#include "app/EditHistory.h"

#include "documents/XParamDoc.h"
#include "params/history/EditRecorder.h"
#include "params/history/EditedState.h"
#include "runtime/commands/XUndoHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
namespace {
constexpr int kGesturePollMs = 30;
}

/** Notes when the mouse wheel last turned over any of the program's windows. */
class EditHistory::WheelWatch : public juce::MouseListener
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override
    {
        last = juce::Time::getMillisecondCounter();
        turned = true;
    }
    // The unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 gives 16
    // ms. The turned flag keeps the initial 0 from passing for a real wheel move shortly after the
    // counter starts.
    bool turnedWithin(uint32_t ms) const { return turned && juce::Time::getMillisecondCounter() - last < ms; }

private:
    uint32_t last = 0;
    bool turned = false;
};

EditHistory::EditHistory(Hooks h)
    : hooks(std::move(h)), history(std::make_unique<XUndoHistory>(kDepth)),
      recorder(std::make_unique<qx::EditRecorder>(*history)), wheel(std::make_unique<WheelWatch>())
{
    recorder->SetRecordable(qx::IsRecordedEdit);
    recorder->SetLockCheck(qx::EditLockReason);
    recorder->SetStepOpened([this] {
        // One pending check is enough, however many steps open before it runs.
        if (checkPosted)
            return;
        checkPosted = true;
        // The posted call can run after this object is gone. The weak pointer has expired by then,
        // so the call does not touch this.
        std::weak_ptr<bool> weak = alive;
        // After the event that opened the step: the gesture's own changes are all in by then.
        juce::MessageManager::callAsync([this, weak] {
            if (weak.lock())
            {
                checkPosted = false;
                CheckGestureEnd();
            }
        });
    });
    // The kind travels as an int because the header only forward-declares XUndoHistory and cannot
    // name its nested enum.
    history->SetListener([this](const XUndoHistory::Event& e) { Heard(int(e.kind), e.name, e.reason, e.redo); });
}

EditHistory::~EditHistory()
{
    *alive = false;
    Stop();
}

void EditHistory::Start()
{
    recorder->Install();
    XUndoHistory::Install(history.get());
    juce::Desktop::getInstance().addGlobalMouseListener(wheel.get());
    MarkSaved();
}

void EditHistory::Stop()
{
    stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener(wheel.get());
    // Another history may have been installed since; only our own is taken out.
    if (XUndoHistory::Get() == history.get())
        XUndoHistory::Install(nullptr);
    recorder->Uninstall();
    history->SetListener(nullptr); // going away: nothing to tell
    history->Clear();
}

void EditHistory::MarkSaved()
{
    savedState = history->StateId();
    savedReachable = true;
}

void EditHistory::ForgetProgramChanges()
{
    // The step is dropped first, so that the state id MarkSaved takes is the one that remains
    // without it.
    recorder->DiscardStep();
    MarkSaved();
}

void EditHistory::StateReplaced(const XString& reason)
{
    stopTimer();
    recorder->Clear(); // Heard(Cleared) takes the saved state
    // Sent after the clear, so the text with the reason follows the plain one from Heard.
    if (hooks.status)
        hooks.status("Undo history cleared (" + reason + ")");
}

bool EditHistory::GestureStillRunning() const
{
    if (wheel->turnedWithin(kWheelPauseMs))
        return true;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumMouseSources(); ++i)
        if (auto* source = desktop.getMouseSource(i); source != nullptr && source->isDragging())
            return true;
    // A dialog the gesture asked (a confirmation) is still up.
    return juce::Component::getCurrentlyModalComponent() != nullptr;
}

// Called by the posted check and by the timer. With no open step, or while the recorder is held,
// it closes nothing and stops polling. After a wheel notch, polls 30 ms apart still find the
// gesture running at 390 ms and close the step at about 420 ms, the first poll past the 400 ms
// pause.
void EditHistory::CheckGestureEnd()
{
    if (!recorder->IsStepOpen() || recorder->IsHeld())
    {
        stopTimer();
        return;
    }
    if (GestureStillRunning())
    {
        if (!isTimerRunning())
            startTimer(kGesturePollMs);
        return;
    }
    stopTimer();
    recorder->CloseStep();
}

void EditHistory::timerCallback() { CheckGestureEnd(); }

void EditHistory::Heard(int kind, const XString& name, const XString& reason, bool redo)
{
    using Kind = XUndoHistory::Event::Kind;
    switch (Kind(kind))
    {
    case Kind::Performed:
        // A new step after undoing past the saved state: that state cannot come back.
        FollowSavedState();
        break;
    case Kind::Undone:
    case Kind::Redone:
        FollowSavedState();
        if (hooks.status)
            hooks.status((Kind(kind) == Kind::Undone ? "Undo " : "Redo ") + name);
        break;
    case Kind::Cleared:
    {
        // Unmodified now (a file just opened): the empty history is the saved state.
        XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
        // If the document is still modified, no state in the emptied history matches the saved
        // one. The mark then stays set through undo and redo until MarkSaved, or a clear with an
        // unmodified document.
        savedReachable = doc == nullptr || !doc->IsModified();
        savedState = history->StateId();
        if (hooks.status)
            hooks.status("Undo history cleared");
        break;
    }
    case Kind::Refused:
    {
        // The status line shows no colons: they separate its fields.
        const XString text = XString("Cannot ") + (redo ? "redo " : "undo ") + name + ". " + reason;
        if (hooks.status)
            hooks.status(text);
        if (hooks.message)
        {
            // The hook and texts are captured by value, so the posted call does not need this
            // object.
            auto show = hooks.message;
            const XString title = redo ? "Redo" : "Undo";
            juce::MessageManager::callAsync([show, title, text] { show(title, text); });
        }
        break;
    }
    }
}

// With state 5 saved, undoing to 4 sets the modified mark and redoing to 5 clears it. The document
// is called only when its mark has to change.
void EditHistory::FollowSavedState()
{
    XParamDoc* doc = hooks.document ? hooks.document() : nullptr;
    if (doc == nullptr)
        return;
    const bool atSaved = savedReachable && history->StateId() == savedState;
    if (atSaved != !doc->IsModified())
        doc->MarkModified(!atSaved);
}
} // namespace qx::app
