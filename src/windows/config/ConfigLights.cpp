/*
 * Turns the current configuration and the output links into on/off values for a grid of lights. A
 * static table gives each output's bands as a bit mask; Update collects the six masks, lets links
 * overwrite later ones and writes the bits out as parameters. The constructor only subscribes, so
 * the owner has to call Update once for the first state; later changes come in through
 * ParamChanged.
 */
#include "windows/config/ConfigLights.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/config/ConfigIds.h"

#include <cmath>

using namespace qx::ConfigWindowId;

namespace {
// Each mask is shifted by its Band value, so bit b of a row belongs to light b of that output: L |
// M is 2 | 4 = 6.
constexpr uint32_t S = 1u << Sub, L = 1u << Lo, M = 1u << Mid, H = 1u << Hi;

// Outputs 1 ... 6 of configurations 0 ... 6.
constexpr uint32_t kTable[7][kOutputCount] = {
    {L, H, 0, L, H, 0}, {S, L | M, H, S, L | M, H},         {S, L, M, H, 0, 0}, {S, L, L | M, M, H, 0},
    {0, 0, 0, 0, 0, 0}, {S, L | M, M | H, 0, L | M, M | H}, {S, L, M, H, M, H},
};

const ParamDesc kLightTable[] = {
    {Light(0, Sub), "Out1Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {Light(1, Sub), "Out2Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {Light(2, Sub), "Out3Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {Light(3, Sub), "Out4Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {Light(4, Sub), "Out5Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {Light(5, Sub), "Out6Light[4]", PT_SWITCH, 0, 1, 0, 1, PF_TRANSIENT, nullptr},
    {},
};

int32_t IntValue(XParam* p) { return p != nullptr ? int32_t(std::lround(p->GetValue())) : 0; }
} // namespace

uint32_t ConfigLights::TableRow(int32_t config, int32_t output)
{
    // An unknown configuration or output yields an empty mask, which looks the same as the dark
    // row of configuration 4.
    if (config < 0 || config >= 7 || output < 0 || output >= kOutputCount)
        return 0;
    return kTable[config][output];
}

ConfigLights::ConfigLights() : XHandler("ConfigLights"), group(std::make_unique<XParamGroup>("ConfigWindow"))
{
    group->AddParams(kLightTable, "ConfigWindow");
    GetPresetParam(qx::PresetId::CurrentConfig)->AddWatcher(this, 0, false);
    for (int n = 1; n <= kOutputCount; ++n)
        if (XParam* linked = ::FindParam("Output%d\\linkedChannel", n))
            linked->AddWatcher(this, 0, false);
}

ConfigLights::~ConfigLights()
{
    // What it watched may be gone first during shutdown; this finds only live subscriptions.
    XParam::RemoveWatcherEverywhere(this);
}

XParam* ConfigLights::Light(int32_t output, int32_t band) const
{
    if (output < 0 || output >= kOutputCount || band < 0 || band >= kBandCount)
        return nullptr;
    // The namespace is spelled out because the member Light hides the id function here. Output 2,
    // band Hi gives 2 * 4 + 3 = 11.
    return group->FindParam(qx::ConfigWindowId::Light(output, band));
}

void ConfigLights::Update()
{
    const int32_t config = IntValue(GetPresetParam(qx::PresetId::CurrentConfig));
    uint32_t rows[kOutputCount];
    for (int32_t k = 0; k < kOutputCount; ++k)
        rows[k] = TableRow(config, k);
    // In output order, so that a chain of links carries the first row along.
    for (int32_t n = 1; n <= kOutputCount; ++n)
    {
        // Links count outputs from 1, rows from 0. With 1 linked to 2 and 2 to 3, row 1 is copied
        // to row 2 and then on to row 3. A missing parameter reads as 0, and that, like a link to
        // itself or backwards, copies nothing.
        const int32_t m = IntValue(::FindParam("Output%d\\linkedChannel", n));
        if (m > n && m <= kOutputCount)
            rows[m - 1] = rows[n - 1];
    }
    for (int32_t k = 0; k < kOutputCount; ++k)
        for (int32_t b = 0; b < kBandCount; ++b)
            if (XParam* light = Light(k, b))
                light->SetValueRaw((rows[k] >> b) & 1u ? 1.0 : 0.0, true);
}

void ConfigLights::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    (void)key;
    // Everything is recomputed whichever parameter changed: a removed link needs its table row
    // back, and a new one can alter several later rows.
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
        Update();
}
