#pragma once
// The message that carries a parameter change to a handler on another thread.

#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

class XParam;

/** Code 'pmsg' with one raw item "pd": the parameter pointer, the notification code and the key. */
class XParamMessage : public XMessage
{
public:
    XParamMessage(XParam* param, int32_t code, int32_t key);

    /** Reads "pd" from any message; false when it is missing or malformed. */
    static bool Unpack(const XMessage& message, XParam** param, int32_t* code, int32_t* key);
};
