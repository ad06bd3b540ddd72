/*
 * Packs a parameter pointer and two integers into one raw item and reads them back. The record is
 * a plain byte copy, so its pointer means something only inside this process.
 */
#include "runtime/XParamMessage.h"

#include <cstring>

namespace {
struct ParamRecord
{
    XParam* param;
    int32_t code;
    int32_t key;
};
} // namespace

XParamMessage::XParamMessage(XParam* param, int32_t code, int32_t key) : XMessage(X_PARAM_CHANGED)
{
    const ParamRecord record{param, code, key};
    AddRaw("pd", &record, int32_t(sizeof record));
}

bool XParamMessage::Unpack(const XMessage& message, XParam** param, int32_t* code, int32_t* key)
{
    const void* data = nullptr;
    int32_t size = 0;
    if (message.FindData("pd", X_RAW_TYPE, 0, &data, &size) != X_OK || size != int32_t(sizeof(ParamRecord)))
        return false;
    // Copied out because the item's bytes need not be aligned for a struct.
    ParamRecord record;
    std::memcpy(&record, data, sizeof record);
    if (param)
        *param = record.param;
    if (code)
        *code = record.code;
    if (key)
        *key = record.key;
    return true;
}
