/*
 * Answers whether edits spread between channels and switches that off for a scope.
 */
#include "params/linking/LinkRules.h"

#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"

bool InputsLinked()
{
    if (XParam* mode = qx::FindAppParam(qx::AppId::globalEditMode))
        if (mode->GetValue() == 1.0)
            return false;
    int config = 0;
    if (XParam* current = qx::FindPresetParam(qx::PresetId::CurrentConfig))
        config = static_cast<int>(current->GetValue());
    return config < 2 || config > 4;
}

bool ChannelLinkingEnabled()
{
    XParam* linking = qx::FindAppParam(qx::AppId::enableChannelLinking);
    return linking == nullptr || linking->GetValue() != 0.0;
}

namespace qx {

LinkingSuspension::LinkingSuspension()
{
    if (XParam* linking = FindAppParam(AppId::enableChannelLinking))
    {
        // A nested suspension finds 0 here and restores 0, so linking stays off until the
        // outermost one ends.
        present = true;
        restore = linking->GetValue();
        linking->SetValue(0.0, true);
    }
}

LinkingSuspension::LinkingSuspension(double restoreTo) : LinkingSuspension() { restore = restoreTo; }

LinkingSuspension::~LinkingSuspension()
{
    if (!present)
        return;
    // Looked up again instead of kept as a pointer, so a parameter that has gone in the meantime
    // is simply skipped.
    if (XParam* linking = FindAppParam(AppId::enableChannelLinking))
        linking->SetValue(restore, true);
}

} // namespace qx
