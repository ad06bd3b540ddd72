#pragma once
// The grey "Compare Mode" text every editor window lays over its controls: shown while the
// unit plays its compare memory, that is while "QX1\lockUIForEditCompare" reads 0. That
// parameter's value is derived from "QX1\usbActive" and "global\ListenMode", so the text
// watches all three.

#include "gui/controls/XText.h"

class CompareModeText : public XText
{
public:
    static constexpr const char* kText = "Compare Mode";

    /** area: where the text lies (it never takes the mouse). */
    explicit CompareModeText(juce::Rectangle<int> area);
    ~CompareModeText() override;

    /** Shows or hides the text for the current state. */
    void Update();
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    /** Added to a parent (which shows what it adds): the text shows only in compare mode. */
    void parentHierarchyChanged() override;

private:
    XParam* lock = nullptr;
    XList<XParam*> watched;
};
