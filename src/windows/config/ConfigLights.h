#pragma once
// The config lights: which bands (sub, low, mid, high) each output carries in the current
// configuration, as 24 two-state parameters. A linked output shows the lights of the output it
// follows.

#include "runtime/XHandler.h"

#include <memory>

class XParam;
class XParamGroup;

class ConfigLights : public XHandler
{
public:
    /** Bits of a lamp row: bit b set while band b (ConfigWindowId::Band) is lit. */
    static uint32_t TableRow(int32_t config, int32_t output);

    /** Builds the group and watches "preset\CurrentConfig" and every output's "linkedChannel"
        (not notified at once). */
    ConfigLights();
    ~ConfigLights() override;

    XParam* Light(int32_t output, int32_t band) const;
    /** Sets the lights from the configuration table, then copies every linked output's row to
        its partner. */
    void Update();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    std::unique_ptr<XParamGroup> group;
};
