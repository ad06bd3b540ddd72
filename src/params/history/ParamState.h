#pragma once
// What the edit history keeps of one parameter: its stored value (or text) and the flag bits
// that belong to the preset (front-panel hidden, locked and the per-parameter link bit).

#include "runtime/XTypes.h"

#include <cstdint>

class XParam;

namespace qx {

struct ParamState
{
    /** The flag bits an edit may change and the history puts back. */
    static constexpr uint32_t kEditFlags = 0x40 | 0x80 | 0x100;

    bool isText = false;
    double value = 0.0;
    XString text;
    uint32_t flags = 0; // the kEditFlags bits only

    /** The state param holds now (its stored value: read hooks are not applied). */
    static ParamState Of(XParam* param);
    bool SameValue(const ParamState& other) const;
    bool operator==(const ParamState& other) const { return SameValue(other) && flags == other.flags; }

    /** Sets param to this state through the program path (watchers are told, the change time
        is recorded so the device link sends it); flag bits outside changedFlags stay as they
        are. True when anything changed. */
    bool ApplyTo(XParam* param, uint32_t changedFlags) const;
};

} // namespace qx
