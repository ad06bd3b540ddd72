/*
 * Builds the outputs and ties their derived parameters to the ones they depend on: read hooks
 * compute the shown meter and gain reduction, and watchers make a derived parameter notify when
 * its source changes. Live and compare outputs sit in two lists in order of construction, and a
 * compare output needs its live one to exist first. Copies between them go by list index, while
 * the lookups at the end go by the output's name or path.
 */
#include "params/tables/ChannelOutput.h"

#include "params/tables/CompareCopy.h"
#include "params/tables/OutputHooks.h"
#include "params/tables/ParamTables.h"

#include <cctype>
#include <strings.h>

namespace {

XList<ChannelOutput*> g_outputs;
XList<CompareChannelOutput*> g_compareOutputs;

} // namespace

ChannelOutput::ChannelOutput(const XString& name) : XABGroup(name), channelName(name)
{
    AddParams(qx::kOutputTable, name.c_str());
    g_outputs.push_back(this);
    // Taken after the append, so the first output gets 0. The hooks keep this number, and it
    // matches the list position only while no earlier output is removed.
    const auto channel = static_cast<ParamUserWord>(g_outputs.size() - 1);

    XParam* guiMeter = FindParam(qx::kOutGuiMeterId);
    XParam* gainReduction = FindParam(qx::kOutGainReductionId);
    if (guiMeter != nullptr)
        guiMeter->SetReadHook(qx::LimiterOffsetMeter, channel);
    if (gainReduction != nullptr)
        gainReduction->SetReadHook(qx::GainReductionGate, channel);

    // Derived values re-notify when what they are derived from changes.
    if (XParam* mute = FindParam(qx::kOutMuteId); mute != nullptr && gainReduction != nullptr)
        mute->AddWatcher(gainReduction, 0, true);
    if (XParam* meter = FindParam(qx::kOutMeterId); meter != nullptr && guiMeter != nullptr)
        meter->AddWatcher(guiMeter, 0, true);
    XParam* threshold = FindParam(qx::kOutThresholdId);
    if (XParam* amp = FindParam(qx::kOutAmpIndexId); amp != nullptr && threshold != nullptr)
        amp->AddWatcher(threshold, 0, true);
}

ChannelOutput::~ChannelOutput() { qx::ForgetChannel(g_outputs, this); }

CompareChannelOutput::CompareChannelOutput(int index, const XString& name) : XABGroup(name)
{
    qx::FillCompareCopy(*this, GetOutputChannel(index), name);
    g_compareOutputs.push_back(this);
}

CompareChannelOutput::~CompareChannelOutput() { qx::ForgetChannel(g_compareOutputs, this); }

ChannelOutput* GetOutputChannel(int i) { return i >= 0 && i < int(g_outputs.size()) ? g_outputs[size_t(i)] : nullptr; }

CompareChannelOutput* GetCompareOutputChannel(int i)
{
    return i >= 0 && i < int(g_compareOutputs.size()) ? g_compareOutputs[size_t(i)] : nullptr;
}

int GetOutputChannelCount() { return int(g_outputs.size()); }
int GetCompareOutputChannelCount() { return int(g_compareOutputs.size()); }

void CopyOutputCompare(int i, bool toLive)
{
    ChannelOutput* live = GetOutputChannel(i);
    CompareChannelOutput* compare = GetCompareOutputChannel(i);
    if (live == nullptr || compare == nullptr)
        return;
    // Pairs by position, as CopyInputCompare does, so the order of the two groups must agree.
    for (int k = 0;; ++k)
    {
        XParam* liveParam = live->GetParamAt(k);
        XParam* compareParam = compare->GetParamAt(k);
        if (liveParam == nullptr || compareParam == nullptr)
            break;
        XParam* to = toLive ? liveParam : compareParam;
        XParam* from = toLive ? compareParam : liveParam;
        // Unlike CopyInputCompare, tracking is paused only when the live side is written. It
        // resumes after the flags are set, so value and flags both fall inside the pause.
        if (toLive)
            to->TrackChanges(false);
        if (from->GetValueKind() == PVK_TEXT)
        {
            const XString text = from->GetValueText(); // copied: the same thread formats again below
            to->SetValueFromText(text.c_str(), !toLive);
        }
        else
        {
            to->SetValueRaw(from->GetValue(), !toLive);
        }
        to->SetFlags(from->GetFlags());
        if (toLive)
            to->TrackChanges(true);
    }
}

namespace qx {

XParam* FindOutputParam(int number, int32_t id)
{
    ChannelOutput* output = FindOutputByNumber(number);
    return output != nullptr ? output->FindParam(id) : nullptr;
}

ChannelOutput* FindOutputByNumber(int number)
{
    // Numbers start at 1 while list indexes start at 0: with outputs built in order, number 3 is
    // GetOutputChannel(2).
    if (number < 1)
        return nullptr;
    const XString name = "Output" + std::to_string(number);
    for (ChannelOutput* output : g_outputs)
        if (output->GetChannelName() == name)
            return output;
    return nullptr;
}

int OutputNumberFromPath(const XString& path)
{
    // Seven characters are the prefix and one digit, so path[6] exists. The prefix matches in
    // either case: "output3\..." gives 3.
    if (path.size() < 7 || strncasecmp(path.c_str(), "Output", 6) != 0)
        return 0;
    // std::isdigit is undefined for negative values, which a plain char above 0x7F could give.
    const unsigned char digit = static_cast<unsigned char>(path[6]);
    return std::isdigit(digit) ? digit - '0' : 0;
}

} // namespace qx
