/*
 * Implements a panel that folds down to its header, and a scrolling stack of such panels. A left
 * click in the panel's click area toggles it through SetOpen, which changes the height, shows or
 * hides the children and then calls onOpenChanged. The container sets that callback in AddPanel to
 * rerun Layout, so the panels below move and the scrolled content gets its new height. Layout
 * reads the heights the panels already have, so a panel must be resized before the callback runs.
 */
#include "gui/controls/XPanelView.h"

#include "gui/controls/ControlSupport.h"
#include "runtime/XMessage.h"

using namespace qx::gui;

XPanelView::XPanelView(const XString& name) : XView(name) {}

const XList<XPropertyDesc>& XPanelView::Properties() const
{
    // Built once, on the first call, and shared by later ones. The inherited properties come
    // first; the single descriptor d is then refilled and pushed for each further entry.
    static const XList<XPropertyDesc> table = [this] {
        XList<XPropertyDesc> t = XView::Properties();
        XPropertyDesc d;
        d.name = "HeaderTitle";
        d.typeName = "XString";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XPanelView&>(o).headerTitle); };
        d.set = [](XMetaObject& o, const XVariant& v) {
            dynamic_cast<XPanelView&>(o).headerTitle = std::get<XString>(v);
        };
        d.defaultValue = XString();
        t.push_back(d);
        d.name = "OpenClickRect";
        d.typeName = "XRect";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XPanelView&>(o).openClickRect); };
        d.set = [](XMetaObject& o, const XVariant& v) {
            dynamic_cast<XPanelView&>(o).openClickRect = std::get<XRect>(v);
        };
        d.defaultValue = XRect{};
        t.push_back(d);
        d.name = "OpenHeight";
        d.typeName = "int";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XPanelView&>(o).openHeight); };
        d.set = [](XMetaObject& o, const XVariant& v) {
            dynamic_cast<XPanelView&>(o).openHeight = std::get<int32_t>(v);
        };
        d.defaultValue = int32_t(100);
        t.push_back(d);
        d.name = "SelectedColor";
        d.typeName = "XRGB";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XPanelView&>(o).selectedColor); };
        d.set = [](XMetaObject& o, const XVariant& v) {
            dynamic_cast<XPanelView&>(o).selectedColor = std::get<XRGB>(v);
        };
        d.defaultValue = XRGB{90, 110, 140, 255};
        t.push_back(d);
        return t;
    }();
    return table;
}

XStatus XPanelView::Configure(const XMessage& m)
{
    XView::Configure(m);
    const char* text = nullptr;
    if (m.FindString("HeaderTitle", 0, &text) == X_OK && text)
        headerTitle = text;
    if (m.HasItem("OpenClickRect", X_RECT_TYPE))
        openClickRect = m.FindRect("OpenClickRect");
    int32_t n = 0;
    // Without "OpenHeight" a height the view already has becomes the open height, so a panel laid
    // out 240 high opens to 240 again after being closed.
    if (m.FindInt32("OpenHeight", 0, &n) == X_OK)
        openHeight = std::max(0, n);
    else if (getHeight() > 0)
        openHeight = getHeight();
    if (m.FindInt32("headerheight", 0, &n) == X_OK)
        headerHeight = std::max(0, n);
    ColourItem(m, "SelectedColor", &selectedColor);
    return X_OK;
}

juce::Rectangle<int> XPanelView::OpenClickRect() const
{
    // A rectangle without area, which is the initial value, selects the whole header strip: at
    // width 200 and header 20 that is (0, 0, 200, 20).
    if (openClickRect.Width() > 0 && openClickRect.Height() > 0)
        return ToRect(openClickRect);
    return {0, 0, getWidth(), headerHeight};
}

void XPanelView::SetOpen(bool on)
{
    // A repeated state ends here, so the callback reports real changes only.
    if (open == on)
        return;
    open = on;
    // Opening gives at least the header height: an open height of 10 with a header of 20 gives 20.
    setSize(getWidth(), open ? std::max(openHeight, headerHeight) : headerHeight);
    for (auto* c : getChildren())
        c->setVisible(open);
    if (onOpenChanged)
        onOpenChanged(this);
    repaint();
}

void XPanelView::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() && OpenClickRect().contains(e.getPosition()))
        SetOpen(!open);
    else
        XView::mouseDown(e);
}

void XPanelView::paint(juce::Graphics& g)
{
    XView::paint(g);
    auto header = getLocalBounds().removeFromTop(headerHeight);
    g.setColour(selected ? ToColour(selectedColor) : ToColour(backColor).darker(0.2f));
    g.fillRect(header);
    g.setColour(ToColour(textColor));
    juce::Path tri;
    // The triangle scales with the header. At 20, s is 6 and the centre is (10, 10), so the open
    // form points down from (4, 7) and (16, 7) to (10, 13).
    const float s = headerHeight * 0.3f, cx = headerHeight * 0.5f, cy = headerHeight * 0.5f;
    if (open)
        tri.addTriangle(cx - s, cy - s / 2, cx + s, cy - s / 2, cx, cy + s / 2);
    else
        tri.addTriangle(cx - s / 2, cy - s, cx - s / 2, cy + s, cx + s / 2, cy);
    g.fillPath(tri);
    g.setFont(EffectiveFont());
    g.drawText(juce::String(headerTitle), header.withTrimmedLeft(headerHeight), juce::Justification::centredLeft);
}

XPanelContainerView::XPanelContainerView(const XString& name) : XView(name), content("panelContent")
{
    // The false keeps the viewport from deleting the content, which is a member of this view.
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
}

void XPanelContainerView::AddPanel(XPanelView* panel)
{
    if (!panel)
        return;
    panels.push_back(panel);
    content.AddChildView(panel);
    // Replaces a handler the panel had before, and holds a bare pointer to this container.
    panel->onOpenChanged = [this](XPanelView*) { Layout(); };
    Layout();
}

XPanelView* XPanelContainerView::PanelAt(int32_t i) const
{
    return i >= 0 && i < CountPanels() ? panels[static_cast<size_t>(i)] : nullptr;
}

int XPanelContainerView::ContentHeight() const
{
    int h = 0;
    for (auto* p : panels)
        h += p->getHeight();
    return h;
}

void XPanelContainerView::Layout()
{
    // The scroll bar's thickness is set aside whether or not it shows, so the panels keep their
    // width when it appears. The lower limit covers a container that has no size yet.
    const int width = std::max(0, getWidth() - viewport.getScrollBarThickness());
    int y = 0;
    for (auto* p : panels)
    {
        p->setBounds(0, y, width, p->getHeight());
        y += p->getHeight();
    }
    content.setSize(width, y);
}

void XPanelContainerView::resized()
{
    XView::resized();
    viewport.setBounds(getLocalBounds());
    Layout();
}
