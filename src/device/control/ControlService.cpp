/*
 * Carries out the socket's requests on the handler's thread against the live parameter tree. A
 * request is looked up by its command name, its paths are resolved to parameters, and the handler
 * answers through the server with a result or an error. A set may be answered later: it waits in a
 * list that the tick goes through until its change has gone out, the link is found down or its
 * deadline passes. Watches hold the last value and text sent per client and parameter, and a scan
 * compares them with the present ones. The tick runs only while a watch or a waiting set exists,
 * so code that changes either list has to call updateTicking afterwards.
 */
#include "device/control/ControlService.h"

#include "params/ParamDesc.h"
#include "params/XParam.h"
#include "params/history/EditRecorder.h"
#include "params/history/EditedState.h"
#include "params/history/StepNames.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/Version.h"

#include <algorithm>
#include <cmath>

namespace qx::control {
namespace {

/** A parameter's locked bit (the unit's own lock of one value). */
constexpr uint32_t kParamLockedFlag = 0x80;

XString textOf(XParam& p)
{
    // String parameters hand out their text directly; the others give their formatted value, where
    // null becomes an empty text.
    if (auto* s = dynamic_cast<StringParam*>(&p))
        return s->GetText();
    const char* text = p.GetValueText();
    return text != nullptr ? XString(text) : XString();
}

bool isText(XParam& p) { return p.GetType() == PT_TEXT; }

// The caller passes the text it has already read, so value and text in one answer come from the
// same reading.
juce::var valueOf(XParam& p, const XString& text)
{
    if (isText(p))
        return textVar(text);
    return p.GetValue();
}

void setProperty(juce::var& o, const char* name, const juce::var& value)
{
    // The var must hold an object, as one from newObject does; getDynamicObject gives null for
    // anything else.
    o.getDynamicObject()->setProperty(juce::Identifier(name), value);
}

/** The value of one of a numeric parameter's own texts ("On", "Input B", "-oo dB"), matched
    without case over its whole-number values; false when none matches. */
bool valueOfText(XParam& p, const XString& wanted, double& value)
{
    // Rounds inward so that only whole numbers inside the range are tried: a range of 0.5 to 3.2
    // tries 1, 2 and 3. The bounds are sorted first because a range may run downwards.
    const double lo = std::ceil(std::min(p.GetMin(), p.GetMax()));
    const double hi = std::floor(std::max(p.GetMin(), p.GetMax()));
    // Formatting each value has a cost, so a span wider than 4096 is not searched and counts as no
    // match.
    if (hi - lo > 4096)
        return false;
    const juce::String target = juce::String::fromUTF8(wanted.c_str()).trim();
    for (double v = lo; v <= hi; v += 1)
    {
        const char* text = p.FormatValue(v);
        if (text != nullptr && target.equalsIgnoreCase(juce::String::fromUTF8(text).trim()))
        {
            value = v;
            return true;
        }
    }
    return false;
}

} // namespace

// The server gets a reference to this object while it is still being built. That works because
// server_ is declared last, so the maps exist by then, and no request comes before start, when the
// commands below are in place.
ControlService::ControlService(ControlServer::Post post, std::function<UnitStatus()> status,
                               ControlServer::Limits limits)
    : status_(std::move(status)), server_(std::move(post), *this, limits)
{
    commands["hello"] = [this](ClientId c, const Request& r) { hello(c, r); };
    commands["get"] = [this](ClientId c, const Request& r) { get(c, r); };
    commands["set"] = [this](ClientId c, const Request& r) { set(c, r); };
    commands["watch"] = [this](ClientId c, const Request& r) { watch(c, r); };
    commands["unwatch"] = [this](ClientId c, const Request& r) { unwatch(c, r); };
}

// Stops the server while the maps and callbacks are still alive, so nothing posted earlier reaches
// a handler that is half destroyed.
ControlService::~ControlService() { server_.stop(); }

// A name that exists is overwritten, the built-in ones included.
void ControlService::addCommand(const XString& name, Command command) { commands[name] = std::move(command); }

void ControlService::reply(ClientId client, const Request& request, const juce::var& result)
{
    server_.send(client, resultLine(request.id, result));
}

void ControlService::fail(ClientId client, const Request& request, ErrorCode code, const XString& message)
{
    server_.send(client, errorLine(request.id, code, message));
}

XParam* ControlService::findPath(const XString& path)
{
    // The tree separates its levels with a backslash, so "a/b" is looked up as "a\b". An empty
    // path gives null without a lookup.
    XString key = path;
    std::replace(key.begin(), key.end(), '/', '\\');
    // The path is data, never a format.
    return key.empty() ? nullptr : ::FindParam("%s", key.c_str());
}

// A text parameter gets no min, max or steps. A parameter without a path is reported under its
// name.
juce::var ControlService::describe(XParam& p)
{
    const XString text = textOf(p);
    juce::var o = newObject();
    setProperty(o, "path", textVar(p.GetPath().empty() ? p.Name() : p.GetPath()));
    setProperty(o, "value", valueOf(p, text));
    setProperty(o, "text", textVar(text));
    if (!isText(p))
    {
        setProperty(o, "min", p.GetMin());
        setProperty(o, "max", p.GetMax());
        setProperty(o, "steps", int(p.GetNumSteps()));
    }
    return o;
}

// Inputs come first, then for each output its meter and its gain reduction. Channels that lack one
// of these are skipped, so 2 inputs and 4 outputs give at most 2 + 8 = 10 entries.
std::vector<XParam*> ControlService::meterParams()
{
    std::vector<XParam*> out;
    for (int i = 0; i < GetInputChannelCount(); ++i)
        if (XParam* p = GetInputChannel(i)->FindParam(InputId::inputMeter))
            out.push_back(p);
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        for (int32_t id : {OutputId::outputMeter, OutputId::gainReduction})
            if (XParam* p = GetOutputChannel(i)->FindParam(id))
                out.push_back(p);
    return out;
}

void ControlService::request(ClientId client, const Request& request)
{
    auto it = commands.find(request.command);
    if (it == commands.end())
    {
        fail(client, request, ErrorCode::UnknownCommand, "no command \"" + request.command + "\"");
        return;
    }
    it->second(client, request);
}

// Sets of this client that still wait are dropped unanswered, but their edits stay in the model.
// Ticking is updated last, since this client may have been the only reason for it.
void ControlService::disconnected(ClientId client)
{
    watches.erase(client);
    pendingSets.erase(std::remove_if(pendingSets.begin(), pendingSets.end(),
                                     [client](const PendingSet& s) { return s.client == client; }),
                      pendingSets.end());
    updateTicking();
}

void ControlService::tick()
{
    // Changes go out before the waiting sets are answered. A scan adds or removes no watch, so
    // ticking needs another look only when sets were waiting.
    scan();
    if (!pendingSets.empty())
    {
        confirmSets();
        updateTicking();
    }
}

void ControlService::hello(ClientId client, const Request& request)
{
    // Without a status callback the answer carries empty names and connected = false.
    const UnitStatus unit = status_ ? status_() : UnitStatus{};
    juce::var o = newObject();
    setProperty(o, "protocol", kProtocolVersion);
    setProperty(o, "version", textVar(versionString()));
    setProperty(o, "unit", textVar(unit.name));
    setProperty(o, "device", textVar(unit.device));
    setProperty(o, "connected", unit.connected);
    reply(client, request, o);
}

// "path" wins when both keys hold something usable, and "paths" may also be a single string. The
// first bad entry answers with an error and ends the call, so a caller must return at once on
// false and ignore what params holds by then. An empty list is valid and gives no parameters.
bool ControlService::paramsOf(ClientId client, const Request& request, std::vector<XParam*>& params, bool& meters)
{
    meters = false;
    std::vector<juce::var> paths;
    const juce::var one = request.body.getProperty("path", juce::var());
    const juce::var many = request.body.getProperty("paths", juce::var());
    if (one.isString())
        paths.push_back(one);
    else if (many.isString())
        paths.push_back(many);
    else if (auto* list = many.getArray())
        paths.assign(list->begin(), list->end());
    else
    {
        fail(client, request, ErrorCode::BadRequest, "give \"path\" (a string) or \"paths\" (a list of strings)");
        return false;
    }
    for (const juce::var& path : paths)
    {
        if (!path.isString())
        {
            fail(client, request, ErrorCode::BadRequest, "every path must be a string");
            return false;
        }
        const XString text = varText(path);
        // The word "meters" is taken before the tree is searched and only sets the flag; the
        // caller expands it with meterParams.
        if (text == "meters")
        {
            meters = true;
            continue;
        }
        XParam* p = findPath(text);
        if (p == nullptr)
        {
            fail(client, request, ErrorCode::UnknownPath, "no parameter " + text);
            return false;
        }
        params.push_back(p);
    }
    return true;
}

void ControlService::get(ClientId client, const Request& request)
{
    std::vector<XParam*> params;
    bool meters = false;
    if (!paramsOf(client, request, params, meters))
        return;
    if (meters)
        for (XParam* p : meterParams())
            params.push_back(p);
    juce::Array<juce::var> values;
    for (XParam* p : params)
        values.add(describe(*p));
    juce::var o = newObject();
    setProperty(o, "values", values);
    reply(client, request, o);
}

// Checks run from the request's form to the parameter's permission, its locks and then the value,
// and the first failure is the one reported. Nothing is edited before all of them have passed.
void ControlService::set(ClientId client, const Request& request)
{
    const juce::var pathVar = request.body.getProperty("path", juce::var());
    if (!pathVar.isString())
    {
        fail(client, request, ErrorCode::BadRequest, "set needs \"path\" (a string)");
        return;
    }
    const XString path = varText(pathVar);
    XParam* p = findPath(path);
    if (p == nullptr)
    {
        fail(client, request, ErrorCode::UnknownPath, "no parameter " + path);
        return;
    }
    const juce::var value = request.body.getProperty("value", juce::var());
    const juce::var text = request.body.getProperty("text", juce::var());
    // A string in either key makes this a set by text, even when "value" also holds a number. A
    // bool counts as a number, so true sets 1.
    const bool byText = text.isString() || value.isString();
    bool byNumber = !byText && (value.isInt() || value.isInt64() || value.isDouble() || value.isBool());
    if (!byText && !byNumber)
    {
        fail(client, request, ErrorCode::BadRequest, "set needs \"value\" (a number) or \"text\" (a string)");
        return;
    }
    // Meters are refused here whatever the owner's settable_ callback would say about them.
    const auto meters = meterParams();
    if (std::find(meters.begin(), meters.end(), p) != meters.end() ||
        (p->GetValueKind() != PVK_NUMERIC && p->GetValueKind() != PVK_TEXT) || (settable_ && !settable_(p)))
    {
        fail(client, request, ErrorCode::ReadOnly, path + " cannot be set from outside the editor");
        return;
    }
    const XString lockReason = EditLockReason({p});
    if (!lockReason.empty())
    {
        fail(client, request, ErrorCode::Locked, lockReason);
        return;
    }
    // This bit belongs to the single parameter and is tested apart from the reason EditLockReason
    // gives.
    if ((p->GetFlags() & kParamLockedFlag) != 0)
    {
        fail(client, request, ErrorCode::Locked, path + " is locked.");
        return;
    }

    double number = 0;
    XString wanted;
    if (byNumber)
    {
        if (isText(*p))
        {
            fail(client, request, ErrorCode::BadValue, path + " takes a text");
            return;
        }
        number = double(value);
        if (!std::isfinite(number))
        {
            fail(client, request, ErrorCode::BadValue, "the value is not a finite number");
            return;
        }
        const double lo = std::min(p->GetMin(), p->GetMax());
        const double hi = std::max(p->GetMin(), p->GetMax());
        // Leaves room for rounding in a client's decimal numbers, scaled to the range. For -60 to
        // 12 the slack is 1e-9 * 60 = 6e-8, so 12.00000001 passes and 12.001 is out of range.
        const double slack = 1e-9 * std::max(1.0, std::max(std::abs(lo), std::abs(hi)));
        if (number < lo - slack || number > hi + slack)
        {
            fail(client, request, ErrorCode::OutOfRange,
                 path + " takes " + juce::String(lo).toStdString() + " to " + juce::String(hi).toStdString());
            return;
        }
    }
    else
    {
        wanted = varText(text.isString() ? text : value);
        double matched = 0;
        // For a switch from 0 to 1 whose text for 1 is "On", the text "on" becomes the number 1
        // and takes the numeric path below. A match lies within the range by construction, so it
        // needs no range check. Other texts are left to SetValueFromText.
        if (!isText(*p) && valueOfText(*p, wanted, matched))
        {
            number = matched; // one of its own texts: set as that value
            byNumber = true;
        }
    }

    // One named step of the edit history per request, as one gesture of a control.
    EditRecorder* recorder = EditRecorder::Current();
    if (recorder != nullptr)
        recorder->BeginNamedStep(StepNameFor(p));
    // Text and value are kept from before the edit so that a false result can be told apart from a
    // real refusal afterwards. No return may be added between here and EndNamedStep, or the edit
    // and the history step would stay open.
    const XString before = textOf(*p);
    const double beforeValue = p->GetValue();
    p->BeginEdit();
    const bool changed = byNumber ? p->SetValue(number, true) : p->SetValueFromText(wanted.c_str(), true);
    p->EndEdit();
    if (recorder != nullptr)
        recorder->EndNamedStep();

    // False alone is no error: the parameter may already hold what was asked. Setting 3 on a value
    // of 3 gives a difference of 0, within the tolerance of 3e-9, and is answered as a success. An
    // error goes out only if the wish is not met and neither value nor text moved.
    if (!changed)
    {
        const bool already = byNumber ? std::abs(p->GetValue() - number) <= 1e-9 * std::max(1.0, std::abs(number))
                                      : (textOf(*p) == wanted || before == wanted);
        if (!already && p->GetValue() == beforeValue && textOf(*p) == before)
        {
            fail(client, request, byNumber ? ErrorCode::Refused : ErrorCode::BadValue,
                 byNumber ? path + " did not take the value" : "\"" + wanted + "\" is no value of " + path);
            return;
        }
    }
    // Watchers, the sender among them if it watches, get their event before the set is answered.
    scan();
    if (delivery_)
    {
        // The wait is queued first and checked at once, so a change already sent, or a unit that
        // is offline, is answered within this call. Only a waiting one is left for the tick.
        pendingSets.push_back(
            {client, request.id, p, std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendLimitMs)});
        confirmSets();
        updateTicking();
        return;
    }
    // Describes the parameter as it stands now, so the client sees the value that was really
    // stored, even if it differs from the one it sent.
    reply(client, request, describe(*p));
}

