/*
 * Keeps the overview's own parameters, above all a draw type for each parametric and output EQ
 * band that follows the band's type and slope. Follow registers this object on both source
 * parameters under a key that encodes the channel and band. ParamChanged hands that key to Update,
 * which reads both sources again and stores the combined draw type. The constructor fills the
 * group before it follows anything, because Update gives up when it cannot find the draw
 * parameter.
 */
#include "windows/overview/OverviewParams.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParam.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/overview/OverviewIds.h"

#include <algorithm>
#include <cmath>

namespace Id = qx::OverviewId;

namespace {
// The name arrays take consecutive ids from the one given, so the blocks must not overlap: the
// inputs use 100 to 119, the outputs 200 to 229 and the graphic bands 300 to 330. BandOff has 1 as
// minimum, maximum and default, which makes it a constant.
const ParamDesc kTable[] = {
    {Id::GeqDrawQ, "GEQDrawQ", PT_NUMBER, qx::kGraphicEqMinDrawQ, qx::kGraphicEqMaxDrawQ, qx::kGraphicEqOverviewDrawQ,
     0, PF_TRANSIENT, nullptr},
    {Id::GeqDrawType, "GEQDrawType", PT_INTEGER, 0, 30, qx::kGraphicEqDrawType, 31, PF_TRANSIENT, nullptr},
    {Id::BandOff, "BandOff", PT_SWITCH, 1, 1, 1, 1, PF_TRANSIENT, nullptr},
    {Id::PeqDrawType(0, 0), "PEQDrawTypeA[10]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::PeqDrawType(1, 0), "PEQDrawTypeB[10]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(0, 0), "OutEQDrawType1_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(1, 0), "OutEQDrawType2_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(2, 0), "OutEQDrawType3_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(3, 0), "OutEQDrawType4_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(4, 0), "OutEQDrawType5_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::OutEqDrawType(5, 0), "OutEQDrawType6_[5]", PT_INTEGER, 0, 30, 2, 31, PF_TRANSIENT, nullptr},
    {Id::GeqFrequency(0), "GEQFrequency[31]", PT_FREQUENCY, 20, 20000, 1000, 0, PF_TRANSIENT, nullptr},
    {},
};

// Watcher keys: which band's draw type a type or slope change decides.
constexpr int32_t kInputKey = 1000;  // + 10 x input + band
// Must stay above every input key, since Update tells the two kinds apart by this bound alone.
constexpr int32_t kOutputKey = 2000; // + 5 x output + band

// Rounds to the nearest whole number, so 2.9999 becomes 3 and not 2. A missing parameter counts as
// 0.
int Whole(XParam* p) { return p != nullptr ? int(std::lround(p->GetValue())) : 0; }
} // namespace

OverviewParams::OverviewParams() : XHandler("OverviewParams"), group(std::make_unique<XParamGroup>("SystemOverview"))
{
    group->AddParams(kTable, "SystemOverview");
    for (int m = 0; m < qx::kGraphicEqBands; ++m)
        if (XParam* f = Param(Id::GeqFrequency(m)))
            f->SetValueRaw(qx::kGraphicEqCentreHz[m], false);

    for (int c = 0; c < kInputs; ++c)
        if (XParamGroup* in = GetInputChannel(c))
            for (int k = 0; k < kPeqBands; ++k)
            {
                // Type and slope share one key because either of them can alter the draw type.
                // Input bands are numbered from 0 here, while the output bands below need k + 1.
                Follow(in->FindParam(qx::InputBandId(qx::BandField::Type, k)), kInputKey + 10 * c + k);
                Follow(in->FindParam(qx::InputBandId(qx::BandField::Slope, k)), kInputKey + 10 * c + k);
                // Sets the draw type from the present values, as adding a watcher is not relied on
                // to report them.
                Update(kInputKey + 10 * c + k);
            }
    for (int n = 0; n < kOutputs; ++n)
        if (XParamGroup* out = GetOutputChannel(n))
            for (int k = 0; k < kOutEqBands; ++k)
            {
                Follow(out->FindParam(qx::OutputBandId(qx::BandField::Type, k + 1)), kOutputKey + 5 * n + k);
                Follow(out->FindParam(qx::OutputBandId(qx::BandField::Slope, k + 1)), kOutputKey + 5 * n + k);
                Update(kOutputKey + 5 * n + k);
            }
}

OverviewParams::~OverviewParams() { XParam::RemoveWatcherEverywhere(this); }

void OverviewParams::Follow(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    param->AddWatcher(this, key, false);
    followed.push_back(param);
}

void OverviewParams::Update(int32_t key)
{
    XParam* type = nullptr;
    XParam* slope = nullptr;
    XParam* draw = nullptr;
    if (key >= kOutputKey)
    {
        // Undoes the packing of the key: 2013 gives 13 / 5 = 2 and 13 % 5 = 3, the third output's
        // fourth band. This holds only while an output has no more than five bands.
        const int n = (key - kOutputKey) / 5, k = (key - kOutputKey) % 5;
        XParamGroup* out = GetOutputChannel(n);
        if (out == nullptr)
            return;
        type = out->FindParam(qx::OutputBandId(qx::BandField::Type, k + 1));
        slope = out->FindParam(qx::OutputBandId(qx::BandField::Slope, k + 1));
        draw = Param(Id::OutEqDrawType(n, k));
    }
    else
    {
        const int c = (key - kInputKey) / 10, k = (key - kInputKey) % 10;
        XParamGroup* in = GetInputChannel(c);
        if (in == nullptr)
            return;
        type = in->FindParam(qx::InputBandId(qx::BandField::Type, k));
        slope = in->FindParam(qx::InputBandId(qx::BandField::Slope, k));
        draw = Param(Id::PeqDrawType(c, k));
    }
    if (draw == nullptr)
        return;
    const double value = qx::parametricDrawType(Whole(type), Whole(slope));
    // Written only when it differs, so that a type or slope change that leads to the same draw
    // type does not set the parameter again.
    if (draw->GetValue() != value)
        draw->SetValueRaw(value, true);
}

void OverviewParams::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (code == PN_DESTROYED)
    {
        // The dying parameter is only compared by address and taken off the list, never read.
        // Update is not called, as it would look up the band's parameters while one is being
        // destroyed.
        followed.erase(std::remove(followed.begin(), followed.end(), param), followed.end());
        return;
    }
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        Update(key);
}
