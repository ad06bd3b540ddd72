#pragma once
// The program section of the configuration window: program name, author, revision and date
// fields and the unit memory number (read only), each under its caption.

#include "gui/XView.h"

class XText;
class XTextEditView;

class ProgramPanel : public XView
{
public:
    enum Field
    {
        ProgramName = 0,
        Author,
        Revision,
        Date,
        kFieldCount
    };

    /** Covers the window (window coordinates); only its pieces take clicks. */
    explicit ProgramPanel(juce::Rectangle<int> windowArea);

    XTextEditView* TextField(int field) const { return fields[field]; }
    XText* UnitMemory() const { return unitMemory; }

private:
    XTextEditView* fields[kFieldCount] = {};
    XText* unitMemory = nullptr;
};
