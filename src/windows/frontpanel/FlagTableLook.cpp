/*
 * Draws the column headers of the flag tables, with pictures in place of the switch columns'
 * titles. TitlePicture decides by the title: given a picture, drawTableHeaderColumn paints the
 * cell itself, while null sends the column to the default look and feel, where the header
 * background goes too.
 */
#include "windows/frontpanel/FlagTableLook.h"

#include "gui/XImage.h"
#include "windows/base/SkinImages.h"

FlagTableLook& FlagTableLook::Get()
{
    static auto* look = new FlagTableLook(); // never destroyed: headers may outlive any owner
    return *look;
}

const XImage* FlagTableLook::TitlePicture(const juce::String& columnName)
{
    // The match is exact, so a column has to be added under one of these titles to get its
    // picture.
    const char* name = columnName == "Locked"    ? "FrontPanelAccess\\Lock.png"
                       : columnName == "Visible" ? "FrontPanelAccess\\Visible.png"
                       : columnName == "Link"    ? "FrontPanelAccess\\Link.png"
                                                 : nullptr;
    const XImage* image = name != nullptr ? qx::win::Image(name) : nullptr;
    // A missing or empty image counts as none, so the column falls back to its text title.
    return image != nullptr && !image->IsEmpty() ? image : nullptr;
}

void FlagTableLook::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    juce::LookAndFeel::getDefaultLookAndFeel().drawTableHeaderBackground(g, header);
}

void FlagTableLook::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                          const juce::String& columnName, int columnId, int width, int height,
                                          bool isMouseOver, bool isMouseDown, int columnFlags)
{
    const XImage* picture = TitlePicture(columnName);
    if (picture == nullptr)
    {
        juce::LookAndFeel::getDefaultLookAndFeel().drawTableHeaderColumn(g, header, columnName, columnId, width, height,
                                                                         isMouseOver, isMouseDown, columnFlags);
        return;
    }
    g.setOpacity(0.8f);
    // Centred in the cell: a 21-pixel picture in a 27-pixel column starts at 3.
    picture->DrawAt(g, (width - picture->Width()) / 2, (height - picture->Height()) / 2);
    g.setOpacity(1.0f);
    g.setColour(header.findColour(juce::TableHeaderComponent::outlineColourId));
    g.fillRect(width - 1, 0, 1, height);
}
