#pragma once
// Short forms for the skin look-ups every window makes.

#include "runtime/XTypes.h"

class XImage;
class XParam;
class XFont;

namespace qx::win {
/** The skin image of that name, or null when the skin lacks it. */
XImage* Image(const XString& name);
/** The parameter at a printf-style path, or null. */
XParam* Param(const char* format, ...) __attribute__((format(printf, 1, 2)));
/** Parameter id (qx::InputId::...) of live input 0 ("InputA") or 1 ("InputB"), or null. */
XParam* InputParam(int input, int32_t id);
/** Parameter id (qx::OutputId::...) of live output n (1 ... 6), or null. */
XParam* OutputParam(int n, int32_t id);
/** The font of a dictionary key, or null. */
XFont* Font(const char* key);
} // namespace qx::win
