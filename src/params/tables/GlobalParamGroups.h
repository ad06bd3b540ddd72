#pragma once
// The application's global parameter groups: editor state ("QX1"), unit state ("QX1_ZEBL") and
// global settings ("global") in one group, the preset header and its compare copy, and the
// slave unit's values; plus "global\VersionStr". The application owns one instance for the
// whole run; GetAppParam and its siblings read the live instance.

#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"

#include <memory>

class StringParam;

namespace qx {

class GlobalParamGroups
{
public:
    /** Builds, fills and registers the groups (main thread, at start-up) and makes them current. */
    GlobalParamGroups();
    ~GlobalParamGroups();
    GlobalParamGroups(const GlobalParamGroups&) = delete;
    GlobalParamGroups& operator=(const GlobalParamGroups&) = delete;

    XParamGroup& App() { return *app; }
    XParamGroup& Preset() { return *preset_; }
    XParamGroup& ComparePreset() { return *comparePreset; }
    XParamGroup& Slave() { return *slave_; }
    StringParam& VersionStr() { return *version_; }

    /** The instance the accessors read, or null. */
    static GlobalParamGroups* Current();

private:
    std::unique_ptr<XParamGroup> app;
    std::unique_ptr<XParamGroup> preset_;
    std::unique_ptr<XParamGroup> comparePreset;
    std::unique_ptr<XParamGroup> slave_;
    std::unique_ptr<StringParam> version_;
};

/** The program version text held by "global\VersionStr". */
XString ProgramVersionText();

/** The parameter with that id (AppId::...) of the application group, or null while the groups
    are not built. Unlike GetAppParam there is no stand-in: for callers that skip a missing
    parameter. */
XParam* FindAppParam(int32_t id);
/** The same for the preset header (PresetId::...). */
XParam* FindPresetParam(int32_t id);
/** The same for the slave group (SlaveId::...). */
XParam* FindSlaveParam(int32_t id);

} // namespace qx

/** Parameter id of the application group ("QX1", "QX1_ZEBL", "global"); never null. */
XParam* GetAppParam(int32_t id);
/** Parameter id of the preset group; never null. */
XParam* GetPresetParam(int32_t id);
/** Parameter id of the compare preset group; never null. */
XParam* GetComparePresetParam(int32_t id);
/** Parameter id of the slave group; never null. */
XParam* GetSlaveParam(int32_t id);
