/*
 * Keeps one pointer to the installed host and falls back to a built-in default while it is null.
 * The default turns a status message into printable text, adds the version and writes it to the
 * Status parameter if that exists.
 */
#include "params/tables/ParamTablesHost.h"

#include "params/XParamGroup.h"
#include "runtime/PrintableText.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/Version.h"

#include <atomic>

namespace qx {
namespace {

IParamTablesHost g_defaultHost;
std::atomic<IParamTablesHost*> g_host{nullptr};

} // namespace

bool IParamTablesHost::GetPresetEntry(int32_t /*presetNumber*/, XString& /*name*/, int32_t& /*flags*/) { return false; }

void IParamTablesHost::SetStatusText(const char* message)
{
    // A status may name a unit or a folder: their control characters are shown escaped.
    if (XParam* status = qx::FindAppParam(qx::AppId::Status))
        status->SetText(FormatStatusLine(PrintableText(message != nullptr ? message : "").c_str()).c_str(), true);
}

IParamTablesHost& GetParamTablesHost()
{
    // One load serves both the test and the use, so a concurrent reset to null cannot slip in
    // between.
    IParamTablesHost* host = g_host.load();
    return host != nullptr ? *host : g_defaultHost;
}

void SetParamTablesHost(IParamTablesHost* host) { g_host.store(host); }

XString FormatStatusLine(const char* message)
{
    XString text = "Software Rev| ";
    text += versionString();
    text.append(20, ' ');
    text += "Status| ";
    text += message != nullptr ? message : "";
    // Covers the whole line, version included.
    for (char& c : text)
        if (c == ':')
            c = '|';
    return text;
}

} // namespace qx
