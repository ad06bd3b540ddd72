#pragma once
// Geometry and spin box looks the two delay windows share.

#include "windows/base/SpinLook.h"

namespace qx::delaywin {
inline constexpr int kUnitsLeft = 90, kUnitsTop = 14, kUnitsWidth = 129, kUnitsHeight = 27;
inline constexpr int kRulerLeft = 145, kRulerTop = 53, kRulerBottom = 418;
/** A speaker's front stands this far right of its picture's centre; the ruler's zero is there. */
inline constexpr int kFrontMargin = 13;

inline const qx::win::SpinLook kLargeMsLook = {"widget\\TextFieldLarge.png",
                                               "widget\\SpinnerLarge.png",
                                               "widget\\SpinnerLargeUp.png",
                                               "widget\\SpinnerLargeDown.png",
                                               "small",
                                               "widgetBack",
                                               "widgetText"};
inline const qx::win::SpinLook kLargeUnitLook = {"widget\\TextFieldLarge.png",
                                                 "widget\\SpinnerLarge.png",
                                                 "widget\\SpinnerLargeUp.png",
                                                 "widget\\SpinnerLargeDown.png",
                                                 "medium",
                                                 "widgetBack",
                                                 "widgetText"};
} // namespace qx::delaywin
