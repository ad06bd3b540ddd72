/*
 * Holds parameters in an ordered entry list, with an id map beside it, and fills both from
 * descriptor tables. AddParams passes each row through CreateParam and AddParam, then registers
 * the result when a path prefix is given. Look-ups by id use the map; look-ups by name scan the
 * list and remember their hits. Only the name cache is under a lock, so adding must be over before
 * other threads start to read.
 */
#include "params/XParamGroup.h"

#include "params/ParamSupport.h"
#include "params/XRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

XParamGroup::XParamGroup(const XString& name) : XHandler(name), name_(name) {}

XParamGroup::~XParamGroup()
{
    // The look-up proves that the path still leads to this group, so another group's registration
    // is never removed.
    if (!registeredPath.empty() && GetGroupRegistry().FindItem(registeredPath) == this)
        GetGroupRegistry().Remove(registeredPath);
    for (const ParamRec& rec : entries)
        if (rec.owned)
            delete rec.param;
}

void XParamGroup::AddParam(XParam* param, int32_t id, bool owned)
{
    if (!param)
        return;
    // A repeated id keeps both entries in the list, but the index then leads to the later one. A
    // parameter with id -1 can be reached only by position or name.
    entries.push_back({param, id, owned});
    if (id != -1)
        idIndex[id] = param;
}

void XParamGroup::AddSubGroup(XParamGroup* group)
{
    if (!group || group->GetAlias().empty())
        return;
    // A second group with the same alias replaces the first. Subgroups are not owned, and the
    // destructor leaves them alone.
    subGroups[group->GetAlias()] = group;
}

XParamGroup* XParamGroup::FindSubGroup(const XString& alias) const
{
    auto it = subGroups.find(alias);
    return it == subGroups.end() ? nullptr : it->second;
}

void XParamGroup::AddParams(const ParamDesc* table, const char* pathPrefix)
{
    if (!table)
        return;
    const bool registering = pathPrefix && *pathPrefix;
    for (const ParamDesc* row = table; row->name[0]; ++row)
    {
        // Bounded: a descriptor name is a fixed array and need not be terminated.
        const XString name(row->name, strnlen(row->name, sizeof row->name));
        const size_t open = name.find('[');
        const size_t close = open == XString::npos ? XString::npos : name.find(']', open);
        if (open != XString::npos && close != XString::npos)
        {
            // A row named "Gain[3]dB" with id 10 becomes Gain1dB, Gain2dB and Gain3dB with ids 10,
            // 11 and 12. A count that is zero or not a number creates nothing.
            const int count = std::atoi(name.substr(open + 1, close - open - 1).c_str());
            for (int k = 1; k <= count; ++k)
            {
                const XString instance = name.substr(0, open) + std::to_string(k) + name.substr(close + 1);
                XParam* param = CreateParam(row);
                AddParam(param, row->id + k - 1, true);
                // The name goes in as an argument, so a percent sign in it is not read as a
                // format.
                if (registering)
                    param->Register("%s\\%s", pathPrefix, instance.c_str());
            }
            continue;
        }
        XParam* param = CreateParam(row);
        AddParam(param, row->id, true);
        if (registering)
            param->Register("%s\\%s", pathPrefix, name.c_str());
    }
}

XParam* XParamGroup::CreateParam(const ParamDesc* desc)
{
    if (!desc)
        return nullptr;
    switch (desc->type)
    {
    case PT_TIME: return new TimeParam(desc);
    case PT_TEXT: return new StringParam(desc);
    case PT_PROXY: return new XProxyParam(desc);
    default: return new FloatParam(desc);
    }
}

XParam* XParamGroup::FindParam(int32_t id) const
{
    auto it = idIndex.find(id);
    return it == idIndex.end() ? nullptr : it->second;
}

XParam* XParamGroup::GetParamAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= entries.size())
        return nullptr;
    return entries[size_t(index)].param;
}

XParam* XParamGroup::GetParamAt(int32_t index, int32_t* id) const
{
    XParam* param = GetParamAt(index);
    // An entry without an id also yields -1, so only the returned pointer tells whether the index
    // was valid.
    if (id)
        *id = param ? entries[size_t(index)].id : -1;
    return param;
}

XParam* XParamGroup::FindParamByName(const char* name)
{
    if (!name)
        return nullptr;
    {
        // The key is the spelling asked for, so "gain" and "GAIN" are cached separately. Misses
        // are not cached, so a parameter added later can still be found.
        std::lock_guard hold(nameCacheLock);
        auto it = nameCache.find(name);
        if (it != nameCache.end())
            return it->second;
    }
    for (const ParamRec& rec : entries)
    {
        XParam* param = rec.param;
        if (qx::EqualsIgnoreCase(param->Name().c_str(), name) || qx::EqualsIgnoreCase(param->GetPath().c_str(), name))
        {
            std::lock_guard hold(nameCacheLock);
            nameCache.emplace(name, param);
            return param;
        }
    }
    return nullptr;
}

void XParamGroup::CollectChangedSince(XList<XParam*>& list, uint32_t time, bool append) const
{
    if (!append)
        list.clear();
    for (const ParamRec& rec : entries)
        if (rec.param->GetLastChangeTime() >= time)
            list.push_back(rec.param);
}

void XParamGroup::WatchParams(const int32_t* ids, XHandler* watcher, int32_t key)
{
    if (!ids)
    {
        // Parameters without an id are not in the index and so are not watched here.
        for (const auto& [id, param] : idIndex)
            param->AddWatcher(watcher, key, true);
        return;
    }
    for (const int32_t* id = ids; *id != -1; ++id)
        if (XParam* param = FindParam(*id))
            param->AddWatcher(watcher, key, true);
}

void XParamGroup::ResetParams(uint32_t flags)
{
    if (!(flags & 4))
        return;
    for (const ParamRec& rec : entries)
        rec.param->ResetToDefault();
}
