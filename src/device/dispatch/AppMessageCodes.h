#pragma once
// Codes of the messages the device watcher posts to the application object.

#include "runtime/XTypes.h"

namespace qx::appmsg {

constexpr uint32_t kDisplayUpdated = XFourCC("lcdu"); // a complete display picture arrived
constexpr uint32_t kPresetStored = XFourCC("stor");   // "presetNum"
constexpr uint32_t kPresetInfo = XFourCC("pInf");     // "presetNum", "presetConfig", "presetName"
constexpr uint32_t kPresetFlags = XFourCC("prfg");    // "presetNum", "presetFlags"

} // namespace qx::appmsg
