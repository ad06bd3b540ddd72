#pragma once
// The header of the flag tables: the narrow switch columns show their switch's picture
// (lock, eye, chain) instead of a title cut down to a few letters; the other columns look as
// the editor's style draws them.

#include <juce_gui_basics/juce_gui_basics.h>

class XImage;

class FlagTableLook : public juce::LookAndFeel_V4
{
public:
    /** The one look every flag table's header shares (lives until the end of the program). */
    static FlagTableLook& Get();

    void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                               int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                               int columnFlags) override;

    /** The picture of a switch column's title ("Locked", "Visible", "Link"), or null. */
    static const XImage* TitlePicture(const juce::String& columnName);
};
