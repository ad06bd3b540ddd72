#pragma once
// One contact-closure input in the contact closure window: its state lamp, its state text
// ("OPEN" / "CLOSED") and the unit preset the contact recalls.

#include "gui/XView.h"

class XButton;
class XComboBox;
class XText;

class ContactRow : public XView
{
public:
    static constexpr int kFirstTop = 93;
    static constexpr int kPitch = 29;

    /** Row of contact 0 ... 7, covering the window (window coordinates); state is the contact's
        state parameter. */
    ContactRow(juce::Rectangle<int> windowArea, int contact, XParam* state);

    XButton* Lamp() const { return lamp; }
    XText* StateText() const { return stateText; }
    XComboBox* Preset() const { return preset; }

private:
    XButton* lamp = nullptr;
    XText* stateText = nullptr;
    XComboBox* preset = nullptr;
};
