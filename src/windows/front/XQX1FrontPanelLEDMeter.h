#pragma once
// The front panel's output meter: an LED meter whose top two segments are indicator lights
// of their own parameters (the limiter light lit below its threshold, the clip light lit at
// or above it).

#include "windows/front/XLEDMeter.h"

class XQX1FrontPanelLEDMeter : public XLEDMeter
{
public:
    using XLEDMeter::XLEDMeter;
    ~XQX1FrontPanelLEDMeter() override;

    void SetBelowLight(int32_t segment, XParam* param, float threshold);
    void SetAtOrAboveLight(int32_t segment, XParam* param, float threshold);

    bool BelowLightLit() const { return belowLit; }
    bool AtOrAboveLightLit() const { return aboveLit; }

    int32_t CountFor(double value) const override;
    uint32_t ValueToPosition(XParam* param) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

protected:
    void DrawIndicators(juce::Graphics& g) const override;
    juce::Rectangle<int> ChangedIndicators() override;

private:
    struct Light
    {
        int32_t segment = -1;
        XParam* param = nullptr;
        float threshold = 0.0f;
    };
    void Watch(Light& light, XParam* param);
    void ReadLights();

    Light below;
    Light above;
    bool belowLit = false;
    bool aboveLit = false;
    mutable bool paintedBelow = false;
    mutable bool paintedAbove = false;
};
