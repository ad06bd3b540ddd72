#pragma once
// An output's tab in the output EQ window: lit in the output's colour while its output is
// selected, captioned with the output's name.

#include "gui/controls/XButton.h"

class TabButton : public XButton
{
public:
    /** output: 0..5; selected: the window's selected-output parameter. */
    TabButton(int output, XParam* selected);

    int Output() const { return output; }
    /** Takes the pictures of a colour index (0..5) and a caption. */
    void Refresh(int colourIndex, const XString& caption);
    int ColourIndex() const { return colourIndex; }

    /** Picture names of the colour indexes: "red", "yellow", "blue", "magenta", "green", "purple". */
    static const char* ColourName(int colourIndex);

private:
    int output;
    int colourIndex = -1;
};
