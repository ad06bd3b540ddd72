#pragma once
// Tooltips that cost nothing while the mouse rests.
//
// The GUI library's tooltip window looks for the component under the mouse several times a
// second for as long as it exists, asking the display server where the pointer is each time.
// XTooltips keeps one only while the mouse moves over a watched window: any mouse event
// there creates it, and it goes away once the mouse has been still (or away) for a while,
// taking a tip still shown with it, as tooltips elsewhere on the desktop do.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class XTooltips : private juce::MouseListener, private juce::Timer
{
public:
    /** delayMs: how long the mouse rests on a control before its tip appears;
        lingerMs: how long after the last mouse event the tooltip window stays. */
    explicit XTooltips(int delayMs = 700, int lingerMs = 6000);
    ~XTooltips() override;

    /** Shows tips for the component and everything inside it (a top-level window). */
    void Watch(juce::Component& window);
    void Unwatch(juce::Component& window);

    /** True while a tooltip window exists (the mouse moved lately). */
    bool IsActive() const { return tip != nullptr; }

    /** The instance the application installed, or null; popup windows put on the desktop
        register with it. */
    static XTooltips* Installed();
    static void Install(XTooltips* tooltips);

private:
    void Activity();
    void timerCallback() override;
    void mouseEnter(const juce::MouseEvent&) override { Activity(); }
    void mouseMove(const juce::MouseEvent&) override { Activity(); }
    void mouseExit(const juce::MouseEvent&) override { Activity(); }
    void mouseDown(const juce::MouseEvent&) override { Activity(); }
    void mouseDrag(const juce::MouseEvent&) override { Activity(); }
    void mouseUp(const juce::MouseEvent&) override { Activity(); }
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { Activity(); }

    const int delay;
    const int linger;
    juce::uint32 lastActivity = 0;
    std::unique_ptr<juce::TooltipWindow> tip;
    std::vector<juce::Component::SafePointer<juce::Component>> watched;
};
