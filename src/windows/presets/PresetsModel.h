#pragma once
// The rows of the presets table: the 80 presets of the unit's preset list, read at paint time
// (location, name, configuration, and the Locked and Visible switches). A switch click changes
// the preset's flag on the unit.

#include "windows/presets/PWModel.h"

#include "runtime/XTypes.h"

class PresetsModel : public PWModel
{
public:
    int getNumRows() override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void SwitchToggled(int row, int column, bool on) override;
    bool SwitchState(int row, int column) override;

    /** The text of a text cell of a row (empty when the preset does not exist). */
    juce::String CellText(int row, int column);
    /** A preset name as shown: Latin-1 text with control characters blanked, at most 32
        characters. */
    static juce::String DisplayName(const XString& name);
};
