/*
 * Each channel enters its list at the end of its constructor and leaves it in its destructor, so
 * an index is the order of construction. A compare input must be built after the live input of the
 * same index, since it is filled from that channel and stays empty when there is none.
 * CopyInputCompare then pairs the two by index.
 */
#include "params/tables/ChannelInput.h"

#include "params/tables/CompareCopy.h"
#include "params/tables/ParamTables.h"

namespace {

XList<ChannelInput*> g_inputs;
XList<CompareChannelInput*> g_compareInputs;

} // namespace

ChannelInput::ChannelInput(const XString& name) : XABGroup(name)
{
    AddParams(qx::kInputTable, name.c_str());

    // Each band switch learns its band number through its own hook copy, then follows the mask:
    // any change of the mask re-notifies all 31 switches.
    if (XParam* mask = FindParam(qx::kGeqBandBypassId))
    {
        for (int n = 0; n < 31; ++n)
        {
            // The ids run from -65536 for band 0 to -65506 for band 30, just below
            // kGeqBandBypassFlagId.
            auto* band = dynamic_cast<XBaseParam*>(FindParam(qx::kGeqBandSwitchId0 + n));
            if (band == nullptr)
                continue;
            // Descriptor and hooks are changed in local copies, so a band number reaches only its
            // own switch. The hooks local ends with this pass, so SetDescriptor has to copy it.
            ParamDesc desc = *band->GetDescriptor();
            ParamHooks hooks = band->Hooks();
            hooks.validateUser = n;
            hooks.readUser = n;
            desc.hooks = &hooks;
            band->SetDescriptor(&desc);
            mask->AddWatcher(band, 0, true);
        }
    }
    g_inputs.push_back(this);
}

ChannelInput::~ChannelInput() { qx::ForgetChannel(g_inputs, this); }

CompareChannelInput::CompareChannelInput(int index, const XString& name) : XABGroup(name)
{
    qx::FillCompareCopy(*this, GetInputChannel(index), name);
    g_compareInputs.push_back(this);
}

CompareChannelInput::~CompareChannelInput() { qx::ForgetChannel(g_compareInputs, this); }

ChannelInput* GetInputChannel(int i) { return i >= 0 && i < int(g_inputs.size()) ? g_inputs[size_t(i)] : nullptr; }

CompareChannelInput* GetCompareInputChannel(int i)
{
    return i >= 0 && i < int(g_compareInputs.size()) ? g_compareInputs[size_t(i)] : nullptr;
}

int GetInputChannelCount() { return int(g_inputs.size()); }
int GetCompareInputChannelCount() { return int(g_compareInputs.size()); }

void CopyInputCompare(int i, bool toLive)
{
    ChannelInput* live = GetInputChannel(i);
    CompareChannelInput* compare = GetCompareInputChannel(i);
    if (live == nullptr || compare == nullptr)
        return;
    // Parameters are paired by position, not by id, so both groups must hold them in the same
    // order. The copy ends where the shorter group does.
    for (int k = 0;; ++k)
    {
        XParam* liveParam = live->GetParamAt(k);
        XParam* compareParam = compare->GetParamAt(k);
        if (liveParam == nullptr || compareParam == nullptr)
            break;
        // The written side does not count the copy as a change, so nothing is sent to the unit.
        XParam* to = toLive ? liveParam : compareParam;
        XParam* from = toLive ? compareParam : liveParam;
        to->TrackChanges(false);
        to->SetValueRaw(from->GetValue(), !toLive);
        to->SetFlags(from->GetFlags());
        to->TrackChanges(true);
    }
}

namespace qx {

ChannelInput* FindInputChannel(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The match is case-sensitive, and the first one built wins if names repeat.
    for (ChannelInput* input : g_inputs)
        if (input->GetName() == name)
            return input;
    return nullptr;
}

} // namespace qx
