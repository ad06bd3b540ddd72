#include "documents/PosixNames.h"
#include "documents/XParamDoc.h"

#include <juce_core/juce_core.h>

#include "documents/DocumentLog.h"
#include "documents/IParamDocHost.h"
#include "documents/PresetXml.h"
#include "documents/SafeFileWriter.h"
#include "documents/SafeXmlParse.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

namespace {
// How long the unit is given after a load before it and the windows are brought up to date.
constexpr uint32_t kUnitUpdateDelayMs = 500;

IParamDocHost& DefaultHost()
{
    static IParamDocHost host;
    return host;
}

XString FileNamePart(const XString& path)
{
    // "/home/u/Live.qx1" gives "Live.qx1"; a path without a slash is returned whole, and one
    // ending in a slash gives an empty name.
    const auto slash = path.find_last_of('/');
    return slash == XString::npos ? path : path.substr(slash + 1);
}

// Changes the value without counting as a change: the device link then does not send it.
void SetSilently(XParam* p, double value)
{
    p->TrackChanges(false);
    p->SetValueRaw(value, true);
    p->TrackChanges(true);
}
} // namespace

XParamDoc::XParamDoc() : XHandler("XParamDoc") {}

XParamDoc::~XParamDoc()
{
    // ParamChanged may erase from the set on another thread. A parameter that reported its
    // destruction has already left it, so RemoveWatcher is not called on it.
    std::lock_guard<std::mutex> guard(watchedLock);
    for (XParam* p : watched_)
        p->RemoveWatcher(this);
    watched_.clear();
}

IParamDocHost& XParamDoc::Host() { return host_ != nullptr ? *host_ : DefaultHost(); }

void XParamDoc::AddGroup(XParamGroup* group)
{
    if (group == nullptr)
        return;
    groups_.push_back(group);
    {
        // The lock ends before WatchParams, which notifies at once: ParamChanged takes this
        // non-recursive mutex when a parameter is destroyed, and would block if it were still held
        // here.
        std::lock_guard<std::mutex> guard(watchedLock);
        for (const ParamRec& rec : group->GetEntries())
            if (rec.param != nullptr && rec.id != -1)
                watched_.insert(rec.param);
    }
    group->WatchParams(nullptr, this, 0);
}

void XParamDoc::SetDocumentDirty(double value)
{
    if (XParam* dirty = qx::FindAppParam(qx::AppId::documentDirty))
        dirty->SetValue(value, true);
}

void XParamDoc::UpdateTitle(const XString& path)
{
    const XString fileName = FileNamePart(path);
    if (XParam* session = qx::FindPresetParam(qx::PresetId::CurrentSessionName))
        session->SetValueFromText(fileName.c_str(), true);
    const XString appTitle = Host().GetApplicationTitle();
    Host().SetMainWindowTitle(fileName.empty() ? appTitle : appTitle + " - " + fileName);
}

void XParamDoc::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    if (code == PN_DESTROYED)
    {
        std::lock_guard<std::mutex> guard(watchedLock);
        watched_.erase(param);
        return;
    }
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
    {
        XHandler::ParamChanged(code, param, key);
        return;
    }
    // A load sets many values that are not user edits, and transient parameters do not make a
    // preset differ from its file.
    if (loading_ || (param->GetFlags() & PF_TRANSIENT) != 0)
        return;
    SetDocumentDirty(1.0);
    SetModified(true);
    Host().DocumentParamChanged(param);
}

XString XParamDoc::RenderXml()
{
    juce::XmlElement root{juce::String(rootName)};
    // Each child element carries its group's name, which is what ApplyRoot looks for when the text
    // is read back.
    for (XParamGroup* group : groups_)
        qx::WritePresetGroup(*group, *root.createNewChildElement(juce::String(group->GetName())));
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\n";
    format.lineWrapLength = 1 << 20; // one element per line
    return root.toString(format).toStdString();
}

XStatus XParamDoc::WriteFile(const XString& path)
{
    if (path.empty())
        return X_FAILURE;
    return qx::WriteFileReplacing(path, RenderXml());
}

XStatus XParamDoc::SaveAs(const XString& path)
{
    if (path.empty())
        return X_FAILURE;
    const XString previous = GetPath();
    const XStatus base = XDocument::SaveAs(path);
    if (base != X_OK)
    {
        qx::DocumentLog("XParamDoc::Save(%s) : Error occurred calling the base XDocument::Save().", path.c_str());
        return base;
    }
    // A file that could not be written leaves the document its own file: a later Save goes
    // where the title says, not to the file that failed.
    if (WriteFile(GetPath()) != X_OK)
    {
        SetPath(previous);
        return X_FAILURE;
    }
    UpdateTitle(path);
    SetDocumentDirty(0.0);
    SetModified(false);
    Host().DocumentSaved();
    return X_OK;
}

void XParamDoc::MarkModified(bool modified)
{
    SetDocumentDirty(modified ? 1.0 : 0.0);
    SetModified(modified);
}

