/*
 * Holds the crossover window's own parameters and derives them from the output channels. The
 * constructor creates the rows, finds each output's source parameters, computes the drawing values
 * and only then subscribes. After that ParamChanged decodes output and field from the watcher key,
 * refreshes the draw Q and type of the filter concerned, and copies edits to a linked output.
 * Delays are left to helper objects, one for each output, which are given this group and a base id
 * in it.
 */
#include "windows/crossover/CrossoverParams.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/crossover/CrossoverIds.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace qx::CrossoverId;

namespace {
// Watcher keys: output index * 8 + field.
enum Field
{
    kHighType = 0,
    kLowType = 1,
    kHighFreq = 2,
    kLowFreq = 3,
    kLinked = 4
};
// Index 2 with kHighFreq gives 2 * 8 + 2 = 18, which ParamChanged splits again into 18 / 8 = 2 and
// 18 % 8 = 2. A field must stay below 8 or it would run into the next output.
int32_t Key(int index, Field f) { return index * 8 + f; }

// The format must take exactly one int; a result over 95 characters is cut.
XString Path(const char* format, int n)
{
    char path[96];
    std::snprintf(path, sizeof path, format, n);
    return path;
}

// A missing parameter or a value that is not finite counts as type 0, and fractions are cut off.
int TypeValue(XParam* p)
{
    const double v = p != nullptr ? p->GetValue() : 0.0;
    return std::isfinite(v) ? int(std::trunc(v)) : 0;
}
} // namespace

CrossoverParams::CrossoverParams() : XParamGroup("crossover")
{
    RegisterGroup(this, "crossover");
    // The last argument counts both ends of the range: -15 to 15 in tenths is 301 values, and 0 to
    // 30 in whole numbers is 31.
    AddRow(constantGain, "crossover\\constantGain", PT_NUMBER, -15.0, 15.0, 0.0, 301);
    AddRow(constantOn, "crossover\\constantOn", PT_INTEGER, 0.0, 1.0, 1.0, 2);
    AddRow(dBRange, "crossover\\dBRange", PT_INTEGER, 0.0, 1.0, 0.0, 2);
    for (int n = 1; n <= kOutputs; ++n)
    {
        AddRow(HPFTypeCh(n), Path("crossover\\HPFTypeCh%d", n).c_str(), PT_INTEGER, 0.0, 30.0, 0.0, 31);
        AddRow(HPFQCh(n), Path("crossover\\HPFQCh%d", n).c_str(), PT_NUMBER, 0.1, 20.0, 1.0, 200);
        AddRow(LPFTypeCh(n), Path("crossover\\LPFTypeCh%d", n).c_str(), PT_INTEGER, 0.0, 30.0, 0.0, 31);
        AddRow(LPFQCh(n), Path("crossover\\LPFQCh%d", n).c_str(), PT_NUMBER, 0.1, 20.0, 1.0, 200);
    }
    linkingEnabled = GetAppParam(qx::AppId::enableChannelLinking);
    for (int i = 0; i < kOutputs; ++i)
    {
        const int n = i + 1;
        ChannelOutput* out = GetOutputChannel(i);
        Watched& w = outputs[i];
        if (out != nullptr)
        {
            w.highType = out->FindParam(qx::OutputId::hipassTypeQ);
            w.lowType = out->FindParam(qx::OutputId::lopassTypeQ);
            w.highFreq = out->FindParam(qx::OutputId::hipassFreq);
            w.lowFreq = out->FindParam(qx::OutputId::lopassFreq);
            w.linked = out->FindParam(qx::OutputId::linkedChannel);
        }
        // An entry is added even when the output is missing, because Delay finds entries by
        // position. For output 2 the base id is 210, clear of the type and Q ids 200 to 203.
        delays.push_back(
            std::make_unique<DelayUnitParams>(out != nullptr ? out->FindParam(qx::OutputId::xoverDelayTime) : nullptr,
                                              std::array<XString, qx::delay::kUnitCount>{
                                                  XString(), Path("crossover\\delayMicrosecCh%d", n),
                                                  Path("crossover\\delayFtCh%d", n), Path("crossover\\delayInCh%d", n),
                                                  Path("crossover\\delayMtCh%d", n), Path("crossover\\delayCmCh%d", n)},
                                              *this, DelayUnit(n, 0)));
    }
    // The subscriptions below do not notify at once, so without this call the draw parameters
    // would keep their defaults until the first change.
    UpdateAll();
    for (int i = 0; i < kOutputs; ++i)
    {
        const Watched& w = outputs[i];
        // The frequencies are watched only so that edits of them reach a linked output.
        const std::pair<XParam*, Field> watched[] = {
            {w.highType, kHighType}, {w.lowType, kLowType}, {w.highFreq, kHighFreq}, {w.lowFreq, kLowFreq}};
        for (const auto& [p, field] : watched)
            if (p != nullptr)
                p->AddWatcher(this, Key(i, field), false);
    }
}

