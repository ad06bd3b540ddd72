#pragma once
// Collapsible panels: XPanelView has a header whose open-click area opens and closes
// it; XPanelContainerView stacks panels in a scrolling view port.

#include "gui/XView.h"

class XPanelView : public XView
{
public:
    explicit XPanelView(const XString& name = XString());

    /** "HeaderTitle", "OpenClickRect", "OpenHeight", "SelectedColor", "headerheight". */
    XStatus Configure(const XMessage& message) override;
    const XList<XPropertyDesc>& Properties() const override;

    bool IsOpen() const { return open; }
    void SetOpen(bool on);
    void SetSelected(bool on)
    {
        selected = on;
        repaint();
    }
    bool IsSelected() const { return selected; }
    int HeaderHeight() const { return headerHeight; }
    int OpenHeight() const { return openHeight; }
    const XString& HeaderTitle() const { return headerTitle; }
    juce::Rectangle<int> OpenClickRect() const;
    std::function<void(XPanelView*)> onOpenChanged;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    XString headerTitle;
    XRect openClickRect{0, 0, 0, 0};
    int32_t openHeight = 100;
    int headerHeight = 20;
    XRGB selectedColor{90, 110, 140, 255};
    bool open = true;
    bool selected = false;
};

class XPanelContainerView : public XView
{
public:
    explicit XPanelContainerView(const XString& name = XString());

    /** Adds a panel (owned) at the bottom of the stack. */
    void AddPanel(XPanelView* panel);
    int32_t CountPanels() const { return static_cast<int32_t>(panels.size()); }
    XPanelView* PanelAt(int32_t i) const;
    /** Places the panels one below the other; the content is as tall as they are. */
    void Layout();
    int ContentHeight() const;
    juce::Viewport& ViewPort() { return viewport; }

    void resized() override;

private:
    juce::Viewport viewport;
    XView content;
    XList<XPanelView*> panels;
};
