// The unit's front panel and the test bench's hands: one text command per line.

#include "ControlCommands.h"
#include "FactoryPresets.h"
#include "SimServer.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace qx::sim {

// Adjacent literals join into one string, which the help command returns unchanged. The fault
// names and value forms listed here are parsed by FaultInjector::apply, so a new or renamed fault
// has to change in both places.
const char* const kControlHelp =
    "Control commands (one per line; answers start with \"ok\" or \"error:\"):\n"
    "  help                      this list\n"
    "  status                    mode, editor, preset, identity, dirty state\n"
    "  presets                   the 80 presets: number, name, configuration, flags\n"
    "  get ID|PATH               a value by wire id or path (e.g. Output1\\outputMute)\n"
    "  set ID|PATH VALUE         change a value on the front panel; reported to the editor\n"
    "  recall N|UNN|FNN          recall a preset on the front panel; asks the editor to read all\n"
    "  contacts MASK             contact closure inputs (bit 0 = contact 1); closing one recalls\n"
    "                            its ContactNPreset while RS232OrContacts is 0\n"
    "  slave on|off              enter or leave slave mode\n"
    "  identity normal|locked|slaved|outdated|current\n"
    "  signal A|B DBFS | signal program | signal silent\n"
    "  unplug                    detach from the transport (the folder disappears)\n"
    "  replug                    attach again\n"
    "  fault NAME VALUE          unplug-after N, replug-after-ms MS, no-identity on|off,\n"
    "                            garbage on|off, nak-page S:P|off, nak-controller-page P|off,\n"
    "                            corrupt-page S:P|off, corrupt-controller-page P|off,\n"
    "                            slow-flash MS, drop-every N,\n"
    "                            stray-compare W|off (a CompareValue for wire id W after each\n"
    "                            read-everything), preset-info-number N|P:N|off (PresetInfo\n"
    "                            answers, or preset P's, carry number N), preset-name P:HEX|off\n"
    "                            (preset P reports these bytes as its name; - for none),\n"
    "                            identity-state HEX|off (the Identity's state text as bytes)\n"
    "  fault list | fault clear\n"
    "  save                      write the state file now\n"
    "  quit                      stop the simulator (standard input and control socket only)\n";

