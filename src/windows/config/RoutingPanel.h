#pragma once
// The routing section of the configuration window: each output's source input. In Standard-Edit
// the configuration fixes the routing, so a disabled cover lies over each drop-down.

#include "gui/XView.h"

class XComboBox;
class XPict;

class RoutingPanel : public XView
{
public:
    static constexpr int kOutputCount = 6;

    /** Covers the window (window coordinates); only its pieces take clicks. */
    explicit RoutingPanel(juce::Rectangle<int> windowArea);

    XComboBox* Source(int output) const { return sources[output]; }
    XPict* Cover(int output) const { return covers[output]; }

private:
    XComboBox* sources[kOutputCount] = {};
    XPict* covers[kOutputCount] = {};
};
