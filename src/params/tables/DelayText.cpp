#include "params/tables/DelayText.h"

#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

#include <cstdio>

namespace qx {
namespace {

// Each delay id has its own display-unit setting (the input's, the crossover's and the
// output's delay ids do not collide).
int32_t UnitIdFor(int32_t id)
{
    switch (id)
    {
    case InputId::delayTime: return AppId::InDelayUnits;
    case OutputId::xoverDelayTime: return AppId::XOverDelayUnits;
    case OutputId::delayTime: return AppId::OutDelayUnits;
    default: return -1;
    }
}

} // namespace

const char* FormatDelay(double t, int unit, double celsius)
{
    thread_local char buffer[64];
    const double speed = 331.0 + 0.61 * celsius; // metres per second
    const double metres = t * speed / 1000.0;
    const double feet = metres * 3.2808;
    switch (unit)
    {
    case 1: std::snprintf(buffer, sizeof buffer, "%.0f us", t * 1000.0); break;
    case 2: std::snprintf(buffer, sizeof buffer, "%.0f feet", feet); break;
    case 3: std::snprintf(buffer, sizeof buffer, "%.0f inch", feet * 12.0); break;
    case 4: std::snprintf(buffer, sizeof buffer, "%.1f m", metres); break;
    case 5: std::snprintf(buffer, sizeof buffer, "%.0f cm", metres * 100.0); break;
    default: std::snprintf(buffer, sizeof buffer, "%.2f ms", t); break;
    }
    return buffer;
}

const char* DelayText(XParam* param, double value, ParamUserWord)
{
    int unit = 0;
    if (param != nullptr)
        if (const int32_t unitId = UnitIdFor(param->GetId()); unitId >= 0)
            if (XParam* units = FindAppParam(unitId))
                unit = static_cast<int>(units->GetValue());
    double celsius = 20.0;
    if (XParam* temp = qx::FindAppParam(qx::AppId::Temp))
        celsius = temp->GetValue();
    return FormatDelay(value, unit, celsius);
}

} // namespace qx
