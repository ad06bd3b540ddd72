/*
 * Decides whether a control may write to a parameter: the editor's own pass at once, the others
 * unless the lock parameter exists and reads 0.
 */
#include "windows/graph/CompareLock.h"

#include "params/tables/GlobalParamGroups.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"

namespace qx::win {
bool CompareLockAllows(XParam* param)
{
    if (param == nullptr)
        return false;
    if (param->GetId() < 0 || (param->GetFlags() & PF_TRANSIENT) != 0)
        return true;
    XParam* lock = FindAppParam(AppId::lockUIForEditCompare);
    return lock == nullptr || lock->GetValue() != 0.0;
}
} // namespace qx::win