// A set leaves the list as soon as it is answered, so it gets one answer. Waiting past the
// deadline is reported as a failure, though the new value remains in the model. If no delivery
// check is installed, an entry counts as sent.
void ControlService::confirmSets()
{
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < pendingSets.size();)
    {
        const PendingSet& s = pendingSets[i];
        const Delivery d = delivery_ ? delivery_(s.param) : Delivery::Sent;
        if (d == Delivery::Waiting && now < s.deadline)
        {
            ++i;
            continue;
        }
        if (d == Delivery::Sent)
            server_.send(s.client, resultLine(s.id, describe(*s.param)));
        else
            server_.send(s.client,
                         errorLine(s.id, ErrorCode::Failed,
                                   d == Delivery::Offline
                                       ? "the editor holds the new value, but the unit is not connected"
                                       : "the editor holds the new value, but it was not sent to the unit in time"));
        // Erased only after the answer, because s refers into the vector. The index stays put:
        // when entry 1 of 3 goes, the former entry 2 is now at 1 and is looked at next.
        pendingSets.erase(pendingSets.begin() + std::ptrdiff_t(i));
    }
}

void ControlService::watch(ClientId client, const Request& request)
{
    std::vector<XParam*> params;
    bool meters = false;
    if (!paramsOf(client, request, params, meters))
        return;
    Watch& w = watches[client];
    juce::Array<juce::var> values;
    for (XParam* p : params)
    {
        // Stores the state that the answer reports, so later events cover only changes after it.
        // Watching a parameter again resets its entry rather than adding a second one.
        w.params[p] = Seen{p->GetValue(), textOf(*p)};
        values.add(describe(*p));
    }
    if (meters)
        for (XParam* p : meterParams())
        {
            w.meters[p] = Seen{p->GetValue(), textOf(*p)};
            values.add(describe(*p));
        }
    juce::var o = newObject();
    setProperty(o, "values", values);
    reply(client, request, o);
    updateTicking();
}

