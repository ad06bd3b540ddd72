/*
 * Keeps the faults set for the simulated unit and tells whether the current packet or answer is to
 * be hit. apply parses a name and a value into settings; packetReceived and dropAnswer count their
 * calls and compare the counts with those settings, and garbage makes filler bytes. describe
 * prints the active faults from the same fields. Off is held as 0 for counts and times and as -1
 * for pages and wire ids, so the parsers and describe must agree on these values.
 */
#include "FaultInjector.h"

#include <charconv>
#include <sstream>

namespace qx::sim {
namespace {

bool parseInt(const XString& s, int& out)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// An empty value counts as on, so fault garbage with nothing after it switches that fault on;
// words other than those listed are refused.
bool parseOnOff(const XString& s, bool& out)
{
    if (s == "on" || s == "1" || s == "true" || s.empty())
        return (out = true), true;
    if (s == "off" || s == "0" || s == "false")
        return (out = false), true;
    return false;
}

// "S:P" or "off"
bool parsePagePair(const XString& s, int& a, int& b)
{
    if (s == "off")
        return (a = b = -1), true;
    const auto colon = s.find(':');
    return colon != XString::npos && parseInt(s.substr(0, colon), a) && parseInt(s.substr(colon + 1), b) && a >= 0 &&
           b >= 0;
}

bool parsePageOrOff(const XString& s, int& p)
{
    if (s == "off")
        return (p = -1), true;
    return parseInt(s, p) && p >= 0;
}

// "N", "P:N" or "off" (first = P or 0, second = N or -1); N is 0 ... 255.
bool parseNumberFor(const XString& s, int& first, int& second)
{
    if (s == "off")
        return (first = 0, second = -1), true;
    const auto colon = s.find(':');
    // Without a colon the number is tied to no particular preset: 7 gives first 0 and second 7,
    // while 3:7 gives 3 and 7. The text 0:7 is refused, since 0 already stands for the form
    // without a preset.
    if (colon == XString::npos)
        return (first = 0, parseInt(s, second)) && second >= 0 && second <= 255;
    return parseInt(s.substr(0, colon), first) && parseInt(s.substr(colon + 1), second) && first >= 1 && second >= 0 &&
           second <= 255;
}

// Hexadecimal bytes ("1b5b324a41"), so that control characters, NUL and Latin-1 can be given
// on one line of words; "-" is the empty text.
bool parseHexBytes(const XString& s, XString& out)
{
    out.clear();
    if (s == "-")
        return true;
    // Two digits make one byte, so an odd length is refused. Empty input is refused too, which
    // leaves - as the one way to ask for an empty text.
    if (s.empty() || s.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < s.size(); i += 2)
    {
        unsigned v = 0;
        const auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        if (r.ec != std::errc() || r.ptr != s.data() + i + 2)
            return false;
        out += char(v);
    }
    return true;
}

} // namespace

// True for one packet only, because the count is tested for equality: with unplug-after 3 the
// third packet gives true and the fourth false. The count runs on until resetCounters or a new
// unplug-after sets it to 0.
bool FaultInjector::packetReceived()
{
    ++received_;
    return settings.unplugAfterPackets > 0 && received_ == settings.unplugAfterPackets;
}

// With drop-every 3 the 3rd, 6th and 9th calls give true. Each call counts as one answer, so it
// must be made exactly once per answer.
bool FaultInjector::dropAnswer()
{
    ++answers_;
    return settings.dropEvery > 0 && answers_ % settings.dropEvery == 0;
}

XList<uint8_t> FaultInjector::garbage(size_t n)
{
    XList<uint8_t> out(n);
    for (auto& b : out)
    {
        // A linear congruential step; the byte is taken from the top bits because the low bits of
        // such a generator repeat quickly. seed is kept between calls, so each call continues the
        // sequence.
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    if (!out.empty())
        out[0] = 0x5A; // never the first byte of the packet magic
    return out;
}

void FaultInjector::resetCounters()
{
    received_ = 0;
    answers_ = 0;
}

bool FaultInjector::apply(const XString& name, const XString& value, XString& error)
{
    FaultSettings& s = settings;
    bool ok = false;
    if (name == "unplug-after")
    {
        ok = parseInt(value, s.unplugAfterPackets) && s.unplugAfterPackets >= 0;
        received_ = 0;
    }
    else if (name == "replug-after-ms")
        ok = parseInt(value, s.replugAfterMs) && s.replugAfterMs >= 0;
    else if (name == "no-identity")
        ok = parseOnOff(value, s.noIdentity);
    else if (name == "garbage")
        ok = parseOnOff(value, s.garbage);
    else if (name == "nak-page")
        ok = parsePagePair(value, s.nakSector, s.nakPage);
    else if (name == "nak-controller-page")
        ok = parsePageOrOff(value, s.nakControllerPage);
    else if (name == "corrupt-page")
        ok = parsePagePair(value, s.corruptSector, s.corruptPage);
    else if (name == "corrupt-controller-page")
        ok = parsePageOrOff(value, s.corruptControllerPage);
    else if (name == "slow-flash")
        ok = parseInt(value, s.slowFlashMs) && s.slowFlashMs >= 0;
    else if (name == "drop-every")
    {
        ok = parseInt(value, s.dropEvery) && s.dropEvery >= 0;
        // Counting restarts with the setting, so drop-every 3 hits the third answer from now on,
        // whatever was sent before.
        answers_ = 0;
    }
    else if (name == "stray-compare")
    {
        if (value == "off")
            ok = (s.strayCompareWireId = -1, true);
        else
            ok = parseInt(value, s.strayCompareWireId) && s.strayCompareWireId >= 0 && s.strayCompareWireId <= 0xFFFF;
    }
    else if (name == "preset-info-number")
        ok = parseNumberFor(value, s.presetInfoFor, s.presetInfoNumber);
    else if (name == "preset-name")
    {
        const auto colon = value.find(':');
        if (value == "off")
            ok = (s.presetNameFor = 0, s.presetName.clear(), true);
        else
            ok = colon != XString::npos && parseInt(value.substr(0, colon), s.presetNameFor) && s.presetNameFor >= 1 &&
                 parseHexBytes(value.substr(colon + 1), s.presetName);
    }
    else if (name == "identity-state")
    {
        // A separate flag marks this fault as set, since an empty text, given as -, is a valid
        // setting and could not be told from off by its length.
        if (value == "off")
            ok = (s.identityStateSet = false, s.identityState.clear(), true);
        else
            ok = s.identityStateSet = parseHexBytes(value, s.identityState);
    }
    else
    {
        error = "unknown fault '" + name + "'";
        return false;
    }
    if (!ok)
        error = "bad value '" + value + "' for " + name;
    return ok;
}

XString FaultInjector::describe() const
{
    const FaultSettings& s = settings;
    std::ostringstream o;
    if (s.unplugAfterPackets > 0)
        o << "unplug-after " << s.unplugAfterPackets << " (" << received_ << " received)\n";
    if (s.replugAfterMs > 0)
        o << "replug-after-ms " << s.replugAfterMs << "\n";
    if (s.noIdentity)
        o << "no-identity on\n";
    if (s.garbage)
        o << "garbage on\n";
    if (s.nakSector >= 0)
        o << "nak-page " << s.nakSector << ":" << s.nakPage << "\n";
    if (s.nakControllerPage >= 0)
        o << "nak-controller-page " << s.nakControllerPage << "\n";
    if (s.corruptSector >= 0)
        o << "corrupt-page " << s.corruptSector << ":" << s.corruptPage << "\n";
    if (s.corruptControllerPage >= 0)
        o << "corrupt-controller-page " << s.corruptControllerPage << "\n";
    if (s.slowFlashMs > 0)
        o << "slow-flash " << s.slowFlashMs << "\n";
    if (s.dropEvery > 0)
        o << "drop-every " << s.dropEvery << "\n";
    if (s.strayCompareWireId >= 0)
        o << "stray-compare " << s.strayCompareWireId << "\n";
    // The preset prefix is printed only when one was given, so the value appears in the form that
    // apply accepts, 3:7 or 7.
    if (s.presetInfoNumber >= 0)
        o << "preset-info-number " << (s.presetInfoFor > 0 ? std::to_string(s.presetInfoFor) + ":" : "")
          << s.presetInfoNumber << "\n";
    if (s.presetNameFor > 0)
        o << "preset-name " << s.presetNameFor << " (" << s.presetName.size() << " bytes)\n";
    if (s.identityStateSet)
        o << "identity-state (" << s.identityState.size() << " bytes)\n";
    const XString text = o.str();
    return text.empty() ? "no faults\n" : text;
}

} // namespace qx::sim
