#include "params/tables/GlobalParamGroups.h"

#include "params/tables/ParamTables.h"
#include "runtime/Version.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>

namespace qx {
namespace {

std::atomic<GlobalParamGroups*> g_current{nullptr};

enum class GroupKind
{
    App,
    Preset,
    ComparePreset,
    Slave
};

// A caller asking for an id a group does not have still gets a usable parameter (range 0..1,
// reading 0). One stand-in per group and id is kept for the rest of the run, so callers that
// ask repeatedly do not make the process grow.
XParam* StandIn(GroupKind kind, int32_t id)
{
    static std::mutex lock;
    static std::map<std::pair<GroupKind, int32_t>, std::unique_ptr<FloatParam>> standIns;
    std::lock_guard<std::mutex> guard(lock);
    auto& slot = standIns[{kind, id}];
    if (!slot)
        slot = std::make_unique<FloatParam>();
    return slot.get();
}

XParam* FromGroup(GroupKind kind, int32_t id)
{
    XParam* found = nullptr;
    if (GlobalParamGroups* groups = g_current.load())
    {
        switch (kind)
        {
        case GroupKind::App: found = groups->App().FindParam(id); break;
        case GroupKind::Preset: found = groups->Preset().FindParam(id); break;
        case GroupKind::ComparePreset: found = groups->ComparePreset().FindParam(id); break;
        case GroupKind::Slave: found = groups->Slave().FindParam(id); break;
        }
    }
    return found != nullptr ? found : StandIn(kind, id);
}

} // namespace

XString ProgramVersionText() { return versionString(); }

GlobalParamGroups::GlobalParamGroups()
    : app(std::make_unique<XParamGroup>("")), preset_(std::make_unique<XParamGroup>("preset")),
      comparePreset(std::make_unique<XParamGroup>("presetComapreMode")), slave_(std::make_unique<XParamGroup>("slave")),
      version_(std::make_unique<StringParam>())
{
    // Current from the start: hooks that run while the tables are entered look the groups up.
    g_current.store(this);

    // One group under three prefixes: the three tables' ids do not collide.
    app->AddParams(kQX1Table, "QX1");
    app->AddParams(kQX1ZeblTable, "QX1_ZEBL");
    app->AddParams(kGlobalTable, "global");
    RegisterGroup(app.get(), "QX1");

    preset_->AddParams(kPresetTable, "preset");
    comparePreset->AddParams(kPresetTable, "presetComapreMode");
    slave_->AddParams(kSlaveTable, "QX1_slave");

    version_->SetText(ProgramVersionText().c_str(), false);
    version_->Register("global\\VersionStr");

    // The temperature views re-notify whenever the temperature itself changes.
    if (XParam* temp = app->FindParam(AppId::Temp))
    {
        if (XParam* fahrenheit = app->FindParam(AppId::TempFarenheit))
            temp->AddWatcher(fahrenheit, 0, true);
        if (XParam* celsius = app->FindParam(AppId::TempCelcuis))
            temp->AddWatcher(celsius, 0, true);
    }
    // The compare lock is read from the connection and the listen mode: whatever shows it
    // learns of its changes through its own notification.
    if (XParam* lock = app->FindParam(AppId::lockUIForEditCompare))
        for (const int32_t id : {AppId::usbActive, AppId::ListenMode})
            if (XParam* source = app->FindParam(id))
                source->AddWatcher(lock, 0, false);
}

GlobalParamGroups::~GlobalParamGroups()
{
    GlobalParamGroups* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

GlobalParamGroups* GlobalParamGroups::Current() { return g_current.load(); }

XParam* FindAppParam(int32_t id)
{
    GlobalParamGroups* groups = g_current.load();
    return groups != nullptr ? groups->App().FindParam(id) : nullptr;
}

XParam* FindPresetParam(int32_t id)
{
    GlobalParamGroups* groups = g_current.load();
    return groups != nullptr ? groups->Preset().FindParam(id) : nullptr;
}

XParam* FindSlaveParam(int32_t id)
{
    GlobalParamGroups* groups = g_current.load();
    return groups != nullptr ? groups->Slave().FindParam(id) : nullptr;
}

} // namespace qx

XParam* GetAppParam(int32_t id) { return qx::FromGroup(qx::GroupKind::App, id); }
XParam* GetPresetParam(int32_t id) { return qx::FromGroup(qx::GroupKind::Preset, id); }
XParam* GetComparePresetParam(int32_t id) { return qx::FromGroup(qx::GroupKind::ComparePreset, id); }
XParam* GetSlaveParam(int32_t id) { return qx::FromGroup(qx::GroupKind::Slave, id); }
