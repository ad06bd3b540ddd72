#pragma once
// An edit-mode button: a click here is the user's, so Standard-Edit asks its confirmation and,
// once entered, overwrites the second channel of every link pair with the first.

#include "gui/controls/XButton.h"

class EditModeButton : public XButton
{
public:
    using XButton::XButton;
    void mouseDown(const juce::MouseEvent& e) override;
};
