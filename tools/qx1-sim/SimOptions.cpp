/*
 * Turns the simulator's command line into a filled SimOptions and holds the usage text. The parser
 * walks argv once from left to right, and an option that takes a value consumes the following word
 * by moving the shared loop index. Fields start with their defaults and are overwritten in place,
 * so a later value replaces an earlier one for the same field. The first error ends the parse with
 * a message, and what was stored before it stays in the output, so callers should use the result
 * only after true. Words starting with "--" that match no option here are tried as fault settings.
 */
#include "SimOptions.h"

#include "ControlCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace qx::sim {
namespace {

// Accepts a whole decimal number from 0 up to the largest int. from_chars stops at the first
// foreign character, so the end check refuses "12x"; "-5" parses but fails the last test, and an
// overflowing number comes back as an error code. After false, v may already hold 12 or -5 and
// must not be used.
bool toInt(const XString& s, int& v)
{
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= 0;
}

} // namespace

// The defaults quoted in this text (200, 250 and 1500 ms, the name, the signal) repeat the
// initialisers in SimConfig, so a changed default has to be changed in both places. The control
// channel's help is appended at the end.
XString usageText()
{
    return XString("Usage: qx1-sim [options]\n"
                   "Simulates a Qorvex unit on the device transport: creates the folder NAME under the device\n"
                   "directory with the sockets PIPE00 (editor to unit) and PIPE01 (unit to editor), serves one\n"
                   "editor at a time and removes the folder when it exits.\n"
                   "\n"
                   "Options:\n"
                   "  --device-dir DIR          device directory (default $QX1_DEVICE_DIR, else\n"
                   "                            $XDG_RUNTIME_DIR/qorvex/devices)\n"
                   "  --name NAME               the unit's folder name (default qx1-sim)\n"
                   "  --state-file FILE         keep presets, settings and flash in FILE across runs\n"
                   "  --identity KIND           normal, locked (\"L\"), slaved (\"S\") or outdated firmware\n"
                   "  --control-socket PATH     also take control commands on a Unix stream socket at PATH\n"
                   "                            (outside the device folder)\n"
                   "  --no-stdin                do not read control commands from standard input\n"
                   "  --meter-ms MS             interval of meter reports (default 200, 0 = none)\n"
                   "  --display-ms MS           interval of display updates (default 250, 0 = none)\n"
                   "  --reenumerate-ms MS       absence while restarting into or out of the boot loader\n"
                   "                            (default 1500)\n"
                   "  --signal program|silent|DBFS   input signal driving the meters (default program)\n"
                   "  --verbose                 log traffic to standard error\n"
                   "  --write-firmware-images SYSTEM   write the unit's firmware images (the files a\n"
                   "                            firmware update takes) into SYSTEM/Firmware and exit\n"
                   "  --help                    this text\n"
                   "\n"
                   "Faults:\n"
                   "  --unplug-after N          detach after N transfers from the editor\n"
                   "  --replug-after-ms MS      come back MS after such a fault (default: stay detached)\n"
                   "  --no-identity             never answer IdentifyRequest\n"
                   "  --garbage                 answer the editor with junk\n"
                   "  --nak-page S:P            refuse to program flash sector S, page P\n"
                   "  --nak-controller-page P   refuse to program controller page P\n"
                   "  --corrupt-page S:P        flash sector S, page P reads back wrong\n"
                   "  --corrupt-controller-page P   controller page P reads back wrong\n"
                   "  --slow-flash MS           every flash page and erase takes MS longer\n"
                   "  --drop-every N            lose every Nth answer to the editor\n"
                   "  --stray-compare W         a CompareValue for wire id W after each read-everything\n"
                   "  --preset-info-number N|P:N   PresetInfo answers (or preset P's) carry number N\n"
                   "  --preset-name P:HEX       preset P reports these bytes as its name\n"
                   "  --identity-state HEX      the Identity reports these bytes as its state text\n"
                   "\n") +
           kControlHelp;
}