void ControlService::unwatch(ClientId client, const Request& request)
{
    auto it = watches.find(client);
    // With neither key given, the whole watch of the client goes, meters included.
    const bool all = request.body.getProperty("path", juce::var()).isVoid() &&
                     request.body.getProperty("paths", juce::var()).isVoid();
    if (all)
    {
        if (it != watches.end())
            watches.erase(it);
    }
    else
    {
        std::vector<XParam*> params;
        bool meters = false;
        // Paths are checked even if the client watches nothing, so an unknown one is still an
        // error, while a known but unwatched one is quietly accepted.
        if (!paramsOf(client, request, params, meters))
            return;
        if (it != watches.end())
        {
            for (XParam* p : params)
                it->second.params.erase(p);
            if (meters)
                it->second.meters.clear();
            // An empty watch is removed because its mere presence in the map would keep the tick
            // running.
            if (it->second.params.empty() && it->second.meters.empty())
                watches.erase(it);
        }
    }
    reply(client, request, newObject());
    updateTicking();
}

void ControlService::scanClient(ClientId client, Watch& w, bool metersToo)
{
    auto sendChanges = [&](std::map<XParam*, Seen>& seen) {
        for (auto& [p, last] : seen)
        {
            const double value = p->GetValue();
            XString text = textOf(*p);
            // The text is compared too, so a value whose wording alone changes is also sent.
            // Several changes between two scans become one event with the latest state.
            if (value == last.value && text == last.text)
                continue;
            last.value = value;
            last.text = text;
            juce::var o = newObject();
            setProperty(o, "event", "changed");
            setProperty(o, "path", textVar(p->GetPath()));
            setProperty(o, "value", valueOf(*p, text));
            setProperty(o, "text", textVar(text));
            server_.send(client, toLine(o));
        }
    };
    sendChanges(w.params);
    if (metersToo && !w.meters.empty())
        sendChanges(w.meters);
}

void ControlService::scan()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& [client, w] : watches)
    {
        // The interval is kept per client and holds for scans started by a set as well. With ticks
        // at 10 ms, meters are compared about every fifth tick.
        const bool meters = now - w.lastMeters >= std::chrono::milliseconds(kMeterIntervalMs);
        if (meters && !w.meters.empty())
            w.lastMeters = now;
        scanClient(client, w, meters);
    }
}

// Waiting sets need the tick even when nobody watches, since without it their deadline would not
// be noticed.
void ControlService::updateTicking() { server_.setTicking(!watches.empty() || !pendingSets.empty()); }

} // namespace qx::control
