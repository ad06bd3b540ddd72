/*
 * Maps the codes listed in the switch to the spelling of their constants; other codes,
 * X_TIMER_CANCEL among them, give null. The names are string literals, so callers must not free
 * them.
 */
#include "runtime/XMessageCodes.h"

const char* XMessageCodeName(uint32_t code)
{
    switch (code)
    {
    case X_QUIT_APPLICATION: return "X_QUIT_APPLICATION";
    case X_CLOSE_REQUESTED: return "X_CLOSE_REQUESTED";
    case X_TOGGLE_FULLSCREEN: return "X_TOGGLE_FULLSCREEN";
    case X_QUIT_REQUESTED: return "X_QUIT_REQUESTED";
    case X_LOOPER_QUIT: return "X_LOOPER_QUIT";
    case X_EXIT_APPLICATION: return "X_EXIT_APPLICATION";
    case X_CLOSE_WINDOW: return "X_CLOSE_WINDOW";
    case X_NO_REPLY: return "X_NO_REPLY";
    case X_DOC_RESULT: return "X_DOC_RESULT";
    case X_RUN_COMMAND: return "X_RUN_COMMAND";
    default: return nullptr;
    }
}
