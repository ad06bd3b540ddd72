/*
 * Keeps preference parameters and named custom values in a sectioned text file. Parameters must be
 * collected before ReadFile, because stored entries are applied only to collected ones. The text
 * of each section is cached: a save rebuilds its own section, then JoinAndWrite joins all three
 * and replaces the whole file, so the others go out as last built. ParamChanged sets modified_ and
 * runs the dirty callback, except while applying shows that the values come from the file.
 */
#include "documents/PosixNames.h"
#include "documents/XPrefDoc.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include "documents/PrefText.h"
#include "documents/SafeFileWriter.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"

namespace {
constexpr size_t kMaxPrefFileBytes = 1024 * 1024;

bool EqualsIgnoringCase(const XString& a, const XString& b)
{
    if (a.size() != b.size())
        return false;
    // The cast matters because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsPreference(XParam* p)
{
    return p != nullptr && p->GetValueKind() != PVK_PROXY && (p->GetFlags() & PF_PREFERENCE) != 0;
}

// Creates the missing folders of path's parent (mode 0700: they hold the user's settings).
void CreateParentFolders(const XString& path)
{
    // Starting at 1 skips the root slash. For "/home/u/x/prefs.txt" it tries "/home", "/home/u"
    // and "/home/u/x", but not the file name. Results are ignored because existing folders fail
    // too; a folder that is really missing shows up when the file is written.
    for (size_t pos = path.find('/', 1); pos != XString::npos; pos = path.find('/', pos + 1))
        ::mkdir(path.substr(0, pos).c_str(), 0700);
}

bool ReadWholeFile(const XString& path, XString& text)
{
    struct stat st
    {
    };
    // Checked before opening: a pipe could block the read, and a file of 1048577 bytes is one byte
    // over the limit.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > kMaxPrefFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(static_cast<size_t>(st.st_size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cuts the text to what was really read, in case the file shrank after stat.
    text.resize(static_cast<size_t>(in.gcount()));
    return true;
}

void ApplyEntry(XParam& param, const qx::PrefEntry& entry)
{
    // Text parameters take quoted entries and the others unquoted ones. A mismatch or a value that
    // does not parse leaves the parameter as it was.
    const int32_t type = param.GetType();
    if (type == PT_TEXT || param.GetValueKind() == PVK_TEXT)
    {
        if (entry.quoted)
            param.SetText(entry.value.c_str(), true);
        return;
    }
    if (entry.quoted)
        return;
    if (type == PT_SWITCH)
    {
        if (entry.value == "true" || entry.value == "false")
            param.SetValueRaw(entry.value == "true" ? 1.0 : 0.0, true);
        return;
    }
    if (type == PT_INTEGER)
    {
        int64_t v = 0;
        if (qx::ParsePrefInteger(entry.value, v))
            param.SetValueRaw(static_cast<double>(v), true);
        return;
    }
    double v = 0.0;
    if (param.GetValueKind() == PVK_NUMERIC && qx::ParsePrefDecimal(entry.value, v))
        param.SetValueRaw(v, true);
}
} // namespace

// Built here so that SaveParams or SaveCustom, called first, already has a version section to
// write.
XPrefDoc::XPrefDoc() : XHandler("PrefDoc") { BuildVersionSection(); }

XPrefDoc::~XPrefDoc()
{
    std::lock_guard<std::mutex> guard(watchedLock);
    for (XParam* p : watched_)
        p->RemoveWatcher(this);
    watched_.clear();
}

void XPrefDoc::CollectPreferences(XParamGroup* group)
{
    if (group == nullptr)
        return;
    for (int32_t i = 0; i < group->GetParamCount(); ++i)
    {
        XParam* p = group->GetParamAt(i);
        if (!IsPreference(p))
            continue;
        // The list is searched, not the set, because its order is the order of the lines in the
        // file.
        bool known = false;
        for (XParam* q : prefParams)
            known = known || q == p;
        if (known)
            continue;
        prefParams.push_back(p);
        {
            std::lock_guard<std::mutex> guard(watchedLock);
            watched_.insert(p);
        }
        p->AddWatcher(this, kWatchKey, false);
    }
}

void XPrefDoc::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr || key != kWatchKey)
    {
        XHandler::ParamChanged(code, param, key);
        return;
    }
    if (code == PN_DESTROYED)
    {
        std::lock_guard<std::mutex> guard(watchedLock);
        watched_.erase(param);
        return;
    }
    if ((code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED) || !IsPreference(param))
    {
        XHandler::ParamChanged(code, param, key);
        return;
    }
    // Values taken from the file are what the file already says.
    if (applying)
        return;
    // Set before the callback, so that a callback asking IsModified gets true. It runs on the
    // thread that changed the parameter.
    modified_ = true;
    if (dirtyCallback)
        dirtyCallback();
}

