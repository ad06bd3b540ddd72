#pragma once
// The configuration section of the configuration window: the loudspeaker configuration, the two
// edit-mode buttons (Standard-Edit, Full-Edit) and the input source.

#include "gui/XView.h"

class ConfigDropDown;
class EditModeButton;
class XComboBox;

class ConfigurationPanel : public XView
{
public:
    /** Covers the window (window coordinates); only its pieces take clicks. */
    explicit ConfigurationPanel(juce::Rectangle<int> windowArea);

    ConfigDropDown* Configuration() const { return configuration; }
    EditModeButton* StandardEdit() const { return standard; }
    EditModeButton* FullEdit() const { return fullEdit; }
    XComboBox* InputSource() const { return inputSource; }

private:
    ConfigDropDown* configuration = nullptr;
    EditModeButton* standard = nullptr;
    EditModeButton* fullEdit = nullptr;
    XComboBox* inputSource = nullptr;
};
