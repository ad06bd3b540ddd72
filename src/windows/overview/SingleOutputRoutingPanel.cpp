/*
 * Picks one of three route pictures from the value of the output's source parameter. The
 * constructor looks the parameter up, loads the pictures in the order of the values 0, 1 and 2,
 * follows the parameter and only then calls Refresh, which needs both members set.
 */
#include "windows/overview/SingleOutputRoutingPanel.h"

#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinControls.h"

#include <cmath>

SingleOutputRoutingPanel::SingleOutputRoutingPanel(int output)
    : OverviewBlock("SingleOutputRoutingPanel", output, false, {qx::AppId::WndConfig, nullptr, 0}, qx::kSlotRouting)
{
    XParamGroup* out = GetOutputChannel(output);
    source = out != nullptr ? out->FindParam(qx::OutputId::source) : nullptr;
    picture = qx::win::AddPicture(
        *this, "Route", {"block\\blockBlockRouteA.png", "block\\blockBlockRouteB.png", "block\\blockBlockRouteAB.png"},
        0, 0);
    picture->setCentrePosition(getLocalBounds().getCentre());
    Follow(source);
    Refresh();
}

void SingleOutputRoutingPanel::Refresh()
{
    // A source outside 0 ... 2 (from a file or the unit) shows no route at all.
    const double v = source != nullptr ? source->GetValue() : -1.0;
    // The range is tested before rounding: 1.4 shows picture 1, but 2.3 hides the picture although
    // it would round to 2. A missing parameter counts as -1 and hides it too.
    const bool known = v >= 0.0 && v <= 2.0;
    picture->setVisible(known);
    if (known)
        picture->SetImageIndex(int32_t(std::lround(v)));
}
