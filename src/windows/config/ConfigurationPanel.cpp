/*
 * Places the controls that choose the configuration, the edit mode and the input source, each
 * bound to its parameter. The panel itself reacts to nothing: the special handling of a user's
 * choice sits in ConfigDropDown and EditModeButton, which are created here and handed to the
 * shared helpers for placing and binding.
 */
#include "windows/config/ConfigurationPanel.h"

#include "gui/controls/ControlSupport.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"
#include "windows/config/ConfigDropDown.h"
#include "windows/config/EditModeButton.h"

namespace {
constexpr const char* kDropDownImage = "Configuration\\DropDownMedium.png";
constexpr int kLeft = 179;
constexpr int kButtonLeft = 208;

XRGB DimText()
{
    // Takes the skin's dim colour, or the grey fallback, and makes it opaque whatever alpha the
    // key carries.
    const juce::Colour c = qx::gui::KeyColour("windowTextDim", juce::Colour(150, 152, 156));
    return {c.getRed(), c.getGreen(), c.getBlue(), 255};
}
} // namespace

ConfigurationPanel::ConfigurationPanel(juce::Rectangle<int> windowArea) : XView("ConfigurationPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);

    // Created here rather than by the helper, so that its own Choose runs and marks the change as
    // the user's.
    configuration = new ConfigDropDown("Configuration");
    qx::win::AddDropDown(*this, kDropDownImage, kLeft, 62, GetPresetParam(qx::PresetId::CurrentConfig), "small",
                         configuration);

    XParam* mode = GetAppParam(qx::AppId::globalEditMode);
    qx::win::AddCaption(*this, "EDIT MODE", {kButtonLeft, 91, 97, 13}, "smallbold", DimText(), X_JUSTIFY_LEFT);
    standard = new EditModeButton("Standard-Edit");
    // Both buttons share one parameter and differ in their match value, 0 here and 1 for
    // Full-Edit. The click handler compares the current mode with it, so pressing the button of
    // the active mode raises no user mark.
    qx::win::AddPictureButton(*this, "Configuration\\editModeStandard_dim.png",
                              "Configuration\\editModeStandard_lit.png", kButtonLeft, 105, mode, 0, standard);
    fullEdit = new EditModeButton("Full-Edit");
    qx::win::AddPictureButton(*this, "Configuration\\editModeFullEdit_dim.png",
                              "Configuration\\editModeFullEdit_lit.png", kButtonLeft, 129, mode, 1, fullEdit);

    qx::win::AddCaption(*this, "INPUT SOURCE", {kLeft, 180, 150, 13}, "smallbold", DimText(), X_JUSTIFY_LEFT);
    inputSource = qx::win::AddDropDown(*this, kDropDownImage, kLeft, 196, GetAppParam(qx::AppId::InputMode), "small");
    inputSource->setName("Input Source");
}
