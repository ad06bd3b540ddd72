#pragma once
// The front-panel access window's own parameters (group "FrontPanelAccess", never saved or
// sent) and the input linking windows' link flags (groups "InputLinkPEQ", "InputLinkGEQ",
// "InputLinkDelay", each with "linkOn"; the owning input windows follow that flag).

#include <cstdint>

namespace qx::FrontPanelId {
inline constexpr int32_t presetLocked = 0;
inline constexpr int32_t presetHidden = 1;
inline constexpr int32_t titleText = 2;
} // namespace qx::FrontPanelId

namespace qx::InputLinkId {
inline constexpr int32_t linkOn = 0;
} // namespace qx::InputLinkId
