/*
 * Sets up one output's tab as a button that matches its output index against the shared selection
 * parameter. Refresh supplies the caption and the coloured picture, and has to be called once
 * before the tab has pictures from here.
 */
#include "windows/outputeq/TabButton.h"

#include "gui/XImageManager.h"
#include "windows/base/SkinControls.h"
#include "windows/base/SkinImages.h"

#include <algorithm>

TabButton::TabButton(int outputIndex, XParam* selected)
    : XButton("OutputTab" + std::to_string(outputIndex + 1)), output(outputIndex)
{
    qx::win::StyleTabCaption(*this);
    setSize(85, 25);
    SetDrawLabel(true);
    SetMatchValue(output);
    SetParam(selected);
}

const char* TabButton::ColourName(int index)
{
    static const char* names[6] = {"red", "yellow", "blue", "magenta", "green", "purple"};
    return names[std::clamp(index, 0, 5)];
}

void TabButton::Refresh(int index, const XString& caption)
{
    // Clamped before the comparison, so that 7 counts as 5 and does not reload the pictures when 5
    // is already shown. The initial -1 never equals a clamped index, so the first call loads them.
    index = std::clamp(index, 0, 5);
    if (index != colourIndex)
    {
        colourIndex = index;
        images.clear();
        if (XImage* off = qx::win::Image("ChannelEq\\ChannelEqTabDim.png"))
            images.push_back(off);
        if (XImage* on = qx::win::Image(XString("ChannelEq\\ChannelEqTab") + ColourName(index) + ".png"))
            images.push_back(on);
    }
    SetLabel(caption);
    repaint();
}
