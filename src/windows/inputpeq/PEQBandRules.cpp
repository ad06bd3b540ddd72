#include "windows/inputpeq/PEQBandRules.h"

#include "filters/UnitFilterMapping.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"

#include <algorithm>
#include <cmath>

namespace qx::peq {
BandParams InputBand(XParamGroup& input, int band)
{
    BandParams p;
    p.type = input.FindParam(InputBandId(BandField::Type, band));
    p.slope = input.FindParam(InputBandId(BandField::Slope, band));
    p.gain = input.FindParam(InputBandId(BandField::Gain, band));
    p.q = input.FindParam(InputBandId(BandField::Q, band));
    return p;
}

bool SetRange(XParam* param, double min, double max, int steps)
{
    if (param == nullptr || param->GetDescriptor() == nullptr)
        return false;
    if (param->GetMin() == min && param->GetMax() == max && param->GetNumSteps() == steps)
        return false;
    const double value = param->GetValue();
    ParamDesc desc = *param->GetDescriptor();
    desc.min = min;
    desc.max = max;
    desc.steps = steps;
    const bool fits = value >= min && value <= max;
    // A value the new range cannot hold becomes the default as a change of its own, before the
    // range moves: the descriptor below takes its default silently, and a change nobody
    // recorded never reaches the unit, whose value would then differ from the one shown.
    const double target = fits ? value : std::clamp(desc.def, min, max);
    if (!fits)
        param->SetValueRaw(target, true);
    param->SetDescriptor(&desc); // takes the default without notifying
    if (param->GetValue() != target)
        fits ? param->SetValueDirect(target, false) : param->SetValueRaw(target, true);
    param->Notify(PN_STATE_CHANGED); // controls showing the parameter take the new range
    return true;
}

void ApplyTypeRules(const BandParams& band)
{
    if (band.type == nullptr)
        return;
    const int type = int(std::trunc(band.type->GetValue()));
    const int slope = band.slope != nullptr ? int(std::trunc(band.slope->GetValue())) : 0;
    const bool pass = type == UnitEqType::LowPass || type == UnitEqType::HighPass;

    if (band.gain != nullptr)
    {
        if (pass)
        {
            SetRange(band.gain, 0.0, 0.0, 1);
            // SetRange may have reset the gain to its default, or changed nothing at all, so zero
            // is enforced separately.
            if (band.gain->GetValue() != 0.0)
                band.gain->SetValueRaw(0.0, true);
        }
        else
            SetRange(band.gain, -kGainLimitDb, kGainLimitDb, kGainSteps);
    }
    if (band.q != nullptr)
    {
        if (pass)
            SetRange(band.q, band.q->GetMin(), kPassQMax, kPassQSteps);
        else
            SetRange(band.q, band.q->GetMin(), kWideQMax, kWideQSteps);
    }
    if (band.drawType != nullptr)
    {
        const double draw = parametricDrawType(type, slope);
        if (band.drawType->GetValue() != draw)
            band.drawType->SetValueRaw(draw, true);
    }
    if (band.passSlope != nullptr)
    {
        // The flag needs both conditions: a shelf with slope 1 gives 0, as does a pass type with
        // slope 0.
        const double flag = pass && slope != 0 ? 1.0 : 0.0;
        if (band.passSlope->GetValue() != flag)
            band.passSlope->SetValueRaw(flag, true);
    }
}
} // namespace qx::peq
