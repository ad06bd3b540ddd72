#pragma once
// The master/slave section of the contact closure window: the unit's mode (shown only) and the
// eight channels that follow a master unit, covered while this unit is the master.

#include "gui/XView.h"

class SlaveChannels;
class XButton;
class XComboBox;
class XPict;

class MasterSlavePanel : public XView
{
public:
    static constexpr int kChannelCount = 8;

    /** Covers the window (window coordinates); only its pieces take clicks. */
    MasterSlavePanel(juce::Rectangle<int> windowArea, const SlaveChannels& channels);

    XComboBox* Mode() const { return mode; }
    XButton* ChannelBox(int channel) const { return boxes[channel]; }
    XPict* Overlay(int channel) const { return overlays[channel]; }

private:
    XComboBox* mode = nullptr;
    XButton* boxes[kChannelCount] = {};
    XPict* overlays[kChannelCount] = {};
};
