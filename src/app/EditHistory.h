#pragma once
// The editor's edit history: an undo history of 100 steps fed by the edit recorder, with
// what the application adds to it:
//  - a step closes when the user's gesture ends: after the event that changed it, or, while a
//    mouse button is held (a drag), the mouse wheel turns (notches less than kWheelPauseMs
//    apart) or a modal dialog runs, once that is over;
//  - Undo and Redo report in the status text; a refused one also in a message;
//  - the document's modified mark follows the history (back at the saved state it is clear);
//  - opening a preset file, a recall, a synchronisation from the unit and a listen-mode swap
//    clear the history, saying so in the status text.
//
// Threads: the GUI thread.

#include "runtime/XTypes.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

class XUndoHistory;
class XParamDoc;

namespace qx {
class EditRecorder;
}

namespace qx::app {
class EditHistory : private juce::Timer
{
public:
    static constexpr size_t kDepth = 100;
    /** Wheel notches closer together than this are one gesture (one step). */
    static constexpr uint32_t kWheelPauseMs = 400;

    struct Hooks
    {
        std::function<XParamDoc*()> document;
        std::function<void(const XString&)> status;
        /** Shows a refusal (title, text); called later, never from inside the command. */
        std::function<void(const XString&, const XString&)> message;
    };

    explicit EditHistory(Hooks hooks);
    ~EditHistory() override;

    /** Starts recording; the state now counts as the saved one. */
    void Start();
    /** Stops recording and forgets every step (before the parameters go). */
    void Stop();

    qx::EditRecorder& Recorder() { return *recorder; }
    XUndoHistory& History() { return *history; }

    /** The document was saved: this is the saved state now. */
    void MarkSaved();
    /** Values were set by the program, not the user (the link's start reading the unit): not
        a step. The document counts as unmodified afterwards, so this state is the saved one. */
    void ForgetProgramChanges();
    /** The settings were replaced under the history: it is emptied, with a status text that
        gives the reason ("Undo history cleared (preset file opened)"). */
    void StateReplaced(const XString& reason);

    /** Checks whether the gesture of the open step has ended, and closes it when it has. */
    void CheckGestureEnd();

private:
    void timerCallback() override;
    void Heard(int kind, const XString& name, const XString& reason, bool redo);
    void FollowSavedState();
    bool GestureStillRunning() const;
    class WheelWatch;

    Hooks hooks;
    std::unique_ptr<XUndoHistory> history;
    std::unique_ptr<qx::EditRecorder> recorder;
    uint64_t savedState = 0;
    bool savedReachable = true;
    bool checkPosted = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::unique_ptr<WheelWatch> wheel;
};
} // namespace qx::app