namespace {

XList<XString> words(const XString& line)
{
    XList<XString> out;
    std::istringstream in(line);
    for (XString w; in >> w;)
        out.push_back(w);
    return out;
}

// Succeeds only when the entire word is consumed: from_chars stops at the first foreign character,
// so 12ab leaves r.ptr short of the end and fails. For 0x1F the two prefix characters are skipped
// and the rest is read in base 16, giving 31.
bool toInt(const XString& s, long long& v)
{
    int base = 10;
    size_t skip = 0;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        base = 16, skip = 2;
    const auto r = std::from_chars(s.data() + skip, s.data() + s.size(), v, base);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// strtod reports through end where it stopped; anything left over, such as the x in 3x, makes the
// word invalid. An empty word would pass that comparison, so it needs its own test.
bool toDouble(const XString& s, double& v)
{
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// A word that parses as a number is taken as a wire id and never looked up as a name. The range is
// checked while the value is still a long long, so the cast to int cannot wrap. Callers treat a
// negative result as no such parameter.
int wireIdOf(const XString& s)
{
    long long v;
    if (toInt(s, v))
        return v >= 0 && v <= kLastValidWireId && wireExists(int(v)) ? int(v) : -1;
    return wireIdByName(s);
}

// Maps all three notations to one range starting at 1, with the factory presets after the user
// ones: with 20 user presets, U03 gives 3 and F12 gives 12 + 20 = 32, the same preset as plain 32.
// A number out of range, such as F61, gives -1.
int presetNumberOf(const XString& s)
{
    long long v;
    if (s.size() > 1 && (s[0] == 'U' || s[0] == 'u') && toInt(s.substr(1), v))
        return v >= 1 && v <= kUserPresetCount ? int(v) : -1;
    if (s.size() > 1 && (s[0] == 'F' || s[0] == 'f') && toInt(s.substr(1), v))
        return v >= 1 && v <= kFactoryCount ? int(v) + kUserPresetCount : -1;
    return toInt(s, v) && v >= 1 && v <= kPresetCount ? int(v) : -1;
}

XString formatValue(const UnitState& st, int w)
{
    std::ostringstream o;
    o << wireEntry(w).name << " (" << w << ") = ";
    // Whole numbers in full: the preset name's values carry four characters each.
    if (wireEntry(w).isFloat)
        o << st.edit.value(w);
    else
        o << (long long)st.edit.value(w);
    const uint8_t f = st.edit.flags[size_t(w)];
    if (f & kFlagLocked)
        o << " locked";
    if (f & kFlagHidden)
        o << " hidden";
    return o.str();
}

} // namespace

XString SimServer::command(const XString& line)
{
    const XList<XString> a = words(line);
    if (a.empty())
        return "";
    const XString& cmd = a[0];
    auto arg = [&](size_t i) -> XString { return i < a.size() ? a[i] : XString(); };

    if (cmd == "help")
        return kControlHelp;
    if (cmd == "status")
    {
        std::ostringstream o;
        // The identity field has two independent halves: whether the firmware is current, then the
        // lock state text, shown as normal when that text is empty.
        o << "ok mode=" << (mode_ == Mode::BootLoader ? "bootloader" : "application")
          << " attached=" << (sockets.plugged() ? "yes" : "no")
          << " editor=" << (sockets.sessionActive() ? "connected" : "none") << " preset=" << state_.currentPreset()
          << " dirty=" << (state_.dirty() ? 1 : 0) << " identity=" << (state_.firmwareCurrent ? "current" : "outdated")
          << "/" << (state_.identityState().empty() ? "normal" : state_.identityState())
          << " listen=" << state_.edit.value(wire::ListenMode) << " path=" << devicePath();
        return o.str();
    }
    if (cmd == "presets")
    {
        std::ostringstream o;
        for (int n = 1; n <= kPresetCount; ++n)
        {
            const StoredPreset& p = *state_.presets.at(n);
            char code[8];
            // Codes restart at 1 after the user presets: with 20 of them, n = 20 prints U20 and n
            // = 21 prints F01, the inverse of presetNumberOf.
            std::snprintf(code, sizeof code, n <= kUserPresetCount ? "U%02d" : "F%02d",
                          n <= kUserPresetCount ? n : n - kUserPresetCount);
            o << code << " " << (p.empty ? "?" : p.name) << " | "
              << (p.empty ? "---" : configurationName(int(p.config))) << " | flags " << p.flags << "\n";
        }
        return o.str() + "ok";
    }
    if (cmd == "get")
    {
        const int w = wireIdOf(arg(1));
        return w < 0 ? "error: no such parameter" : "ok " + formatValue(state_, w);
    }
    if (cmd == "set")
    {
        const int w = wireIdOf(arg(1));
        double v;
        if (w < 0)
            return "error: no such parameter";
        if (!toDouble(arg(2), v))
            return "error: bad value";
        XString error;
        // panelSet can refuse the value and then supplies the reason. On success the answer is
        // built from state_, so it shows what the unit now holds, not what was typed.
        if (!protocol.panelSet(w, v, error))
            return "error: " + error;
        return "ok " + formatValue(state_, w);
    }
    if (cmd == "recall")
    {
        const int n = presetNumberOf(arg(1));
        if (n < 0)
            return "error: preset number must be 1 ... 80, U01 ... U20 or F01 ... F60";
        if (!protocol.panelRecall(n))
            return "error: preset is empty";
        return "ok recalled " + std::to_string(n);
    }
    if (cmd == "contacts")
    {
        long long v;
        // The range is checked before the cast to uint32_t, so a negative mask cannot turn into a
        // large one. A mask of 0x05 closes contacts 1 and 3, since bit 0 is contact 1.
        if (!toInt(arg(1), v) || v < 0 || v > 255)
            return "error: mask must be 0 ... 255";
        protocol.setContacts(uint32_t(v));
        return "ok";
    }
    if (cmd == "slave")
    {
        if (arg(1) != "on" && arg(1) != "off")
            return "error: slave on|off";
        protocol.setSlaveMode(arg(1) == "on");
        return "ok";
    }
    if (cmd == "identity")
    {
        // The first three words set only the lock state and the last two only the firmware flag,
        // so identity locked followed by identity outdated leaves both in effect. An unknown word
        // returns before memoryChanged is reached.
        const XString v = arg(1);
        if (v == "normal")
            state_.lock = LockState::Normal;
        else if (v == "locked")
            state_.lock = LockState::Locked;
        else if (v == "slaved")
            state_.lock = LockState::Slaved;
        else if (v == "outdated" || v == "current")
            state_.firmwareCurrent = v == "current";
        else
            return "error: identity normal|locked|slaved|outdated|current";
        memoryChanged();
        return "ok";
    }
    if (cmd == "signal")
    {
        double v;
        if (arg(1) == "program")
            meters_.setProgram();
        else if (arg(1) == "silent")
            meters_.setSilent();
        else if ((arg(1) == "A" || arg(1) == "B") && toDouble(arg(2), v))
            meters_.setFixedSignal(arg(1) == "A" ? 0 : 1, float(v));
        else
            return "error: signal A|B DBFS | program | silent";
        return "ok";
    }
    if (cmd == "unplug")
    {
        unplug(mode_, 0);
        return "ok";
    }
    if (cmd == "replug")
    {
        // Replugging a unit that is already attached does nothing and still answers ok; the second
        // look at plugged() tells whether a new attach worked.
        if (!sockets.plugged())
            replug();
        return sockets.plugged() ? "ok" : "error: could not attach";
    }
    if (cmd == "fault")
    {
        if (arg(1) == "list")
            return faults_.describe() + "ok";
        if (arg(1) == "clear")
        {
            faults_.settings = FaultSettings{};
            faults_.resetCounters();
            return "ok";
        }
        XString error;
        // The condition is evaluated in full before either result, so error already holds the
        // message from apply when it is joined to the answer.
        return faults_.apply(arg(1), arg(2), error) ? "ok" : "error: " + error;
    }
    if (cmd == "save")
    {
        if (config_.stateFile.empty())
            return "error: no state file";
        save();
        return "ok";
    }
    return "error: unknown command '" + cmd + "' (try help)";
}

} // namespace qx::sim
