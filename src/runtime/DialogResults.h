#pragma once
// The answers a modal dialog ends with, for every layer that asks the user something (the GUI's
// dialogs, the device link's and the parameter model's questions, the tools that answer them).

#include <cstdint>

namespace qx {

/** Closed without a button (or still running). */
constexpr int32_t kDialogClosed = 0;
/** The OK or Yes button. */
constexpr int32_t kDialogYes = 1;
/** The Cancel button (the second button of an OK/Cancel dialog). */
constexpr int32_t kDialogCancel = 2;
/** The No button of a Yes/No/Cancel dialog. */
constexpr int32_t kDialogNo = 3;

} // namespace qx
