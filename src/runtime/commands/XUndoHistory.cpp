/*
 * Runs operations and keeps the undoable ones on two stacks, so they can be undone and redone.
 * Perform adds to the undo stack, and Step carries one entry from one stack to the other, running
 * the operation between two short holds of the lock. Operations, the listener and the preparation
 * hook run with the lock free, since the mutex is not recursive and they may query the history.
 * Ids travel with their entries, which lets StateId recognise a place reached again.
 */
#include "runtime/commands/XUndoHistory.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {

std::atomic<XUndoHistory*> g_history{nullptr};

// Adds the local offset from UTC in force now, so a zone two hours ahead gives 7,200,000 ms more
// than UTC.
int64_t LocalMillisecondsSince1970()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return ms + int64_t(local.tm_gmtoff) * 1000;
}

} // namespace

XOperation::XOperation(const XString& operationName, int32_t typeCode)
    : name_(operationName), type(typeCode), created(LocalMillisecondsSince1970())
{
}

// A depth of 0 becomes 1, otherwise Perform would drop each entry it had just added.
XUndoHistory::XUndoHistory(size_t maxDepth) : maxDepth_(maxDepth == 0 ? 1 : maxDepth) {}

void XUndoHistory::Perform(std::unique_ptr<XOperation> operation)
{
    if (!operation)
        return;
    operation->Do();
    operation->SetDone(true);
    // Such an operation leaves both stacks alone, redo included, and the listener is not called.
    if (!operation->IsUndoable())
        return; // announced by being done, then deleted
    // Copied now because the operation is moved into the stack below.
    const XString name = operation->OperationName();
    {
        std::lock_guard<std::mutex> hold(lock_);
        undo_.push_back({std::move(operation), nextId++});
        redo_.clear();
        // With a depth of 2, adding id 3 drops id 1 and makes baseId 1; undoing 3 and 2 then
        // reports 1, as after the first operation.
        if (undo_.size() > maxDepth_)
        {
            baseId = undo_.front().id; // undoing everything left now ends at the dropped one's state
            undo_.erase(undo_.begin());
        }
    }
    Tell({Event::Kind::Performed, name, {}});
}

bool XUndoHistory::Step(bool redo)
{
    XList<Entry>& from = redo ? redo_ : undo_;
    XList<Entry>& to = redo ? undo_ : redo_;
    Entry top;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (from.empty())
            return false;
        // While the operation runs, its entry is in neither stack, so counts and names read
        // meanwhile leave it out.
        top = std::move(from.back());
        from.pop_back();
    }
    const XString name = top.operation->OperationName();
    if (const XString why = top.operation->RefusalReason(); !why.empty())
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            from.push_back(std::move(top));
        }
        Tell({Event::Kind::Refused, name, why, redo});
        return false;
    }
    if (redo)
        top.operation->Redo();
    else
        top.operation->Undo();
    top.operation->SetDone(redo);
    {
        std::lock_guard<std::mutex> hold(lock_);
        to.push_back(std::move(top));
    }
    Tell({redo ? Event::Kind::Redone : Event::Kind::Undone, name, {}});
    return true;
}

void XUndoHistory::Undo(int count)
{
    if (count == 0 || !CanUndo())
        return;
    // The hook runs once per call, not per step: Undo(3) asks it once, then each step asks its own
    // operation's RefusalReason.
    if (prepare_)
        if (const XString why = prepare_(); !why.empty())
        {
            Tell({Event::Kind::Refused, NextUndoName(), why, false});
            return;
        }
    for (int i = 0; i < count; ++i)
        if (!Step(false))
            break;
}

void XUndoHistory::Redo(int count)
{
    if (count == 0 || !CanRedo())
        return;
    if (prepare_)
        if (const XString why = prepare_(); !why.empty())
        {
            Tell({Event::Kind::Refused, NextRedoName(), why, true});
            return;
        }
    // A negative count redoes everything.
    for (int i = 0; count < 0 || i < count; ++i)
        if (!Step(true))
            break;
}

void XUndoHistory::Clear()
{
    {
        std::lock_guard<std::mutex> hold(lock_);
        undo_.clear();
        redo_.clear();
        // A fresh id keeps a state id noted before the clear from matching the emptied history.
        baseId = nextId++;
    }
    Tell({Event::Kind::Cleared, {}, {}});
}

bool XUndoHistory::CanUndo() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return !undo_.empty();
}

bool XUndoHistory::CanRedo() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return !redo_.empty();
}

XString XUndoHistory::NextUndoName() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return undo_.empty() ? XString() : undo_.back().operation->OperationName();
}

XString XUndoHistory::NextRedoName() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return redo_.empty() ? XString() : redo_.back().operation->OperationName();
}

int32_t XUndoHistory::CurrentIndex() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(undo_.size()) - 1;
}

size_t XUndoHistory::UndoCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return undo_.size();
}

size_t XUndoHistory::RedoCount() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return redo_.size();
}

uint64_t XUndoHistory::StateId() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return undo_.empty() ? baseId : undo_.back().id;
}

void XUndoHistory::SetListener(std::function<void(const Event&)> listener) { listener_ = std::move(listener); }

void XUndoHistory::SetPreparation(std::function<XString()> prepare) { prepare_ = std::move(prepare); }

void XUndoHistory::Tell(const Event& event)
{
    if (listener_)
        listener_(event);
}

XUndoHistory* XUndoHistory::Get() { return g_history.load(); }

// Stores the pointer without taking ownership; install null before the installed history is
// destroyed.
void XUndoHistory::Install(XUndoHistory* history) { g_history.store(history); }
