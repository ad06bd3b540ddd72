#pragma once
// The system overview's own parameters: the draw types its small equaliser graphs bind, kept
// equal to the draw type of each band's unit type and slope, and the fixed frequencies, Q and
// draw type of the graphic bands. Transient: never written to preset files, never sent.
//
// Threads: the channels' types may change on the receive thread; the draw types follow on that
// thread (plain stores, notified), and the graphs hear of it on the GUI thread.

#include "params/XParamGroup.h"
#include "runtime/XHandler.h"

#include <memory>

class OverviewParams : public XHandler
{
public:
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 6;
    static constexpr int kPeqBands = 10;
    static constexpr int kOutEqBands = 5;

    OverviewParams();
    ~OverviewParams() override;

    XParamGroup& Group() { return *group; }
    /** A parameter by its OverviewId. */
    XParam* Param(int32_t id) const { return group->FindParam(id); }

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    void Follow(XParam* param, int32_t key);
    void Update(int32_t key);

    std::unique_ptr<XParamGroup> group;
    XList<XParam*> followed;
};
