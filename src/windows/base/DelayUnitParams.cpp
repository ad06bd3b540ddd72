/*
 * Mirrors one delay into five parameters that hold the same delay in other units, and carries user
 * edits of those back. The constructor creates and registers the parameters, fills them, and only
 * then starts watching. Changes of delay or temperature flow outwards through Update, while an
 * edit of a unit value is converted to milliseconds and offered to the delay, whose own
 * notification then refreshes all five. Either source may be missing: the delay then counts as 0
 * ms and the temperature as the default.
 */
#include "windows/base/DelayUnitParams.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace qx::delay;

namespace {
// Text and spin step of each unit's parameter. A step is never smaller than the delay's own
// 0.02 ms grid, so that every click moves the delay.
struct UnitLaw
{
    const char* format;
    double step;
};
// Indexed by unit, so the rows must keep the order of the Unit values.
const UnitLaw kLaws[kUnitCount] = {
    {"%.2f ms", 0.02}, {"%.0f us", 20.0}, {"%.2f ft", 0.1}, {"%.1f in", 1.0}, {"%.3f m", 0.01}, {"%.1f cm", 1.0},
};

const char* UnitText(XParam*, double value, ParamUserWord unit)
{
    // The returned pointer stays valid until the next call on the same thread. Each thread has its
    // own buffer, so texts made on two threads cannot overwrite each other.
    thread_local char text[48];
    std::snprintf(text, sizeof text, kLaws[unit].format, value);
    return text;
}

const ParamHooks* HooksFor(int32_t unit)
{
    // One entry per unit, because the number beside UnitText is what tells it which format to use.
    // They are static since the descriptor holds only a pointer to them.
    static const ParamHooks hooks[kUnitCount] = {
        {UnitText, 0}, {UnitText, 1}, {UnitText, 2}, {UnitText, 3}, {UnitText, 4}, {UnitText, 5},
    };
    return &hooks[unit];
}

// The range a unit value can take at any temperature the unit knows.
ParamDesc DescriptorFor(int32_t unit, const XString& path, double minMs, double maxMs)
{
    ParamDesc d;
    const size_t slash = path.find_last_of('\\');
    // The name is the part after the last backslash, or the whole path if there is none, cut to
    // fit the field.
    std::snprintf(d.name, sizeof d.name, "%s", path.substr(slash == XString::npos ? 0 : slash + 1).c_str());
    d.type = PT_NUMBER;
    const double step = kLaws[unit].step;
    // The speed of sound rises steadily with temperature, so the extremes of a distance lie at the
    // two ends of the temperature range. Microseconds come out equal at both.
    const double lo = std::min(FromMilliseconds(minMs, unit, kMinCelsius), FromMilliseconds(minMs, unit, kMaxCelsius));
    const double hi = std::max(FromMilliseconds(maxMs, unit, kMinCelsius), FromMilliseconds(maxMs, unit, kMaxCelsius));
    // Widens the range outwards to whole steps. For 0 to 10 ms in feet, 60 degrees gives 367.6 m/s
    // and 12.06 ft, so max becomes 12.1.
    d.min = std::floor(lo / step) * step;
    d.max = std::ceil(hi / step) * step;
    d.def = 0.0;
    // Counts grid positions with both ends included: 0 to 12.1 in steps of 0.1 gives 122. Rounding
    // absorbs the floating-point error of the division.
    d.steps = int32_t(std::lround((d.max - d.min) / step)) + 1;
    d.flags = PF_TRANSIENT;
    d.hooks = HooksFor(unit);
    return d;
}
} // namespace

