/*
 * Keeps the installed observer in one atomic pointer. Each notification loads it once and calls
 * through that copy, so a removal in between can't make the call go through null.
 */
#include "params/ParamChangeObserver.h"

#include <atomic>

namespace {
std::atomic<IParamChangeObserver*> g_observer{nullptr};
}

namespace qx {
void SetParamChangeObserver(IParamChangeObserver* observer) { g_observer.store(observer); }

IParamChangeObserver* GetParamChangeObserver() { return g_observer.load(); }

void NoteParamChanging(XParam* param)
{
    if (IParamChangeObserver* observer = g_observer.load(std::memory_order_acquire))
        observer->ParamChanging(param);
}

void NoteParamEditing(XParam* param)
{
    if (IParamChangeObserver* observer = g_observer.load(std::memory_order_acquire))
        observer->ParamEditing(param);
}
} // namespace qx
