#pragma once
// The delay of one channel in the five units besides milliseconds: window-local parameters
// kept equal to the delay at the current air temperature, and whose edits go back into the
// delay in ms. Owned by a window's parameter group; built at start-up, so the values are
// right before any window shows them.
//
// Threads: the delay and the temperature may change on the receive thread; the unit values
// follow at once on that thread (plain stores, the controls refresh on the GUI thread).

#include "runtime/XHandler.h"
#include "runtime/XTypes.h"
#include "windows/base/DelayUnits.h"

#include <array>

class FloatParam;
class XParam;
class XParamGroup;

class DelayUnitParams : public XHandler
{
public:
    /** delay: the channel's delay in ms (watched). paths: the registered path of each unit's
        parameter, by unit (index 0, the ms unit, is the delay itself and is not read). The
        parameters are added to group, which owns them, with the ids idBase + unit. */
    DelayUnitParams(XParam* delay, const std::array<XString, qx::delay::kUnitCount>& paths, XParamGroup& group,
                    int32_t idBase);
    ~DelayUnitParams() override;
    DelayUnitParams(const DelayUnitParams&) = delete;
    DelayUnitParams& operator=(const DelayUnitParams&) = delete;

    XParam* Delay() const { return delay; }
    /** The parameter that shows the delay in unit: the delay itself for ms, null for an unknown unit. */
    XParam* ForUnit(int32_t unit) const;

    /** Sets every unit value from the delay at the current temperature. */
    void Update();
    /** Re-announces the delay and the unit values (a units switch shows other controls, which
        take the values of their next notification). */
    void Renotify();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void CopyFlags();

    XParam* delay;
    XParam* temperature = nullptr;
    std::array<FloatParam*, qx::delay::kUnitCount> units{};
};
