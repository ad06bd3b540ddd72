/*
 * Translates between a channel's equaliser parameters and plain band records. Both directions look
 * parameters up by channel kind, field and band number, and tolerate ones the group does not have:
 * reading substitutes a fallback, writing skips them. Applying a fit covers the whole channel, so
 * bands left out of the report end up bypassed.
 */
#include "eqimport/ChannelEq.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"

#include <cmath>

namespace qx::eq {
namespace {

XParam* field(XParamGroup& channel, ChannelKind kind, BandField f, int band)
{
    return channel.FindParam(kind == ChannelKind::Input ? InputBandId(f, band) : OutputBandId(f, band));
}

double valueOf(XParamGroup& channel, ChannelKind kind, BandField f, int band, double fallback)
{
    XParam* p = field(channel, kind, f, band);
    return p != nullptr ? p->GetValue() : fallback;
}

void set(XParamGroup& channel, ChannelKind kind, BandField f, int band, double value)
{
    if (XParam* p = field(channel, kind, f, band))
        p->SetValue(value, true);
}

} // namespace

std::vector<UnitBand> readChannelBands(XParamGroup& channel, ChannelKind kind)
{
    std::vector<UnitBand> bands;
    for (int b = firstBand(kind); b <= lastBand(kind); ++b)
    {
        UnitBand u;
        u.band = b;
        // Parameters hold doubles, so whole-number fields are rounded, not truncated: 2.9999 gives
        // 3, not 2.
        u.type = int(std::lround(valueOf(channel, kind, BandField::Type, b, 2)));
        u.freqHz = valueOf(channel, kind, BandField::Freq, b, 1000);
        u.gainDb = valueOf(channel, kind, BandField::Gain, b, 0);
        u.q = valueOf(channel, kind, BandField::Q, b, 0.7);
        u.slope = int(std::lround(valueOf(channel, kind, BandField::Slope, b, 1)));
        u.bypass = valueOf(channel, kind, BandField::Bypass, b, 0) >= 0.5;
        bands.push_back(u);
    }
    return bands;
}

void applyFit(XParamGroup& channel, ChannelKind kind, const FitReport& report)
{
    // Sized lastBand + 1 so that band numbers serve directly as indexes, even if the first band is
    // not 0. Bands in the report must not exceed lastBand.
    std::vector<bool> fitted(size_t(lastBand(kind) + 1), false);
    for (const FittedBand& fb : report.bands)
    {
        // Input band 0 gets every value except its type. Bypass is cleared last, so the band is
        // switched on only once its new values are in place.
        const UnitBand& u = fb.unit;
        fitted[size_t(u.band)] = true;
        // Type and slope first: their hooks reset gain and Q ranges for the new type.
        if (!(kind == ChannelKind::Input && u.band == 0))
            set(channel, kind, BandField::Type, u.band, u.type);
        set(channel, kind, BandField::Slope, u.band, u.slope);
        set(channel, kind, BandField::Freq, u.band, u.freqHz);
        set(channel, kind, BandField::Q, u.band, u.q);
        set(channel, kind, BandField::Gain, u.band, u.gainDb);
        set(channel, kind, BandField::Bypass, u.band, 0.0);
    }
    // An empty report therefore bypasses every band.
    for (int b = firstBand(kind); b <= lastBand(kind); ++b)
        if (!fitted[size_t(b)])
            set(channel, kind, BandField::Bypass, b, 1.0);
}

} // namespace qx::eq
