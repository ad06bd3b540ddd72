#include "params/linking/LinkRules.h"

#include "params/XParamGroup.h"

namespace
{

constexpr const char* kLinkingSwitch = "QX1\\enableChannelLinking";

} // namespace

bool InputsLinked()
{
    if (XParam* mode = FindParam("QX1_ZEBL\\globalEditMode"))
        if (mode->GetValue() == 1.0)
            return false;
    int config = 0;
    if (XParam* current = FindParam("preset\\CurrentConfig"))
        config = static_cast<int>(current->GetValue());
    return config < 2 || config > 4;
}

bool ChannelLinkingEnabled()
{
    XParam* linking = FindParam(kLinkingSwitch);
    return linking == nullptr || linking->GetValue() != 0.0;
}

namespace qx
{

LinkingSuspension::LinkingSuspension()
{
    if (XParam* linking = ::FindParam(kLinkingSwitch))
    {
        m_present = true;
        m_restore = linking->GetValue();
        linking->SetValue(0.0, true);
    }
}

LinkingSuspension::LinkingSuspension(double restoreTo) : LinkingSuspension()
{
    m_restore = restoreTo;
}

LinkingSuspension::~LinkingSuspension()
{
    if (!m_present)
        return;
    if (XParam* linking = ::FindParam(kLinkingSwitch))
        linking->SetValue(m_restore, true);
}

} // namespace qx