void XParamDoc::ApplyRoot(const juce::XmlElement& root)
{
    for (auto* element : root.getChildIterator())
    {
        XParamGroup* group = nullptr;
        // The first group whose name matches wins. An element that fits no group is skipped, and a
        // group with no element in the file keeps its values.
        for (XParamGroup* g : groups_)
            if (element->getTagName().equalsIgnoreCase(juce::String(g->GetName())))
            {
                group = g;
                break;
            }
        if (group == nullptr)
            continue;
        // The whole group is read before the notifications below, so a watcher that looks at
        // neighbouring parameters finds their loaded values.
        qx::ReadPresetGroup(*group, *element);
        // Last entry first, as the displays and the device link expect after a load.
        for (int32_t i = group->GetParamCount() - 1; i >= 0; --i)
            if (XParam* p = group->GetParamAt(i))
                p->Notify(PN_VALUE_CHANGED);
    }
}

XStatus XParamDoc::ApplyXml(const char* data, size_t size)
{
    auto root = qx::ParseXmlSafely(data, size);
    if (root == nullptr || !root->hasTagName(juce::String(rootName)))
        return X_FAILURE;
    // Applied as a file loads: a configuration among the values is the settings' own, not a
    // change of the user's whose defaults (outputs at -100 dB, the crossovers) would replace
    // the values that follow or came before it.
    const bool wasLoading = loading_.exchange(true);
    ApplyRoot(*root);
    loading_ = wasLoading;
    return X_OK;
}

XStatus XParamDoc::Open(const XString& path)
{
    const XString previous = GetPath();
    // Load takes its file from GetPath, so the new path must be in place before the call.
    SetPath(path);
    const XStatus result = Load();
    // A file that could not be read leaves the document what it was, path included.
    if (result != X_OK)
        SetPath(previous);
    return result;
}

XStatus XParamDoc::Load()
{
    const XString path = GetPath();
    // Parsed before anything changes: a file that is not a preset must not switch listen mode,
    // the A/B memories or the linking, nor mark unsaved edits as saved.
    auto root = path.empty() ? nullptr : qx::ParseXmlFileSafely(path);
    if (root == nullptr || !root->hasTagName(juce::String(rootName)))
    {
        qx::DocumentLog("XParamDoc::Load(%s) : not a preset file.", path.c_str());
        return X_FAILURE;
    }

    XParam* listenMode = qx::FindAppParam(qx::AppId::ListenMode);
    if (listenMode != nullptr && listenMode->GetValue() == 0.0)
        SetSilently(listenMode, 1.0);

    // Set only after the file has passed its checks, so the early return above cannot leave it on
    // and stop dirty tracking for good.
    loading_ = true;
    Host().HoldOffDeviceLink();
    // Linked channels follow one another, so linking stays off while each channel takes its own
    // stored values.
    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    if (linking != nullptr)
        linking->SetValueRaw(0.0, true);
    if (XParam* ab = qx::FindAppParam(qx::AppId::ToolbarAB))
        ab->ResetToDefault();

    ApplyRoot(*root);

    UpdateTitle(path);
    SetDocumentDirty(0.0);
    SetModified(false);
    loading_ = false;

    Host().ResumeDeviceLink();
    if (linking != nullptr)
        linking->SetValueRaw(1.0, true);
    Host().DocumentReplaced();
    Host().ScheduleUnitUpdate(kUnitUpdateDelayMs);
    return X_OK;
}

void XParamDoc::ResetChannelGroups()
{
    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    const double linkingBefore = linking != nullptr ? linking->GetValue() : 0.0;
    if (linking != nullptr)
        linking->SetValueRaw(0.0, true);
    // Every group but the last (the preset header) is a channel.
    for (size_t g = 0; g + 1 < groups_.size(); ++g)
    {
        // The loop test g + 1 < size also holds up for an empty list, where size - 1 would wrap
        // around. With nine groups it visits 0 to 7.
        XParamGroup* group = groups_[g];
        group->ResetParams(4);
        if (auto* ab = dynamic_cast<XABGroup*>(group))
            ab->ResetMemories();
        // Clears two bits and keeps the other flags: 0xE0 becomes 0x20, for example.
        for (int32_t i = 0; i < group->GetParamCount(); ++i)
            if (XParam* p = group->GetParamAt(i))
                p->SetFlags(p->GetFlags() & ~uint32_t(0x40 | 0x80));
    }
    if (linking != nullptr)
        linking->SetValueRaw(linkingBefore, true);
    Host().ChannelsReset();
}

XStatus XParamDoc::Reset()
{
    ResetChannelGroups();
    if (!groups_.empty())
        groups_.back()->ResetParams(4);
    // Sent even if the reset left the value as it was, so that its watchers run in either case.
    if (XParam* config = qx::FindPresetParam(qx::PresetId::CurrentConfig))
        config->Notify(PN_VALUE_CHANGED);
    return X_OK;
}

XStatus XParamDoc::New(const XString& path)
{
    Host().PrepareNewPreset();
    Reset();
    // Untitled until saved: a later Save must not overwrite the file of the previous preset.
    SetPath("");
    // An empty path asks for an untitled preset and counts as success; otherwise the caller gets
    // the result of the save.
    const XStatus saved = path.empty() ? X_OK : SaveAs(path);
    UpdateTitle(path);
    SetDocumentDirty(0.0);
    SetModified(false);
    Host().DocumentReplaced();
    return saved;
}
