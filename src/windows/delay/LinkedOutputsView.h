#pragma once
// Over the output delay window: with the "connect linked" check box set, every group of
// outputs linked to each other gets one frame around its panels and a joint knob on the track
// of its first output, standing at the group's delay; dragging it moves every output of the
// group.

#include "gui/XView.h"
#include "gui/controls/XSlider.h"

#include <array>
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
        int trackX;     // the outputs' sliders' left edge
        int trackWidth; // and their width
    };
    /** Three groups at most: each holds two outputs or more. */
    static constexpr int kMaxGroups = 3;

    /** delays: each output's delay in ms, as its own slider edits it. */
    LinkedOutputsView(XParam* connectLinked, const std::array<XParam*, 6>& delays, const Layout& layout);
    ~LinkedOutputsView() override;

    /** The groups of linked outputs (0-based, ascending), two or more outputs each; empty while
        the check box is off or channel linking is disabled. */
    std::vector<std::vector<int>> Groups() const;
    /** The joint knob of group g of Groups() (hidden while there is no such group). */
    XSlider* JointKnob(int g) const { return g >= 0 && g < kMaxGroups ? knobs[size_t(g)] : nullptr; }

    void paint(juce::Graphics& g) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    /** A slider on the first output's delay that hands every move on to the other outputs of
        its group. */
    class GroupKnob : public XSlider
    {
    public:
        GroupKnob() : XSlider("JointDelayKnob") {}
        std::vector<XParam*> others;
        XStatus Invoke(const XMessage* message = nullptr) override;
    };

    void handleAsyncUpdate() override;
    /** Puts a joint knob on each group's first track and hides the rest. */
    void Arrange();

    XParam* connect;
    XParam* linkingEnabled;
    XParam* linked[6] = {};
    std::array<XParam*, 6> delay;
    Layout layout;
    std::array<GroupKnob*, kMaxGroups> knobs{};
};
