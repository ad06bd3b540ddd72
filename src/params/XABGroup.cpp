#include "params/XParamGroup.h"

#include "params/ParamHost.h"

#include <algorithm>

XABGroup::XABGroup(const XString& name) : XParamGroup(name) {}

XABGroup::~XABGroup()
{
    // Not through m_selector: during shutdown its destruction is not announced, so it may be gone.
    XParam::RemoveWatcherEverywhere(this);
}

void XABGroup::SetABSelector(XParam* selector)
{
    if (!selector || m_selector)
        return;
    const size_t count = size_t(GetParamCount());
    if (m_memoryA.size() < count)
    {
        m_memoryA.assign(count, 0.0f);
        m_memoryB.assign(count, 0.0f);
        m_memoryLength = uint16_t(count);
        ResetMemories();
    }
    m_selector = selector;
    selector->AddWatcher(this, 0, true);
}

void XABGroup::ResetMemories()
{
    const size_t count = std::min(m_memoryA.size(), size_t(GetParamCount()));
    for (size_t i = 0; i < count; ++i)
    {
        const float def = float(GetParamAt(int32_t(i))->GetDefault());
        m_memoryA[i] = def;
        m_memoryB[i] = def;
    }
}

void XABGroup::CopyCurrentToMemories()
{
    if (m_memoryA.empty())
        return;
    const size_t count = std::min(m_memoryA.size(), size_t(GetParamCount()));
    for (size_t i = 0; i < count; ++i)
    {
        const float value = float(GetParamAt(int32_t(i))->GetValue());
        m_memoryA[i] = value;
        m_memoryB[i] = value;
    }
    m_lastCaptureTime = GetParamHost().Now();
}

void XABGroup::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (!param)
        return;
    if (param == m_selector && code == PN_DESTROYED)
    {
        m_selector = nullptr;
        return;
    }
    if (param != m_selector || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
    {
        XParamGroup::ParamChanged(code, param, key);
        return;
    }
    const int32_t count = GetParamCount();
    if (m_memoryLength != count || m_memoryA.size() != size_t(count))
        return;
    const bool selectB = m_selector->GetValue() != 0.0;
    XList<float>& save = selectB ? m_memoryA : m_memoryB;
    const XList<float>& load = selectB ? m_memoryB : m_memoryA;
    for (int32_t i = 0; i < count; ++i)
    {
        XParam* entry = GetParamAt(i);
        if (entry->GetType() == PT_TEXT)
            continue;
        save[size_t(i)] = float(entry->GetValue());
        entry->SetValue(load[size_t(i)], true);
    }
}
