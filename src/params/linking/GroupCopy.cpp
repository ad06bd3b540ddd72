/*
 * Copies selected values by id in two passes, first through the normal edit path and then raw
 * where a value did not hold.
 */
#include "params/linking/GroupCopy.h"

#include "params/XParamGroup.h"

#include <utility>

namespace qx {

void CopyGroupValues(XParamGroup& from, XParamGroup& to, const std::function<bool(XParam*, int32_t)>& select)
{
    XList<std::pair<XParam*, XParam*>> copied;
    for (const ParamRec& entry : from.GetEntries())
    {
        if (entry.param == nullptr || entry.id == -1 || !select(entry.param, entry.id))
            continue;
        XParam* target = to.FindParam(entry.id);
        if (target == nullptr || target == entry.param)
            continue;
        target->SetValue(entry.param->GetValue(), true);
        copied.emplace_back(entry.param, target);
    }
    // Runs after the last SetValue, since a later write can still move a target that was copied
    // earlier.
    for (auto& [source, target] : copied)
    {
        const double wanted = source->GetValue();
        if (target->GetValue() != wanted)
            target->SetValueRaw(wanted, true);
    }
}

} // namespace qx
