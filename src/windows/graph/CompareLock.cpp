#include "windows/graph/CompareLock.h"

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
    XParamGroup* app = FindGroup("QX1");
    XParam* lock = app != nullptr ? app->FindParam(AppId::lockUIForEditCompare) : nullptr;
    return lock == nullptr || lock->GetValue() != 0.0;
}
} // namespace qx::win
