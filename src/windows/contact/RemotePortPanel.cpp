/*
 * Offers two picture buttons bound to one parameter, so that parameter alone holds the choice and
 * no code here has to keep the buttons in step.
 */
#include "windows/contact/RemotePortPanel.h"

#include "gui/controls/XButton.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinnedParts.h"

RemotePortPanel::RemotePortPanel(juce::Rectangle<int> windowArea) : XView("RemotePortPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);
    XParam* port = GetAppParam(qx::AppId::RS232OrContacts);
    // The last argument is the value the button stands for.
    rs232 =
        qx::win::AddPictureButton(*this, "widget\\RadioUnchecked2.png", "widget\\RadioChecked2.png", 67, 34, port, 1);
    rs232->setName("RS-232");
    contacts =
        qx::win::AddPictureButton(*this, "widget\\RadioUnchecked2.png", "widget\\RadioChecked2.png", 224, 34, port, 0);
    contacts->setName("Contact Closures");
}
