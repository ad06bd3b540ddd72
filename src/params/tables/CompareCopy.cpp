/*
 * Recreates a live channel's parameters in their original order, which the copy functions rely on
 * when they pair by position.
 */
#include "params/tables/CompareCopy.h"

namespace qx {

void FillCompareCopy(XParamGroup& compare, const XParamGroup* live, const XString& name)
{
    if (live == nullptr)
        return;
    for (int k = 0; k < live->GetParamCount(); ++k)
    {
        XParam* source = live->GetParamAt(k);
        const ParamDesc* sourceDesc = source != nullptr ? source->GetDescriptor() : nullptr;
        // A skipped parameter would shift the position of all that follow it.
        if (sourceDesc == nullptr)
            continue;
        ParamDesc desc = *sourceDesc;
        XParam* copy = compare.CreateParam(&desc);
        if (copy == nullptr)
            continue;
        compare.AddParam(copy, desc.id, true);
        if (!name.empty())
            copy->Register("%s\\%s", name.c_str(), desc.name);
    }
}

} // namespace qx
