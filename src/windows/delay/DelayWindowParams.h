#pragma once
// The delay windows' own parameter group ("InputDelay" or "OutputDelay"): each channel's delay
// in the five distance and time units besides ms, and the windows' switches. Made with the
// window at start-up, so the unit values follow the unit from the first moment.

#include "params/XParamGroup.h"

#include <memory>
#include <vector>

class DelayUnitParams;

class DelayWindowParams : public XParamGroup
{
public:
    enum class Kind
    {
        Inputs,
        Outputs
    };

    explicit DelayWindowParams(Kind kind);
    ~DelayWindowParams() override;

    Kind GetKind() const { return kind; }
    int Count() const { return int(channels.size()); }
    /** The unit values of channel (0-based), null outside the range. */
    DelayUnitParams* Channel(int channel) const;
    /** Re-announces every channel's values (after a units switch). */
    void RenotifyAll();

private:
    void AddSwitch(int32_t id, const char* name, int32_t max);

    Kind kind;
    std::vector<std::unique_ptr<DelayUnitParams>> channels;
};