// Asking for help does not end the parse: a faulty word after --help still makes the result false.
bool parseOptions(int argc, const char* const* argv, SimOptions& out, XString& error)
{
    SimConfig& c = out.config;
    for (int i = 1; i < argc; ++i)
    {
        const XString opt = argv[i];
        // Takes the next word whatever it looks like: "--name --verbose" names the unit
        // "--verbose" and leaves logging off. Because i is captured by reference, the loop does
        // not meet the value again as an option.
        auto value = [&](XString& v) {
            if (i + 1 >= argc)
            {
                error = opt + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // Converts straight into the caller's field. Zero passes, which --meter-ms and
        // --display-ms need because 0 switches that traffic off.
        auto number = [&](int& v) {
            XString s;
            if (!value(s))
                return false;
            if (!toInt(s, v))
            {
                error = opt + ": not a number: " + s;
                return false;
            }
            return true;
        };
        XString v;
        if (opt == "--help" || opt == "-h")
            out.help = true;
        else if (opt == "--write-firmware-images")
        {
            if (!value(out.writeFirmwareImages))
                return false;
        }
        else if (opt == "--device-dir")
        {
            if (!value(c.deviceDir))
                return false;
        }
        else if (opt == "--name")
        {
            if (!value(c.name))
                return false;
            // The name becomes a folder and is printed in status lines: no path separators,
            // no control characters.
            const bool control = std::any_of(c.name.begin(), c.name.end(), [](char ch) {
                // Plain char may be signed, and then a UTF-8 byte such as 0xC3 would be -61 and
                // count as below 0x20. The cast keeps names with non-ASCII letters valid.
                const auto u = static_cast<unsigned char>(ch);
                return u < 0x20 || u == 0x7F;
            });
            // "." and ".." contain no separator but would mean the device directory itself or its
            // parent, so they are refused by name.
            if (c.name.empty() || c.name == "." || c.name == ".." || c.name.find('/') != XString::npos || control)
            {
                error = "--name must be a folder name without '/' or control characters";
                return false;
            }
        }
        else if (opt == "--state-file")
        {
            if (!value(c.stateFile))
                return false;
        }
        else if (opt == "--identity")
        {
            if (!value(v))
                return false;
            // Lock state and firmware age are separate optionals, so "--identity locked --identity
            // outdated" sets both. "normal" is stored too instead of being left unset, because
            // only a set value overrides the lock read from a state file.
            if (v == "normal")
                c.lock = LockState::Normal;
            else if (v == "locked" || v == "L")
                c.lock = LockState::Locked;
            else if (v == "slaved" || v == "S")
                c.lock = LockState::Slaved;
            else if (v == "outdated")
                c.firmwareCurrent = false;
            else
            {
                error = "--identity takes normal, locked, slaved or outdated";
                return false;
            }
        }
        else if (opt == "--control-socket")
        {
            if (!value(out.controlSocket))
                return false;
        }
        else if (opt == "--no-stdin")
            out.readStdin = false;
        else if (opt == "--meter-ms")
        {
            if (!number(c.meterIntervalMs))
                return false;
        }
        else if (opt == "--display-ms")
        {
            if (!number(c.displayIntervalMs))
                return false;
        }
        else if (opt == "--reenumerate-ms")
        {
            if (!number(c.reenumerateMs))
                return false;
        }
        else if (opt == "--signal")
        {
            if (!value(c.signal))
                return false;
            // strtod leaves end at the first character it could not use: "-12.5" ends at the
            // terminator and passes, "-12dB" stops at 'd' and fails. An empty string also ends at
            // the terminator, hence its own test. The text is kept as it is and converted again by
            // SimServer.
            char* end = nullptr;
            std::strtod(c.signal.c_str(), &end);
            if (c.signal != "program" && c.signal != "silent" && (c.signal.empty() || *end != '\0'))
            {
                error = "--signal takes program, silent or a level in dBFS";
                return false;
            }
        }
        else if (opt == "--verbose")
            c.verbose = true;
        else if (opt.rfind("--", 0) == 0)
        {
            // Fault options share their spelling with the control channel's fault command.
            FaultInjector f;
            // Starting from the faults gathered so far lets several fault options add up. The copy
            // is written back only after apply succeeds, so a refused option leaves c.faults as it
            // was.
            f.settings = c.faults;
            const XString name = opt.substr(2);
            // These two are switches: they take no word from the command line and are passed on as
            // "on". A new fault without a value has to be added here, or it would swallow the next
            // argument.
            const bool flag = name == "no-identity" || name == "garbage";
            if (!flag && !value(v))
                return false;
            if (!f.apply(name, flag ? "on" : v, error))
            {
                // This matches the beginning of the message text written by FaultInjector, so
                // rewording it there would bring the fault wording back for mistyped options.
                if (error.rfind("unknown fault", 0) == 0)
                    error = "unknown option " + opt;
                return false;
            }
            c.faults = f.settings;
        }
        else
        {
            error = "unexpected argument " + opt;
            return false;
        }
    }
    return true;
}

} // namespace qx::sim
