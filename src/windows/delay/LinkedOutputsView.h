#pragma once
// Over the output delay window: with the "connect linked" check box set, every group of
// outputs linked to each other gets a joint knob in the left column and one frame around
// its panels.

#include "gui/XView.h"

#include <vector>

class LinkedOutputsView : public XView, private juce::AsyncUpdater
{
public:
    struct Layout
    {
        int firstRowY;
        int rowPitch;
        int rowHeight;
        int panelX;
        int knobX;
    };

    LinkedOutputsView(XParam* connectLinked, const Layout& layout);
    ~LinkedOutputsView() override;

    /** The groups of linked outputs (0-based, ascending), two or more outputs each; empty while
        the check box is off or channel linking is disabled. */
    std::vector<std::vector<int>> Groups() const;

    void paint(juce::Graphics& g) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    void handleAsyncUpdate() override { repaint(); }

    XParam* connect;
    XParam* linkingEnabled;
    XParam* linked[6] = {};
    Layout layout;
};
