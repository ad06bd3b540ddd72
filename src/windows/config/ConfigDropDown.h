#pragma once
// The configuration drop-down: a choice made here is the user's, so the change asks its
// confirmation, then the channels are reset and the new configuration is applied with the edit
// mode it implies (Full-Edit for the free configuration, Standard-Edit for the others).

#include "gui/controls/XComboBox.h"

class ConfigDropDown : public XComboBox
{
public:
    using XComboBox::XComboBox;
    bool Choose(int32_t index) override;
};
