#pragma once
// Message codes of the runtime and the application.

#include "runtime/XTypes.h"

constexpr uint32_t X_QUIT_APPLICATION = 10000005;  // quit after the confirmation
constexpr uint32_t X_CLOSE_REQUESTED = 10000006;   // close the front window
constexpr uint32_t X_TOGGLE_FULLSCREEN = 10000025; // toggle full screen
constexpr uint32_t X_QUIT_REQUESTED = 10000033;    // looper: ask QuitRequested, then Quit
constexpr uint32_t X_LOOPER_QUIT = 10000034;       // looper: stop at once
constexpr uint32_t X_EXIT_APPLICATION = 10000035;  // leave the GUI loop without asking
constexpr uint32_t X_CLOSE_WINDOW = 10000045;      // hide and delete the window in pointer item "_window"
constexpr uint32_t X_NO_REPLY = 20000017;          // automatic reply of a dropped message that wanted one
constexpr uint32_t X_DOC_RESULT = 20000018;        // reply with int32 item "result"
constexpr uint32_t X_RUN_COMMAND = 20000025;       // run the command in string item "commandname"
// "Tmer" with its bytes in memory order, as the code has always been written: 0x72656D54.
constexpr uint32_t X_TIMER_CANCEL = 0x72656D54;       // pointer item "pTarget", int32 item "timerID"
constexpr uint32_t X_PARAM_CHANGED = XFourCC("pmsg"); // an XParamMessage

/** Status for a missing port and for items that could not be allocated. */
constexpr XStatus X_NO_PORT = -1;

/** Name of a message code from the table above, or null. */
const char* XMessageCodeName(uint32_t code);