CrossoverParams::~CrossoverParams()
{
    // The delay objects were built with a reference to this group, so they go first, while it is
    // still whole.
    delays.clear();
    XParam::RemoveWatcherEverywhere(this);
}

XParam* CrossoverParams::AddRow(int32_t id, const char* path, int type, double min, double max, double def,
                                int32_t steps)
{
    ParamDesc d;
    d.id = id;
    // The short name is the part after the last backslash: "crossover\HPFQCh1" becomes "HPFQCh1".
    // The full path is what gets registered.
    const char* name = std::strrchr(path, '\\');
    std::snprintf(d.name, sizeof d.name, "%s", name != nullptr ? name + 1 : path);
    d.type = type;
    d.min = min;
    d.max = max;
    d.def = def;
    d.steps = steps;
    d.flags = PF_TRANSIENT;
    auto* p = new FloatParam(&d);
    // The path is passed as an argument, not as the format, so a percent sign in it would not be
    // interpreted.
    p->Register("%s", path);
    AddParam(p, id, true);
    return p;
}

XParam* CrossoverParams::HighPassType(int n) const { return FindParam(HPFTypeCh(n)); }
XParam* CrossoverParams::HighPassQ(int n) const { return FindParam(HPFQCh(n)); }
XParam* CrossoverParams::LowPassType(int n) const { return FindParam(LPFTypeCh(n)); }
XParam* CrossoverParams::LowPassQ(int n) const { return FindParam(LPFQCh(n)); }
XParam* CrossoverParams::ConstantGain() const { return FindParam(constantGain); }
XParam* CrossoverParams::ConstantOn() const { return FindParam(constantOn); }
XParam* CrossoverParams::DbRange() const { return FindParam(dBRange); }

DelayUnitParams* CrossoverParams::Delay(int n) const
{
    // The range test comes before the cast, as n = 0 would otherwise wrap to a huge index.
    return n >= 1 && n <= kOutputs ? delays[size_t(n - 1)].get() : nullptr;
}

void CrossoverParams::UpdateAll()
{
    for (int n = 1; n <= kOutputs; ++n)
    {
        UpdateDrawing(n, true);
        UpdateDrawing(n, false);
    }
}

void CrossoverParams::RenotifyDelays()
{
    for (auto& d : delays)
        d->Renotify();
}

void CrossoverParams::UpdateDrawing(int n, bool highPass)
{
    const Watched& w = outputs[n - 1];
    // One type value supplies both the draw type and the draw Q; the flag picks the source
    // parameter and tells the mapping which kind of filter is meant.
    const qx::DrawSetting s = qx::crossoverDrawSetting(TypeValue(highPass ? w.highType : w.lowType), highPass);
    // Q before type: whoever redraws on the type change already sees the new Q.
    (highPass ? HighPassQ(n) : LowPassQ(n))->SetValueRaw(s.q, true);
    (highPass ? HighPassType(n) : LowPassType(n))->SetValueRaw(s.type, true);
}

void CrossoverParams::CopyToLinked(int n, XParam* param)
{
    if (linkingEnabled == nullptr || linkingEnabled->GetValue() == 0.0)
        return;
    XParam* linked = outputs[n - 1].linked;
    const double m = linked != nullptr ? linked->GetValue() : 0.0;
    // The link is an output number from 1, so anything below 1 means no partner, and a link to the
    // output itself is ignored. With n = 2 and m = 5 the value goes to channel index 4.
    if (!std::isfinite(m) || m < 1.0 || m > kOutputs || int(m) == n)
        return;
    if (ChannelOutput* target = GetOutputChannel(int(m) - 1))
        if (XParam* same = target->FindParam(param->GetId()))
            same->SetValueRaw(param->GetValue(), true);
}

void CrossoverParams::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Keys 0 to 47 are the ones this class can decode; others would index past the six outputs.
    if (param == nullptr || key < 0 || key >= kOutputs * 8)
        return;
    const int index = key / 8;
    const auto field = Field(key % 8);
    if (code == PN_DESTROYED)
    {
        Watched& w = outputs[index];
        // The pointer is cleared wherever it is stored, so UpdateDrawing later reads a lost type
        // parameter as type 0.
        for (XParam** p : {&w.highType, &w.lowType, &w.highFreq, &w.lowFreq})
            if (*p == param)
                *p = nullptr;
        return;
    }
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
        return;
    // Frequency changes need no work here, since the graphs are bound to the outputs' frequency
    // parameters themselves.
    if (field == kHighType || field == kLowType)
        UpdateDrawing(index + 1, field == kHighType);
    // Only a user's edit is copied: a preset or the unit brings each output's own value.
    if (code == PN_VALUE_EDITED)
        CopyToLinked(index + 1, param);
}
