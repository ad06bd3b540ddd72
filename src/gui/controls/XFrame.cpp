/*
 * Draws a border just inside the view's bounds over an optional background fill. The width comes
 * from the configuring message or from the property table, and paint reads it anew on each call.
 */
#include "gui/controls/XFrame.h"

#include "runtime/XMessage.h"

XStatus XFrame::Configure(const XMessage& m)
{
    XView::Configure(m);
    int32_t n = 0;
    // A missing item leaves the current width alone; a given one is held to 0..64, so 100 becomes
    // 64.
    if (m.FindInt32("FrameWidth", 0, &n) == X_OK)
        frameWidth = std::clamp(n, 0, 64);
    return X_OK;
}

const XList<XPropertyDesc>& XFrame::Properties() const
{
    static const XList<XPropertyDesc> table = [this] {
        XList<XPropertyDesc> t = XView::Properties();
        XPropertyDesc d;
        d.name = "FrameWidth";
        d.typeName = "int";
        d.get = [](const XMetaObject& o) { return XVariant(dynamic_cast<const XFrame&>(o).frameWidth); };
        d.set = [](XMetaObject& o, const XVariant& v) { dynamic_cast<XFrame&>(o).frameWidth = std::get<int32_t>(v); };
        d.defaultValue = int32_t(1);
        t.push_back(d);
        return t;
    }();
    return table;
}

void XFrame::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
    g.setColour(ToColour(foreColor));
    g.drawRect(getLocalBounds(), frameWidth);
}
