/*
 * Adds two lights to the level meter that follow parameters of their own, one lit below a
 * threshold and one at or above it. A change of such a parameter only queues the meter;
 * ValueToPosition then rereads both lights, SetPosition learns from ChangedIndicators which of
 * them differ from the painted flags, and DrawIndicators draws them over the level's segments.
 */
#include "windows/front/XQX1FrontPanelLEDMeter.h"

#include "params/XParam.h"

XQX1FrontPanelLEDMeter::~XQX1FrontPanelLEDMeter()
{
    for (Light* light : {&below, &above})
        if (light->param != nullptr && light->param != Param())
            light->param->RemoveWatcher(this);
}

void XQX1FrontPanelLEDMeter::Watch(Light& light, XParam* param)
{
    if (light.param != nullptr && light.param != Param())
        light.param->RemoveWatcher(this);
    light.param = param;
    // The meter's own parameter gets no second registration here, and HasWatcher keeps two lights
    // on one parameter from registering twice.
    if (param != nullptr && param != Param() && !param->HasWatcher(this, 0))
        param->AddWatcher(this, 0, false);
}

void XQX1FrontPanelLEDMeter::SetBelowLight(int32_t segment, XParam* param, float threshold)
{
    below.segment = segment;
    below.threshold = threshold;
    Watch(below, param);
    ReadLights();
}

void XQX1FrontPanelLEDMeter::SetAtOrAboveLight(int32_t segment, XParam* param, float threshold)
{
    above.segment = segment;
    above.threshold = threshold;
    Watch(above, param);
    ReadLights();
}

int32_t XQX1FrontPanelLEDMeter::CountFor(double value) const
{
    // With the below light on the meter's own parameter the meter acts as a single light: for a
    // threshold of 0.5, a value of 0.2 gives 1 and 0.5 gives 0.
    if (below.param != nullptr && below.param == Param())
        return value < double(below.threshold) ? 1 : 0;
    return XLEDMeter::CountFor(value);
}

void XQX1FrontPanelLEDMeter::ReadLights()
{
    belowLit = below.param != nullptr && below.param->GetValue() < double(below.threshold);
    aboveLit = above.param != nullptr && above.param->GetValue() >= double(above.threshold);
}

uint32_t XQX1FrontPanelLEDMeter::ValueToPosition(XParam* param)
{
    ReadLights();
    return XLEDMeter::ValueToPosition(param);
}

void XQX1FrontPanelLEDMeter::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    const bool light = param != nullptr && param != Param() && (param == below.param || param == above.param);
    if (light && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        // Indicator values come from the device link's thread: only queue for the refresh.
        Queue();
        return;
    }
    if (light && code == PN_DESTROYED)
    {
        // Both lights may use the same parameter, so both are checked; clearing them keeps
        // ReadLights and the destructor away from the dead object.
        if (param == below.param)
            below.param = nullptr;
        if (param == above.param)
            above.param = nullptr;
        param->RemoveWatcher(this);
        return;
    }
    XLEDMeter::DeliverParamChange(code, param, key);
}

juce::Rectangle<int> XQX1FrontPanelLEDMeter::ChangedIndicators()
{
    // Only the light that changed: the limiter light going on repaints that light alone.
    juce::Rectangle<int> area;
    auto add = [&](const Light& light, bool lit, bool& painted) {
        if (lit == painted)
            return;
        // Marked when the repaint is requested, before the paint itself, so a second update in the
        // same state adds nothing. A light without a segment is tracked but takes no area.
        painted = lit;
        if (light.segment >= 0)
            area = area.isEmpty() ? SegmentBounds(light.segment) : area.getUnion(SegmentBounds(light.segment));
    };
    add(below, belowLit, paintedBelow);
    add(above, aboveLit, paintedAbove);
    return area;
}

void XQX1FrontPanelLEDMeter::DrawIndicators(juce::Graphics& g) const
{
    if (below.segment >= 0)
        DrawSegment(g, below.segment, belowLit);
    if (above.segment >= 0)
        DrawSegment(g, above.segment, aboveLit);
    paintedBelow = belowLit;
    paintedAbove = aboveLit;
}
