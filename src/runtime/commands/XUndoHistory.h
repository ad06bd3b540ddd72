#pragma once
// Undoable operations and the optional process-wide undo history: two stacks, a maximum depth
// and one lock. An operation may refuse to be undone or redone for now (it stays where it is);
// a listener hears of every change; a preparation hook runs before each undo or redo (it may
// refuse too). Operations run outside the lock, so what they set may look at the history.

#include "runtime/XTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

/** Something that can be done, undone and redone. */
class XOperation
{
public:
    /** Type codes of operations. */
    static constexpr int32_t kElementType = 7;
    static constexpr int32_t kUndoableCommandType = 30;
    static constexpr int32_t kPlainType = 31;

    explicit XOperation(const XString& operationName, int32_t typeCode = kPlainType);
    virtual ~XOperation() = default;

    virtual bool IsUndoable() const { return true; }
    virtual void Do() {}
    virtual void Undo() {}
    virtual void Redo() { Do(); }
    /** Why the operation cannot be undone or redone now; empty when it can. */
    virtual XString RefusalReason() const { return XString(); }

    const XString& OperationName() const { return name_; }
    int32_t TypeCode() const { return type; }
    bool IsDone() const { return done_; }
    void SetDone(bool done) { done_ = done; }
    /** Milliseconds since 1 January 1970, local time, at creation. */
    int64_t CreationTime() const { return created; }

private:
    XString name_;
    int32_t type;
    bool done_ = false;
    int64_t created;
};

class XUndoHistory
{
public:
    /** What a listener hears after the history changed (or refused to). */
    struct Event
    {
        enum class Kind
        {
            Performed,
            Undone,
            Redone,
            Cleared,
            Refused, // an undo or redo was refused; reason says why, both stacks are unchanged
        };
        Kind kind;
        XString name;      // the operation's name (empty for Cleared)
        XString reason;    // Refused only
        bool redo = false; // Refused only: a redo was asked for
    };

    explicit XUndoHistory(size_t maxDepth);

    /** Does the operation; an undoable one is kept (the redo stack is cleared, the oldest entry
        dropped beyond the maximum depth), any other is deleted. */
    void Perform(std::unique_ptr<XOperation> operation);
    /** Undoes up to count operations; stops at the first refusal. */
    void Undo(int count);
    /** Redoes up to count operations (all of them for a negative count); stops at a refusal. */
    void Redo(int count);
    void Clear();

    bool CanUndo() const;
    bool CanRedo() const;
    /** Name of the operation the next Undo / Redo would act on, empty when none. */
    XString NextUndoName() const;
    XString NextRedoName() const;
    /** Top of the undo stack, -1 when empty. */
    int32_t CurrentIndex() const;
    size_t UndoCount() const;
    size_t RedoCount() const;
    /** Names the state the history stands at: equal ids mean the same place in the history.
        Every operation kept gets a new id; Clear starts a new one. */
    uint64_t StateId() const;

    /** Hears every change, outside the lock, on the thread that made it. */
    void SetListener(std::function<void(const Event&)> listener);
    /** Runs before every undo and redo; a non-empty result refuses it. */
    void SetPreparation(std::function<XString()> prepare);

    /** The installed history, or null. */
    static XUndoHistory* Get();
    static void Install(XUndoHistory* history);

private:
    struct Entry
    {
        std::unique_ptr<XOperation> operation;
        uint64_t id = 0;
    };
    /** One undo (or redo) step; false when there was nothing to do or it was refused. */
    bool Step(bool redo);
    void Tell(const Event& event);

    mutable std::mutex lock_;
    XList<Entry> undo_;
    XList<Entry> redo_;
    size_t maxDepth_;
    uint64_t nextId = 1;
    uint64_t baseId = 0; // the state with an empty undo stack
    std::function<void(const Event&)> listener_;
    std::function<XString()> prepare_;
};
