#include "params/tables/LinkTests.h"

#include "params/ParamHost.h"
#include "params/XParamGroup.h"

namespace qx {

bool IsShiftHeld()
{
    if (XParam* shift = ::FindParam("dca\\shift"))
        return shift->GetValue() != 0.0;
    return GetParamHost().IsShiftKeyDown();
}

bool ChannelLinkingOn()
{
    XParam* linking = ::FindParam("QX1\\enableChannelLinking");
    return linking == nullptr || linking->GetValue() != 0.0;
}

bool InputsLinkedNow()
{
    if (XParam* mode = ::FindParam("QX1_ZEBL\\globalEditMode"))
        if (mode->GetValue() == 1.0)
            return false;
    int config = 0;
    if (XParam* current = ::FindParam("preset\\CurrentConfig"))
        config = static_cast<int>(current->GetValue());
    return config < 2 || config > 4;
}

} // namespace qx
