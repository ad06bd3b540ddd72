// pull and push: every parameter between the unit and a preset file.

#include "Commands.h"
#include "ParamModel.h"
#include "Snapshots.h"
#include "UnitSession.h"

#include "device/DeviceSession.h"

namespace qx::ctl {
namespace {

// The verb also selects the behaviour: exactly "pushed" gives "verified": true and the word
// "from"; any other verb gives false and "to". Rewording it in a caller changes the JSON.
void report(Context& ctx, const char* verb, const XString& file, size_t count)
{
    if (ctx.out.json())
    {
        juce::var o = JsonObject();
        JsonSet(o, "file", JsonText(file));
        JsonSet(o, "parameters", int(count));
        JsonSet(o, "verified", XString(verb) == "pushed");
        ctx.out.emit(o);
        return;
    }
    ctx.out.note(XString(verb) + " " + std::to_string(count) + " parameters " +
                 (XString(verb) == "pushed" ? "from " : "to ") + file);
}

void pull(Context& ctx)
{
    const XString& file = ctx.inv.args[0];
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Read, UnitSession::kSettingsOnly);
    // Constructing the session has already read the unit's settings into the model, so saving the
    // model is all that is left to do.
    ctx.model.save(file);
    report(ctx, "pulled", file, ctx.model.snapshot().size());
}

void push(Context& ctx)
{
    const XString& file = ctx.inv.args[0];
    // Read once before connecting: a file that cannot be read leaves the unit alone. Connecting
    // resets the configuration, so the file is read again once the link is up.
    ctx.model.load(file);
    UnitSession unit(ctx, TerminalDeviceUI::Direction::FromUnit, UnitSession::Access::Write,
                     UnitSession::kSettingsOnly);
    // Sits between connecting and the second load because only there does the model hold the
    // unit's settings. Earlier or later it would keep the file's settings instead.
    KeepUnitSnapshot(ctx, unit, "push");
    ctx.model.load(file);
    // Taken before the download, since the check afterwards refills the model from the unit.
    // Comparing against the model itself would then compare the unit with itself.
    const XList<ParamEntry> wanted = ctx.model.snapshot();
    if (!unit.device().download(UnitSession::transferLimitMs() * 2))
        throw CommandError("sending the settings to the unit did not finish");
    VerifyUnitHolds(ctx, unit, wanted);
    report(ctx, "pushed", file, wanted.size());
}

} // namespace

void AddTransferCommands(XList<CommandSpec>& t)
{
    t.push_back({"pull",
                 "FILE.qx1",
                 "read every parameter from the unit into a preset file",
                 "The editor's upload: the unit's settings are read and saved as a preset file.\n"
                 "With --json: {\"file\", \"parameters\", \"verified\"}.",
                 1,
                 1,
                 {},
                 pull});
    // Exactly one argument is required, which push() relies on when it reads args[0]; pull has the
    // same bounds for the same reason.
    t.push_back({"push",
                 "FILE.qx1",
                 "send a preset file to the unit, then verify by reading back",
                 "The editor's download: every parameter of the file goes to the unit; then the unit's\n"
                 "settings are read back and compared parameter by parameter.\n"
                 "With --json: {\"file\", \"parameters\", \"verified\"}.",
                 1,
                 1,
                 {},
                 push});
}

} // namespace qx::ctl
