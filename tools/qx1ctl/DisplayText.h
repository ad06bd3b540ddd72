#pragma once
// The unit's display as text: each character covers two by two pixels with the Unicode quadrant
// blocks, so the 192 x 34 display becomes 17 lines of 96 characters (UTF-8).

#include "runtime/XTypes.h"

namespace qx {
class UnitDisplayImage;
}

namespace qx::ctl {

XList<XString> DisplayAsText(const qx::UnitDisplayImage& display);

} // namespace qx::ctl
