/*
 * Answers the yes-or-no questions the input hooks ask before copying an edit to a partner channel.
 */
#include "params/tables/LinkTests.h"

#include "params/ParamHost.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/linking/LinkRules.h"

namespace qx {

bool IsShiftHeld()
{
    // This parameter decides even when it reads 0; the host's keyboard is asked only without it.
    if (XParam* shift = ::FindParam("dca\\shift"))
        return shift->GetValue() != 0.0;
    return GetParamHost().IsShiftKeyDown();
}

bool IsValueFromUnit(const XParam* param) { return param != nullptr && !param->IsTrackingChanges(); }

bool ChannelLinkingOn() { return ::ChannelLinkingEnabled(); }

bool InputsLinkedNow() { return ::InputsLinked(); }

} // namespace qx
