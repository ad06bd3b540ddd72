#pragma once
// The front-panel lock of the graphic equaliser: GEQBandBypassFlag of an input collects the
// lock bit (0x80) of its 31 band switches, and GEQBandBypass is locked while all 31 are.

#include "runtime/XHandler.h"

namespace qx {

/** Brings bit band (0 ... 30) of the input's GEQBandBypassFlag in line with the lock bit of
    that band's switch, then GEQBandBypass's lock bit in line with the whole mask. input is
    "InputA" or "InputB". False for an unknown input or band. */
bool UpdateGeqFrontPanelBit(const char* input, int band);

/** Watches the 62 band switches of both inputs (keys 0 ... 61, input A first) and keeps the
    masks current on every notification. Built after the inputs; lives on the application's thread. */
class GeqFrontPanelMask : public XHandler
{
public:
    GeqFrontPanelMask();
    ~GeqFrontPanelMask() override;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* switches_[62] = {};
};

} // namespace qx
