/*
 * Builds one row of the contact table: a lamp and a text bound to the same state parameter, and a
 * drop-down bound to the contact's preset.
 */
#include "windows/contact/ContactRow.h"

#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"

ContactRow::ContactRow(juce::Rectangle<int> windowArea, int contact, XParam* state) : XView("ContactRow")
{
    SetTransparent(true);
    setBounds(windowArea);
    // The rows all cover the same area, so each must let clicks through where it has no child;
    // otherwise the topmost row would keep them from the rows below.
    setInterceptsMouseClicks(false, true);
    // Contact 0 sits at 93 and contact 7 at 93 + 29 * 7 = 296.
    const int top = kFirstTop + kPitch * contact;

    lamp = qx::win::AddPictureButton(*this, "RS232Configuration\\RS232StateClosed.png",
                                     "RS232Configuration\\RS232StateOpen.png", 151, top, state);
    lamp->setBounds(151, top, 20, 18);
    lamp->setInterceptsMouseClicks(false, false); // shows the state; the unit alone sets it

    stateText = new XText("ContactState");
    stateText->SetTransparent(true);
    if (XFont* f = qx::win::Font("smallbold"))
        stateText->SetFont(f);
    const juce::Colour text = qx::gui::KeyColour("windowText", juce::Colour(220, 220, 224));
    stateText->SetTextColor({text.getRed(), text.getGreen(), text.getBlue(), 255});
    stateText->setBounds(191, top + 2, 60, 18);
    stateText->setInterceptsMouseClicks(false, false);
    stateText->SetParam(state);
    AddChildView(stateText);

    // The preset is found by offset, so the eight preset ids must stay consecutive from
    // Contact1Preset.
    preset = qx::win::AddDropDown(*this, "widget\\DropDownExtraLong.png", 276, top + 2,
                                  GetAppParam(qx::AppId::Contact1Preset + contact), "small");
    preset->setName("Contact" + std::to_string(contact + 1) + "Preset");
}
