/*
 * Keeps two sets of remembered values for a group and exchanges them with the live ones when a
 * watched selector parameter changes. Both sets are indexed by position in the group, so the
 * parameters must be in place before SetABSelector sizes them.
 */
#include "params/XParamGroup.h"

#include "params/ParamHost.h"

#include <algorithm>

XABGroup::XABGroup(const XString& name) : XParamGroup(name) {}

XABGroup::~XABGroup()
{
    // Not through selector_: during shutdown its destruction is not announced, so it may be gone.
    XParam::RemoveWatcherEverywhere(this);
}

void XABGroup::SetABSelector(XParam* selector)
{
    if (!selector || selector_)
        return;
    const size_t count = size_t(GetParamCount());
    if (memoryA.size() < count)
    {
        memoryA.assign(count, 0.0f);
        memoryB.assign(count, 0.0f);
        memoryLength = uint16_t(count);
        ResetMemories();
    }
    selector_ = selector;
    // selector_ is set first because ParamChanged recognises the selector by that pointer, and
    // this call asks for a notification at once.
    selector->AddWatcher(this, 0, true);
}

void XABGroup::ResetMemories()
{
    const size_t count = std::min(memoryA.size(), size_t(GetParamCount()));
    for (size_t i = 0; i < count; ++i)
    {
        const float def = float(GetParamAt(int32_t(i))->GetDefault());
        memoryA[i] = def;
        memoryB[i] = def;
    }
}

void XABGroup::CopyCurrentToMemories()
{
    if (memoryA.empty())
        return;
    const size_t count = std::min(memoryA.size(), size_t(GetParamCount()));
    for (size_t i = 0; i < count; ++i)
    {
        const float value = float(GetParamAt(int32_t(i))->GetValue());
        memoryA[i] = value;
        memoryB[i] = value;
    }
    lastCaptureTime = GetParamHost().Now();
}

void XABGroup::CopyCurrentToMemories(int32_t id)
{
    const size_t count = std::min(memoryA.size(), size_t(GetParamCount()));
    for (size_t i = 0; i < count; ++i)
    {
        int32_t entryId = -1;
        XParam* param = GetParamAt(int32_t(i), &entryId);
        // The loop does not stop at a match, so entries sharing an id are all copied.
        if (param != nullptr && entryId == id)
        {
            memoryA[i] = float(param->GetValue());
            memoryB[i] = memoryA[i];
        }
    }
}

void XABGroup::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (!param)
        return;
    if (param == selector_ && code == PN_DESTROYED)
    {
        // Forgetting the pointer lets SetABSelector accept a new selector; the memories stay as
        // they are.
        selector_ = nullptr;
        return;
    }
    if (param != selector_ || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
    {
        XParamGroup::ParamChanged(code, param, key);
        return;
    }
    const int32_t count = GetParamCount();
    // If the group's size no longer matches the memories, nothing is swapped.
    if (memoryLength != count || memoryA.size() != size_t(count))
        return;
    const bool selectB = selector_->GetValue() != 0.0;
    // Going from 0 to 1 stores the live values in memoryA, then loads memoryB.
    XList<float>& save = selectB ? memoryA : memoryB;
    const XList<float>& load = selectB ? memoryB : memoryA;
    for (int32_t i = 0; i < count; ++i)
    {
        XParam* entry = GetParamAt(i);
        if (entry->GetType() == PT_TEXT)
            continue;
        // Saved first, since SetValue overwrites the live value.
        save[size_t(i)] = float(entry->GetValue());
        entry->SetValue(load[size_t(i)], true);
    }
}
