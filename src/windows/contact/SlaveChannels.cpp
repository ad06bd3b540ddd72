/*
 * Keeps eight tick parameters and one bit field in step. From tick to field, the hook
 * ChannelEdited rewrites a single bit when an edit ends; from field to ticks, ParamChanged decodes
 * the value and Apply writes the ticks. Both directions compare before they write, so values that
 * already agree cause no further writes.
 */
#include "windows/contact/SlaveChannels.h"

#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"

#include <cmath>

namespace {
XParam* MaskParam()
{
    XParam* p = GetAppParam(qx::AppId::MSChanConfig);
    // The lookup can answer with a parameter of another id, so the id is compared and null means
    // the mask is missing.
    return p != nullptr && p->GetId() == qx::AppId::MSChanConfig ? p : nullptr;
}

uint32_t MaskOf(XParam* p)
{
    const double v = p->GetValue();
    // Limited to 31 bits before rounding; negative values and NaN count as no bits set.
    return v > 0.0 ? uint32_t(std::llround(std::min(v, 2147483647.0))) : 0u;
}

/** At the end of a gesture the channel's bit follows its tick. */
bool ChannelEdited(XParam* param, double* value, ParamUserWord channel, int32_t phase)
{
    // Earlier phases leave the mask alone, so one gesture changes it at most once.
    if (phase != PEP_END || value == nullptr)
        return true;
    XParam* mask = MaskParam();
    if (mask == nullptr)
        return true;
    const uint32_t bit = 1u << uint32_t(channel);
    const uint32_t before = MaskOf(mask);
    // With a mask of 5, ticking channel 1 gives 5 | 2 = 7 and clearing channel 2 gives 5 & ~4 = 1.
    // The other bits are kept.
    const uint32_t after = *value > 0.0 ? before | bit : before & ~bit;
    if (after != before)
        mask->SetValue(double(after), true);
    (void)param;
    return true;
}
} // namespace

SlaveChannels::SlaveChannels() : XHandler("SlaveChannels")
{
    // The order fixes each channel's bit: input A is bit 0, input B bit 1, and outputs 1 to 6 are
    // bits 2 to 7. Reordering would tick the wrong channels.
    const int32_t ids[kChannelCount] = {qx::SlaveId::slavedChanInA,  qx::SlaveId::slavedChanInB,
                                        qx::SlaveId::slavedChanOut1, qx::SlaveId::slavedChanOut2,
                                        qx::SlaveId::slavedChanOut3, qx::SlaveId::slavedChanOut4,
                                        qx::SlaveId::slavedChanOut5, qx::SlaveId::slavedChanOut6};
    for (int32_t i = 0; i < kChannelCount; ++i)
    {
        XParam* p = GetSlaveParam(ids[i]);
        if (p == nullptr || p->GetId() != ids[i])
            continue; // a detached stand-in: the slave group is missing
        channels[i] = p;
        p->SetValidateHook(ChannelEdited, ParamUserWord(i));
    }
    mask = MaskParam();
    if (mask != nullptr)
        mask->AddWatcher(this, 0, false);
}

SlaveChannels::~SlaveChannels()
{
    // The hooks stay: they hold nothing of the window and only look "MSChanConfig" up. The
    // subscription may belong to a parameter already gone at shutdown; this finds only live ones.
    XParam::RemoveWatcherEverywhere(this);
}

XParam* SlaveChannels::Channel(int32_t channel) const
{
    return channel >= 0 && channel < kChannelCount ? channels[channel] : nullptr;
}

void SlaveChannels::Apply(uint32_t bits)
{
    for (int32_t i = 0; i < kChannelCount; ++i)
        if (XParam* p = channels[i])
        {
            const double ticked = (bits >> i) & 1u ? 1.0 : 0.0;
            if (p->GetValue() != ticked)
                p->SetValueRaw(ticked, true);
        }
}

void SlaveChannels::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    (void)key;
    if (param == nullptr || param != mask)
        return;
    if (code == PN_DESTROYED)
        mask = nullptr;
    else if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        Apply(MaskOf(param));
}
