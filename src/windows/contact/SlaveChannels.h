#pragma once
// The channels that follow a master unit: the eight slave channel parameters (inputs A and B,
// outputs 1 ... 6) kept in step with the bit field "QX1_ZEBL\MSChanConfig" in both directions.
// A tick ends its gesture by setting or clearing its bit; a mask from the unit sets the ticks.

#include "runtime/XHandler.h"

class XParam;

class SlaveChannels : public XHandler
{
public:
    static constexpr int32_t kChannelCount = 8;

    /** Installs the validate hooks and watches "MSChanConfig" (not notified at once). */
    SlaveChannels();
    ~SlaveChannels() override;

    /** Slave channel parameter 0 ... 7 ("slavedChanInA", "slavedChanInB", "slavedChanOut1" ...). */
    XParam* Channel(int32_t channel) const;
    /** Ticks exactly the channels whose bits mask carries. */
    void Apply(uint32_t mask);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* channels[kChannelCount] = {};
    XParam* mask = nullptr;
};
