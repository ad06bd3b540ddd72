/*
 * Builds the private parameters of a delay window, for two inputs or six outputs depending on the
 * kind. For each channel it finds the real delay parameter and wraps it in a DelayUnitParams that
 * carries the other units, then adds the switches that kind of window needs. Windows reach the
 * wrappers through Channel and call RenotifyAll after a units switch.
 */
#include "windows/delay/DelayWindowParams.h"

#include "params/XParam.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/delay/DelayParamIds.h"

#include <cstdio>

using namespace qx::delay;

namespace {
// Anything beyond 95 characters would be cut off by snprintf. The text is copied into the returned
// XString before the local buffer goes away.
XString Path(const char* format, int number)
{
    char path[96];
    std::snprintf(path, sizeof path, format, number);
    return path;
}
} // namespace

DelayWindowParams::DelayWindowParams(Kind k) : XParamGroup(k == Kind::Inputs ? "InputDelay" : "OutputDelay"), kind(k)
{
    // The name is passed as an argument, not as the format, so a percent sign in it could not be
    // misread.
    RegisterGroup(this, "%s", GetName().c_str());
    const int count = kind == Kind::Inputs ? 2 : 6;
    for (int c = 0; c < count; ++c)
    {
        XParam* delay = nullptr;
        // Indexed by unit. Entry 0 stays empty because ms is the channel's own delay parameter,
        // not one made here.
        std::array<XString, kUnitCount> paths;
        if (kind == Kind::Inputs)
        {
            if (XParamGroup* input = GetInputChannel(c))
                delay = input->FindParam(qx::InputId::delayTime);
            paths = {XString(),
                     Path("InputDelay\\delayMicroSecIn%d", c + 1),
                     Path("InputDelay\\delayFtIn%d", c + 1),
                     Path("InputDelay\\delayInchIn%d", c + 1),
                     Path("InputDelay\\delayMtrIn%d", c + 1),
                     Path("InputDelay\\delayCmIn%d", c + 1)};
        }
        else
        {
            if (XParamGroup* output = GetOutputChannel(c))
                delay = output->FindParam(qx::OutputId::delayTime);
            paths = {XString(),
                     Path("OutputDelay\\delayMicrosecCh%d", c + 1),
                     Path("OutputDelay\\delayFtCh%d", c + 1),
                     Path("OutputDelay\\delayInCh%d", c + 1),
                     Path("OutputDelay\\delayMtCh%d", c + 1),
                     Path("OutputDelay\\delayCmCh%d", c + 1)};
        }
        // Added even if no delay was found, so that a channel's index always matches its place in
        // the vector. The id base is 10 for channel 0 and 60 for channel 5, whose units take 61 to
        // 65, clear of the switches from 100 on.
        channels.push_back(std::make_unique<DelayUnitParams>(delay, paths, *this, qx::DelayWindowId::UnitValue(c, 0)));
    }
    if (kind == Kind::Inputs)
    {
        AddSwitch(qx::DelayWindowId::delayLinkFlag, "delayLinkFlag", 1);
        AddSwitch(qx::DelayWindowId::linkDisplayState, "linkDisplayState", 2);
    }
    else
        AddSwitch(qx::DelayWindowId::connectLinked, "connectLinked", 1);
}

// Defined here because destroying the unique_ptr elements needs the full DelayUnitParams type,
// which the header only declares.
DelayWindowParams::~DelayWindowParams() = default;

// Makes a whole-number parameter from 0 to max, starting at 0.
void DelayWindowParams::AddSwitch(int32_t id, const char* name, int32_t max)
{
    ParamDesc d;
    d.id = id;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    d.type = PT_INTEGER;
    d.min = 0.0;
    d.max = max;
    d.def = 0.0;
    // Both ends count: a max of 2 gives three steps, 0, 1 and 2.
    d.steps = max + 1;
    d.flags = PF_TRANSIENT;
    auto* p = new FloatParam(&d);
    p->Register("%s\\%s", GetName().c_str(), name);
    AddParam(p, id, true);
}

DelayUnitParams* DelayWindowParams::Channel(int channel) const
{
    // The negative test has to precede the cast, which would turn -1 into a huge index.
    return channel >= 0 && channel < Count() ? channels[size_t(channel)].get() : nullptr;
}

void DelayWindowParams::RenotifyAll()
{
    for (auto& c : channels)
        c->Renotify();
}
