#pragma once
// The remote port choice of the contact closure window: two radio buttons on
// "QX1_ZEBL\RS232OrContacts", RS-232 (1) and contact closures (0).

#include "gui/XView.h"

class XButton;

class RemotePortPanel : public XView
{
public:
    /** Covers the window (window coordinates); only its pieces take clicks. */
    explicit RemotePortPanel(juce::Rectangle<int> windowArea);

    XButton* Rs232() const { return rs232; }
    XButton* Contacts() const { return contacts; }

private:
    XButton* rs232 = nullptr;
    XButton* contacts = nullptr;
};
