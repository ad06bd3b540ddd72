// devices and identify: which units there are and what they say about themselves.

#include "Commands.h"
#include "UnitSession.h"

#include "device/dispatch/DeviceCommWatcher.h"
#include "platform/DeviceDirectory.h"
#include "runtime/PrintableText.h"

#include <cstdio>
#include <filesystem>

namespace qx::ctl {
namespace {

// Only looks through the device directory and opens no session, so a unit is listed whether or not
// it would answer. An empty result is an error, which lets a script test the exit for the presence
// of a unit.
void devices(Context& ctx)
{
    const XString dir = ctx.deviceDir();
    const XList<XString> units = qx::discoverDevices(dir);
    if (units.empty())
        throw CommandError("no unit found in " + dir);
    if (ctx.out.json())
    {
        juce::var list = juce::var(juce::Array<juce::var>());
        for (const XString& path : units)
        {
            juce::var o = JsonObject();
            // The name is the last part of the device path, so /dev/unit0 is listed as unit0; the
            // full path stands beside it.
            JsonSet(o, "name", JsonText(std::filesystem::path(path).filename().string()));
            JsonSet(o, "path", JsonText(path));
            list.append(o);
        }
        juce::var doc = JsonObject();
        JsonSet(doc, "deviceDir", JsonText(dir));
        JsonSet(doc, "devices", list);
        ctx.out.emit(doc);
        return;
    }
    for (const XString& path : units)
        ctx.out.line(Pad(qx::PrintableText(std::filesystem::path(path).filename().string()), 20) + " " + path);
}

// Values other than the two known ones read as "normal". identify() therefore prints the unit's
// own state text next to it, where an unexpected state can still be seen.
XString lockText(int32_t lock)
{
    switch (lock)
    {
    case DeviceCommWatcher::kLockedOut: return "locked out";
    case DeviceCommWatcher::kSlaved: return "slaved";
    default: return "normal";
    }
}

void identify(Context& ctx)
{
    // Direction::None closes the question about the first synchronisation, so no settings move
    // either way; the session serves only to let the watcher learn the unit's identity.
    UnitSession unit(ctx, TerminalDeviceUI::Direction::None, UnitSession::Access::Identify);
    DeviceCommWatcher& w = unit.watcher();
    const bool compatible = w.isCompatible();
    const int32_t lock = w.lockState();
    const XString state = w.identityState();
    // The text needs 11 bytes: "0x", eight digits and the closing zero. The cast gives %X the
    // unsigned value it expects, so a code of -1 would print as 0xFFFFFFFF.
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", unsigned(w.identityCode()));
    if (ctx.out.json())
    {
        juce::var o = JsonObject();
        JsonSet(o, "path", JsonText(unit.devicePath()));
        JsonSet(o, "identityCode", JsonText(code));
        JsonSet(o, "identityState", JsonLatin1(state));
        JsonSet(o, "lockState", JsonText(lockText(lock)));
        // "locked" and "slaved" come from the same value and cannot both be true; both are false
        // for whatever lockText() calls normal.
        JsonSet(o, "locked", lock == DeviceCommWatcher::kLockedOut);
        JsonSet(o, "slaved", lock == DeviceCommWatcher::kSlaved);
        JsonSet(o, "compatible", compatible);
        ctx.out.emit(o);
        return;
    }
    // The state text is the unit's own; quoted so that an empty or unknown one stays visible.
    ctx.out.line("unit:          " + unit.devicePath());
    ctx.out.line("identity code: " + XString(code));
    ctx.out.line("lock state:    " + lockText(lock) + " (state \"" + qx::Latin1ToUtf8(state) + "\")");
    ctx.out.line("compatible:    " + XString(compatible ? "yes" : "no (firmware out of date)"));
}

} // namespace

// Neither command takes arguments or options. They differ in what they need: devices gets by with
// the directory, while identify needs a unit that answers.
void AddUnitInfoCommands(XList<CommandSpec>& t)
{
    t.push_back({"devices",
                 "",
                 "the units found in the device directory",
                 "One line per unit: its name and device path. Fails when there is none.\n"
                 "With --json: {\"deviceDir\", \"devices\": [{\"name\", \"path\"}]}.",
                 0,
                 0,
                 {},
                 devices});
    t.push_back({"identify",
                 "",
                 "the unit's identity code, lock state and compatibility",
                 "Connects without synchronising anything and reports what the unit said.\n"
                 "The identity code is shown in hex (0x42010501 is the firmware qx1ctl works with); the\n"
                 "state is the unit's own text: \"\" normal, \"L\" locked out, \"S\" slaved.\n"
                 "With --json: {\"path\", \"identityCode\", \"identityState\", \"lockState\", \"locked\",\n"
                 "\"slaved\", \"compatible\"}.",
                 0,
                 0,
                 {},
                 identify});
}

} // namespace qx::ctl
