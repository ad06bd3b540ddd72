/*
 * Lays a centred text over a window's content and ties its visibility to the compare lock
 * parameter. Callers should add it after their other views, since later children lie on top.
 */
#include "windows/frontpanel/CompareModeText.h"

#include "gui/XView.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/SkinImages.h"

namespace qx::fp {
XText* AddCompareModeText(XView& content, int width, int height)
{
    auto* text = new XText("CompareModeText");
    text->SetLabel("Compare Mode");
    text->SetFont(qx::win::Font("dialogLabel"));
    text->SetTextColor(XRGB{178, 178, 178, 255});
    text->SetTransparent(true);
    text->SetJustification(X_JUSTIFY_CENTER);
    text->setBounds(1, 1, width, height);
    XParam* lock = qx::FindAppParam(qx::AppId::lockUIForEditCompare);
    text->SetShowParam(lock, 0);
    content.AddChildView(text);
    // Applies the parameter's present value instead of waiting for its next change.
    text->UpdateVisibility();
    return text;
}
} // namespace qx::fp
