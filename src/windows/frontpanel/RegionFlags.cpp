/*
 * Tests and edits the flag words of channel parameters, one at a time or over a whole region. The
 * region tests walk the region's group and skip entries without a parameter. The link lookups take
 * the channel name from a parameter's path, choose the counterpart channel and ask its group for
 * the same id, giving null as soon as a step fails. ChangeFlag leaves notifying to its caller,
 * while CopyFlags notifies by itself.
 */
#include "windows/frontpanel/RegionFlags.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

#include <cstdlib>

namespace qx::fp {
RegionsManager::Region* RegionAt(int index) { return RegionsManager::Instance().GetRegion(index); }

bool AllCarry(RegionsManager::Region* region, uint32_t bit)
{
    if (region == nullptr)
        return false;
    bool any = false;
    for (const ParamRec& entry : region->GetGroup().GetEntries())
    {
        if (entry.param == nullptr)
            continue;
        if ((entry.param->GetFlags() & bit) == 0)
            return false;
        any = true;
    }
    return any;
}

bool AnyCarries(RegionsManager::Region* region, uint32_t bit)
{
    if (region == nullptr)
        return false;
    for (const ParamRec& entry : region->GetGroup().GetEntries())
        if (entry.param != nullptr && (entry.param->GetFlags() & bit) != 0)
            return true;
    return false;
}

XString ChannelOf(const XParam* param)
{
    if (param == nullptr)
        return {};
    const XString& path = param->GetPath();
    const size_t slash = path.rfind('\\');
    return slash == XString::npos ? XString() : path.substr(0, slash);
}

XString ChannelLabel(const XParam* param)
{
    const XString channel = ChannelOf(param);
    if (channel.size() < 2)
        return channel;
    return channel.substr(0, channel.size() - 1) + ' ' + channel.back();
}

XString ParamName(XParam* param)
{
    if (param == nullptr)
        return {};
    if (const ParamDesc* desc = param->GetDescriptor(); desc != nullptr && desc->name[0] != '\0')
        return desc->name;
    const XString& name = param->Name();
    const size_t slash = name.rfind('\\');
    return slash == XString::npos ? name : name.substr(slash + 1);
}

XParam* OtherInputParam(XParam* param)
{
    const XString channel = ChannelOf(param);
    // Input channels count from 0, so "InputA" looks in group 1 and "InputB" in group 0. A null
    // parameter has an empty channel and ends at -1, which also keeps the last line from using it.
    const int other = channel == "InputA" ? 1 : channel == "InputB" ? 0 : -1;
    XParamGroup* group = other >= 0 ? GetInputChannel(other) : nullptr;
    return group != nullptr ? group->FindParam(param->GetId()) : nullptr;
}

XParam* LinkedOutputParam(XParam* param)
{
    const XString channel = ChannelOf(param);
    // Seven characters starting with "Output" leave room for one more, as in "Output3"; a null
    // parameter leaves here too.
    if (channel.size() != 7 || channel.rfind("Output", 0) != 0)
        return nullptr;
    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    if (linking == nullptr || linking->GetValue() != 1.0)
        return nullptr;
    XParam* linked = FindParam("%s\\linkedChannel", channel.c_str());
    // linkedChannel counts from 1 and GetOutputChannel from 0, so a value of 3 reads group 2.
    // Values outside 1 to 6, or an output that names itself, mean no link.
    const int m = linked != nullptr ? int(linked->GetValue()) : 0;
    if (m < 1 || m > 6 || XString("Output" + std::to_string(m)) == channel)
        return nullptr;
    XParamGroup* group = GetOutputChannel(m - 1);
    return group != nullptr ? group->FindParam(param->GetId()) : nullptr;
}

bool ChangeFlag(XParam* param, uint32_t bit, bool set)
{
    if (param == nullptr)
        return false;
    const uint32_t flags = param->GetFlags();
    const uint32_t wanted = set ? (flags | bit) : (flags & ~bit);
    if (wanted == flags)
        return false;
    param->SetFlags(wanted);
    return true;
}

bool CopyFlags(XParam* from, XParam* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    to->SetFlags(from->GetFlags());
    to->Notify(PN_VALUE_CHANGED);
    return true;
}
} // namespace qx::fp
