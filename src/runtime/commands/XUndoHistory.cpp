#include "runtime/commands/XUndoHistory.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace
{

std::atomic<XUndoHistory*> g_history{nullptr};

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
    : m_name(operationName), m_type(typeCode), m_created(LocalMillisecondsSince1970())
{
}

XUndoHistory::XUndoHistory(size_t maxDepth) : m_maxDepth(maxDepth == 0 ? 1 : maxDepth) {}

void XUndoHistory::Perform(std::unique_ptr<XOperation> operation)
{
    if (!operation)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    operation->Do();
    operation->SetDone(true);
    if (!operation->IsUndoable())
        return; // announced by being done, then deleted
    m_undo.push_back(std::move(operation));
    m_redo.clear();
    if (m_undo.size() > m_maxDepth)
        m_undo.erase(m_undo.begin());
}

void XUndoHistory::Undo(int count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (int i = 0; i < count && !m_undo.empty(); ++i)
    {
        std::unique_ptr<XOperation> top = std::move(m_undo.back());
        m_undo.pop_back();
        top->Undo();
        top->SetDone(false);
        m_redo.push_back(std::move(top));
    }
}

void XUndoHistory::Redo(int count)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // A negative count redoes everything.
    for (int i = 0; (count < 0 || i < count) && !m_redo.empty(); ++i)
    {
        std::unique_ptr<XOperation> top = std::move(m_redo.back());
        m_redo.pop_back();
        top->Redo();
        top->SetDone(true);
        m_undo.push_back(std::move(top));
    }
}

void XUndoHistory::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_undo.clear();
    m_redo.clear();
}

bool XUndoHistory::CanUndo() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return !m_undo.empty();
}

bool XUndoHistory::CanRedo() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return !m_redo.empty();
}

XString XUndoHistory::NextUndoName() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_undo.empty() ? XString() : m_undo.back()->OperationName();
}

XString XUndoHistory::NextRedoName() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_redo.empty() ? XString() : m_redo.back()->OperationName();
}

int32_t XUndoHistory::CurrentIndex() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return int32_t(m_undo.size()) - 1;
}

XUndoHistory* XUndoHistory::Get()
{
    return g_history.load();
}

void XUndoHistory::Install(XUndoHistory* history)
{
    g_history.store(history);
}
