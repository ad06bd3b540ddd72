#pragma once
// Short forms for the skin look-ups every window makes.

#include "runtime/XTypes.h"

class XImage;
class XParam;
class XFont;

namespace qx::win
{
/** The skin image of that name, or null when the skin lacks it. */
XImage* Image(const XString& name);
/** The parameter at a printf-style path, or null. */
XParam* Param(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** The font of a dictionary key, or null. */
XFont* Font(const char* key);
} // namespace qx::win
