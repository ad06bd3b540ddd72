#pragma once
// Short access to the parameters the link reads and writes, by path. Every accessor copes with
// a missing parameter (the tree may be partly built in tools and tests).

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

} // namespace qx::linkparams
