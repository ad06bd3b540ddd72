#pragma once
// Short access to the parameters the link reads and writes: by named id of the global groups
// (App(AppId::usbActive), Preset(PresetId::CurrentConfig)) or by path for paths that are data.
// Every accessor copes with a missing parameter (the tree may be partly built in tools and
// tests).

#include "params/tables/ParamIds.h"
#include "runtime/XTypes.h"

class XHandler;

class XParam;

namespace qx::linkparams {

/** The parameter at `path` ("QX1\\usbActive"), or null. */
XParam* Find(const char* path);
/** Its value, or `fallback` when it does not exist. */
double Value(const char* path, double fallback = 0.0);
/** Sets through SetValue with notification; false when missing. */
bool Set(const char* path, double value);
/** Sets raw (no hooks) with notification while its change time is left alone. */
bool SetQuiet(const char* path, double value);
/** Notifies the parameter's watchers with `code`, leaving out `except`. */
void Notify(const char* path, int32_t code, XHandler* except = nullptr);
/** The parameter's value text, or empty. */
XString Text(const char* path);

/** The parameter of the application group with that id (AppId::...), or null. */
XParam* App(int32_t id);
/** The parameter of the preset header with that id (PresetId::...), or null. */
XParam* Preset(int32_t id);

/** The same accessors for a parameter found already (null allowed). */
double Value(XParam* p, double fallback = 0.0);
bool Set(XParam* p, double value);
bool SetQuiet(XParam* p, double value);
void Notify(XParam* p, int32_t code, XHandler* except = nullptr);
XString Text(XParam* p);

} // namespace qx::linkparams
