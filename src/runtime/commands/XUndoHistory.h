#pragma once
// Undoable operations and the optional process-wide undo history. This program never installs
// a history, so the undo commands stay disabled; the history is kept small: two stacks, a
// maximum depth and one lock, usable from any thread.

#include "runtime/XTypes.h"

#include <cstdint>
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

    const XString& OperationName() const { return m_name; }
    int32_t TypeCode() const { return m_type; }
    bool IsDone() const { return m_done; }
    void SetDone(bool done) { m_done = done; }
    /** Milliseconds since 1 January 1970, local time, at creation. */
    int64_t CreationTime() const { return m_created; }

  private:
    XString m_name;
    int32_t m_type;
    bool m_done = false;
    int64_t m_created;
};

class XUndoHistory
{
  public:
    explicit XUndoHistory(size_t maxDepth);

    /** Does the operation; an undoable one is kept (the redo stack is cleared, the oldest entry
        dropped beyond the maximum depth), any other is deleted. */
    void Perform(std::unique_ptr<XOperation> operation);
    void Undo(int count);
    void Redo(int count);
    void Clear();

    bool CanUndo() const;
    bool CanRedo() const;
    /** Name of the operation the next Undo / Redo would act on, empty when none. */
    XString NextUndoName() const;
    XString NextRedoName() const;
    /** Top of the undo stack, -1 when empty. */
    int32_t CurrentIndex() const;

    /** The installed history, or null (this program never installs one). */
    static XUndoHistory* Get();
    static void Install(XUndoHistory* history);

  private:
    mutable std::mutex m_lock;
    XList<std::unique_ptr<XOperation>> m_undo;
    XList<std::unique_ptr<XOperation>> m_redo;
    size_t m_maxDepth;
};
