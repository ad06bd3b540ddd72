#include "windows/contact/MasterSlavePanel.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"
#include "windows/contact/SlaveChannels.h"

MasterSlavePanel::MasterSlavePanel(juce::Rectangle<int> windowArea, const SlaveChannels& channels)
    : XView("MasterSlavePanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);

    XParam* masterSlave = GetAppParam(qx::AppId::MasterSlaveMode);
    mode = qx::win::AddDropDown(*this, "widget\\DropDownLong.png", 163, 341, masterSlave, "small");
    mode->setName("MasterSlaveMode");
    // The unit's mode is set on the unit: shown here, never chosen. A disabled component still
    // gets the mouse, so the drop-down and its text (which the wheel would step) take none.
    mode->setEnabled(false);
    mode->setInterceptsMouseClicks(false, false);
    mode->setAlpha(0.75f);

    for (int i = 0; i < kChannelCount; ++i)
    {
        const int x = 42 + 41 * i;
        boxes[i] = qx::win::AddPictureButton(*this, "widget\\CheckboxUnchecked.png", "widget\\CheckboxChecked.png", x,
                                             389, channels.Channel(i));
        boxes[i]->setBounds(x, 389, 13, 13);
        // Takes the clicks meant for the box while it shows.
        overlays[i] = new XPict("SlaveChannelCover", qx::win::Image("widget\\checkboxDisabledOverlay.png"));
        overlays[i]->SetTransparent(true);
        overlays[i]->setBounds(boxes[i]->getBounds());
        overlays[i]->setTooltip("Slave channels apply while the unit is a slave");
        AddChildView(overlays[i]);
        overlays[i]->SetShowParam(masterSlave, 0);
    }
}
