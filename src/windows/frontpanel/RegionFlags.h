#pragma once
// The flag bits the front-panel access and input linking windows edit on channel parameters,
// and the rules that carry a parameter's flags to its linked counterpart.

#include "params/linking/RegionsManager.h"

#include <cstdint>

class XParam;

namespace qx::fp {
constexpr uint32_t kHiddenFlag = 0x40;
constexpr uint32_t kLockedFlag = 0x80;
constexpr uint32_t kInputLinkFlag = 0x100;

/** The region at that index, or null. */
RegionsManager::Region* RegionAt(int index);
/** True when the region has at least one parameter and every one carries `bit`. */
bool AllCarry(RegionsManager::Region* region, uint32_t bit);
/** True when some parameter of the region carries `bit`. */
bool AnyCarries(RegionsManager::Region* region, uint32_t bit);

/** The same parameter of the other input ("InputA" <-> "InputB"), or null for a parameter that
    is not an input's. */
XParam* OtherInputParam(XParam* param);
/** For an output parameter: the same parameter of the output named by its linkedChannel while
    channel linking is on; null otherwise. */
XParam* LinkedOutputParam(XParam* param);
/** The channel group's name of a parameter's path ("InputA\Band3Gain" -> "InputA"). */
XString ChannelOf(const XParam* param);
/** The channel shown to the user: a space before the last character ("Output3" -> "Output 3"). */
XString ChannelLabel(const XParam* param);

/** The parameter's own name, without its channel ("InputA\Band3Gain" -> "Band3Gain"). */
XString ParamName(XParam* param);

/** Sets or clears `bit` on the parameter; true when its flags changed. */
bool ChangeFlag(XParam* param, uint32_t bit, bool set);
/** Gives `to` the flags word of `from` (when both exist) and notifies it; true when copied. */
bool CopyFlags(XParam* from, XParam* to);
} // namespace qx::fp
