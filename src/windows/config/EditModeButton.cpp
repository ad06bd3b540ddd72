#include "windows/config/EditModeButton.h"

#include "params/XParam.h"
#include "params/linking/EditModes.h"

void EditModeButton::mouseDown(const juce::MouseEvent& e)
{
    XParam* mode = Param();
    const bool differs =
        mode != nullptr && HasMatchValue() && int32_t(mode->ValueToPosition(mode->GetValue())) != MatchValue();
    if (differs)
        qx::SetEditModeChangeByUser(true);
    XButton::mouseDown(e);
    // Entering Standard-Edit clears the mark; a refused change or Full-Edit must not leave it.
    if (differs)
        qx::SetEditModeChangeByUser(false);
}
