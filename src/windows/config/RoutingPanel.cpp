/*
 * Builds one source drop-down per output and lays a half-transparent cover over each. The
 * drop-downs stay bound to their parameters all the time; the edit mode only shows or hides the
 * covers, which block the mouse while visible. No handler is needed here, since the bindings made
 * in the constructor do the switching.
 */
#include "windows/config/RoutingPanel.h"

#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XComboBox.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"
#include "windows/config/ConfigLayout.h"

using qx::ConfigLayout::RowTop;

RoutingPanel::RoutingPanel(juce::Rectangle<int> windowArea) : XView("RoutingPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);

    const juce::Colour dim = qx::gui::KeyColour("windowTextDim", juce::Colour(150, 152, 156));
    XParam* mode = GetAppParam(qx::AppId::globalEditMode);
    for (int k = 0; k < kOutputCount; ++k)
    {
        const int top = RowTop(k);
        qx::win::AddCaption(*this, "OUT " + std::to_string(k + 1), {347, top, 46, qx::ConfigLayout::kRowHeight},
                            "smallbold", {dim.getRed(), dim.getGreen(), dim.getBlue(), 255}, X_JUSTIFY_LEFT);
        sources[k] = qx::win::AddDropDown(*this, "widget\\DropDown96.png", 394, top + 2,
                                          qx::win::Param("Output%d\\source", k + 1), "small");
        sources[k]->setName("Output" + std::to_string(k + 1) + " source");

        // Takes the clicks meant for the drop-down while it shows.
        covers[k] = new XPict("RoutingCover", qx::win::Image("widget\\DropDown96_disabled.png"));
        covers[k]->SetTransparent(true);
        // Taken from the finished drop-down, so this must follow its creation; a smaller cover
        // would leave an edge that can still be clicked.
        covers[k]->setBounds(sources[k]->getBounds());
        covers[k]->setAlpha(0.8f); // the routing stays readable through it
        covers[k]->setTooltip("The configuration sets the routing in Standard-Edit mode");
        // Added after the drop-down, which puts it in front, where it gets the clicks first.
        AddChildView(covers[k]);
        // Shown while the mode is 0, Standard-Edit; at 1, Full-Edit, it disappears and frees the
        // drop-down.
        covers[k]->SetShowParam(mode, 0);
    }
}