void XPrefDoc::BuildVersionSection() { versionText = qx::RenderPrefVersionSection(); }

void XPrefDoc::BuildParamSection()
{
    // The flag is tested again below, so a parameter that has lost it since it was collected gets
    // no line.
    paramText = "[PARAMS]\r\n";
    for (XParam* p : prefParams)
        if ((p->GetFlags() & PF_PREFERENCE) != 0)
            paramText += qx::RenderPrefParamLine(*p);
}

void XPrefDoc::BuildCustomSection()
{
    customText.clear();
    if (custom_.empty())
        return;
    customText = "[OTHER]\r\n";
    for (const CustomPrefNode& node : custom_)
        customText += qx::RenderCustomPrefLine(node);
}

XStatus XPrefDoc::JoinAndWrite()
{
    // Joined before the path check, so GetFileText is current even when there is nowhere to write.
    fileText = versionText + paramText + customText;
    if (path_.empty())
        return X_FAILURE;
    CreateParentFolders(path_);
    return qx::WriteFileReplacing(path_, fileText);
}

const XString& XPrefDoc::RenderAll()
{
    BuildVersionSection();
    BuildParamSection();
    BuildCustomSection();
    fileText = versionText + paramText + customText;
    return fileText;
}

XStatus XPrefDoc::SaveHeader()
{
    if (path_.empty())
        return X_FAILURE;
    BuildVersionSection();
    return JoinAndWrite();
}

XStatus XPrefDoc::SaveParams(bool force)
{
    // With nothing changed this succeeds without writing, even if no path is set.
    if (!force && !modified_)
        return X_OK;
    if (path_.empty())
        return X_FAILURE;
    BuildParamSection();
    if (JoinAndWrite() != X_OK)
        return X_FAILURE;
    // Cleared only after the write, so a failed save is tried again by the next unforced call.
    modified_ = false;
    return X_OK;
}

XStatus XPrefDoc::SaveCustom()
{
    BuildCustomSection();
    return JoinAndWrite();
}

XStatus XPrefDoc::SaveAll()
{
    if (path_.empty())
        return X_FAILURE;
    // Each step writes the file again with one more fresh section, and the first failure stops the
    // sequence.
    XStatus result = SaveHeader();
    if (result == X_OK)
        result = SaveParams(true);
    if (result == X_OK)
        result = SaveCustom();
    return result;
}

XStatus XPrefDoc::ReadFile()
{
    XString text;
    if (!ReadWholeFile(path_, text))
        return X_FAILURE;
    const qx::PrefFileContents contents = qx::ParsePrefText(text);

    applying = true;
    // A parameter without a path is matched by its name. Entries that match nothing are ignored,
    // and if an entry is repeated the later valid one wins.
    for (const qx::PrefEntry& entry : contents.params)
        for (XParam* p : prefParams)
            if (EqualsIgnoringCase(p->GetPath().empty() ? XString(p->Name()) : p->GetPath(), entry.name))
            {
                ApplyEntry(*p, entry);
                break;
            }
    applying = false;

    // Merged into the list: custom values whose names are not in the file stay.
    for (const CustomPrefNode& node : contents.custom)
        SetCustom(node);
    modified_ = false;
    return X_OK;
}

XString XPrefDoc::DefaultPath()
{
    XString base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid by the base-directory rules and is ignored.
    if (config != nullptr && config[0] == '/')
        base = config;
    else
    {
        const char* home = std::getenv("HOME");
        // The empty result makes ReadFile and JoinAndWrite fail instead of using a path relative
        // to the working folder.
        if (home == nullptr || home[0] == '\0')
            return {};
        base = XString(home) + "/.config";
    }
    return base + "/Brenvik/Qorvex Editor/prefs.txt";
}

void XPrefDoc::SetCustom(const CustomPrefNode& node)
{
    for (CustomPrefNode& existing : custom_)
        if (existing.name == node.name)
        {
            // Replaced in place, so the value keeps its position in the file. Names are compared
            // with case here, unlike parameter paths.
            existing = node;
            return;
        }
    custom_.push_back(node);
}

const CustomPrefNode* XPrefDoc::FindCustom(const XString& name) const
{
    for (const CustomPrefNode& node : custom_)
        if (node.name == name)
            return &node;
    return nullptr;
}
