/*
 * Lists the eight channels a fit can go to, finds their live parameter groups, and turns unit
 * bands and fit reports into text. The channel list is one static table: findEqChannel hands out
 * pointers into it, and channelGroup works from the kind and name of such an entry. describeFit
 * builds its band lines on describeBand, while sameBand stands apart and compares two bands by
 * value.
 */
#include "eqimport/EqChannels.h"

#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace qx::eq {
namespace {

std::string format(const char* fmt, double value)
{
    char text[128];
    std::snprintf(text, sizeof text, fmt, value);
    return text;
}

} // namespace

const std::vector<EqChannel>& eqChannels()
{
    static const std::vector<EqChannel> channels = {
        {"InputA", "Input A", ChannelKind::Input},    {"InputB", "Input B", ChannelKind::Input},
        {"Output1", "Output 1", ChannelKind::Output}, {"Output2", "Output 2", ChannelKind::Output},
        {"Output3", "Output 3", ChannelKind::Output}, {"Output4", "Output 4", ChannelKind::Output},
        {"Output5", "Output 5", ChannelKind::Output}, {"Output6", "Output 6", ChannelKind::Output},
    };
    return channels;
}

const EqChannel* findEqChannel(const std::string& name)
{
    for (const EqChannel& c : eqChannels())
        if (strcasecmp(c.name, name.c_str()) == 0)
            return &c;
    return nullptr;
}

XParamGroup* channelGroup(const EqChannel& channel)
{
    if (channel.kind == ChannelKind::Input)
        return FindInputChannel(channel.name);
    // Output names hold their digit at index 6, so "Output3" gives 3; a two-digit output or a
    // longer prefix would break this.
    return FindOutputByNumber(channel.name[6] - '0');
}

std::string describeBand(const UnitBand& u)
{
    std::string text = "band " + std::to_string(u.band) + "  " + unitTypeName(u.type);
    const bool hasSlope = u.type == 0 || u.type == 1 || u.type == 3 || u.type == 4;
    if (hasSlope)
        text += u.slope == 0 ? " 6 dB/oct" : " 12 dB/oct";
    text += u.freqHz >= 1000 ? format("  %.2f kHz", u.freqHz / 1000) : format("  %.0f Hz", u.freqHz);
    if (u.type <= 2)
        text += format("  %+.1f dB", u.gainDb);
    // A pass filter shows its Q only at 12 dB/oct, and a shelf does not show one at all.
    if (u.type == 2 || ((u.type == 3 || u.type == 4) && u.slope != 0) || u.type >= 5)
        text += format("  Q %.1f", u.q);
    if (u.bypass)
        text += "  (bypassed)";
    return text;
}

std::vector<std::string> describeFit(const FitReport& fit, const EqFile& file)
{
    std::vector<std::string> lines;
    for (const FittedBand& b : fit.bands)
    {
        std::string line = describeBand(b.unit);
        // Pads to 44 columns so that the arrows line up; the max keeps a longer text from being
        // cut.
        line.resize(std::max<size_t>(line.size(), 44), ' ');
        lines.push_back(line + " <- line " + std::to_string(b.sourceLine) + " " + b.sourceText +
                        format("  (within %.2f dB)", b.maxDeviationDb));
    }
    for (const UnfitFilter& u : fit.unfit)
        lines.push_back("not imported: line " + std::to_string(u.line) + " " + u.text + ": " + u.reason);
    if (file.hasPreamp)
        lines.push_back(format("not imported: the preamp of %.1f dB (set the channel's gain by hand)", file.preampDb));
    return lines;
}

bool sameBand(const UnitBand& a, const UnitBand& b)
{
    // Relative above 1, absolute below: at 6000 Hz the values may differ by 0.6, at a gain of 0 dB
    // by 0.0001.
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x)); };
    if (a.bypass != b.bypass)
        return false;
    if (a.bypass)
        return true;
    // The band number is left out, so equal settings on two different bands count as the same.
    return a.type == b.type && a.slope == b.slope && near(a.freqHz, b.freqHz) && near(a.gainDb, b.gainDb) &&
           near(a.q, b.q);
}

} // namespace qx::eq