DelayUnitParams::DelayUnitParams(XParam* delayParam, const std::array<XString, kUnitCount>& paths, XParamGroup& group,
                                 int32_t idBase)
    : delay(delayParam)
{
    const double minMs = delay != nullptr ? delay->GetMin() : 0.0;
    const double maxMs = delay != nullptr ? delay->GetMax() : 0.0;
    for (int32_t unit = 1; unit < kUnitCount; ++unit)
    {
        const ParamDesc desc = DescriptorFor(unit, paths[size_t(unit)], minMs, maxMs);
        auto* p = new FloatParam(&desc);
        p->Register("%s", paths[size_t(unit)].c_str());
        group.AddParam(p, idBase + unit, true);
        units[size_t(unit)] = p;
    }
    if (qx::GlobalParamGroups* groups = qx::GlobalParamGroups::Current())
        temperature = groups->App().FindParam(qx::AppId::Temp);
    // Values and flags are set before this object watches the unit parameters, so filling them
    // does not call back into ParamChanged through them.
    Update();
    CopyFlags();
    for (int32_t unit = 1; unit < kUnitCount; ++unit)
        units[size_t(unit)]->AddWatcher(this, unit, false);
    if (delay != nullptr)
        delay->AddWatcher(this, 0, false);
    if (temperature != nullptr)
        temperature->AddWatcher(this, 0, false);
}

DelayUnitParams::~DelayUnitParams() { XParam::RemoveWatcherEverywhere(this); }

XParam* DelayUnitParams::ForUnit(int32_t unit) const
{
    if (unit == kMilliseconds)
        return delay;
    return IsKnownUnit(unit) ? units[size_t(unit)] : nullptr;
}

void DelayUnitParams::Update()
{
    const double ms = delay != nullptr ? delay->GetValue() : 0.0;
    const double celsius = temperature != nullptr ? temperature->GetValue() : kDefaultCelsius;
    for (int32_t unit = 1; unit < kUnitCount; ++unit)
        units[size_t(unit)]->SetValueRaw(FromMilliseconds(ms, unit, celsius), true);
}

void DelayUnitParams::Renotify()
{
    if (delay != nullptr)
        delay->Notify(PN_VALUE_CHANGED);
    for (int32_t unit = 1; unit < kUnitCount; ++unit)
        units[size_t(unit)]->Notify(PN_VALUE_CHANGED);
}

void DelayUnitParams::CopyFlags()
{
    if (delay == nullptr)
        return;
    // The unit parameters take over the delay's flags, except that they are never preferences and
    // are always transient, as they can be recomputed from the delay.
    const uint32_t flags = (delay->GetFlags() & ~uint32_t(PF_PREFERENCE)) | PF_TRANSIENT;
    for (int32_t unit = 1; unit < kUnitCount; ++unit)
        if (units[size_t(unit)]->GetFlags() != flags)
        {
            units[size_t(unit)]->SetFlags(flags);
            units[size_t(unit)]->Notify(PN_STATE_CHANGED);
        }
}

void DelayUnitParams::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    if (code == PN_DESTROYED)
    {
        if (param == delay)
            delay = nullptr;
        if (param == temperature)
            temperature = nullptr;
        return;
    }
    if (param == delay || param == temperature)
    {
        if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
            Update();
        else if (param == delay && (code == PN_FLAGS_CHANGED || code == PN_STATE_CHANGED))
            CopyFlags();
        return;
    }
    // Only the user's edits of a unit value go back into the delay; the values this object
    // sets itself arrive as program changes.
    if (code != PN_VALUE_EDITED || delay == nullptr || !IsKnownUnit(key) || key == kMilliseconds ||
        param != units[size_t(key)])
        return;
    const double celsius = temperature != nullptr ? temperature->GetValue() : kDefaultCelsius;
    const double ms = ToMilliseconds(param->GetValue(), key, celsius);
    // When the delay accepts the value, its notification runs Update. At 20 degrees 10 ft gives
    // 8.881 ms; if the delay keeps 8.88, the unit value becomes 9.9986 and still reads "10.00 ft".
    if (!delay->SetValue(ms, true))
        Update(); // refused or unchanged: the unit value returns to the delay's
}
