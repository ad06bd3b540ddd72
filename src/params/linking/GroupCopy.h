#pragma once
// Copying values between two channel groups of the same kind through the edit path.

#include <functional>

class XParam;
class XParamGroup;

namespace qx {

/** For every entry of from (in order) that select accepts, the entry with the same id in to
    gets SetValue (from's value, notify = true). Hooks of the target may move other values of
    the target on the way (a threshold follows its amplifier row, for example); every copied
    value that ends up different from its source is therefore put back afterwards with
    SetValueRaw, so the target really equals the source. */
void CopyGroupValues(XParamGroup& from, XParamGroup& to, const std::function<bool(XParam*, int32_t)>& select);

} // namespace qx
