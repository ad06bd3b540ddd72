#pragma once
// The front panel while the unit runs as another unit's slave: read-only meters, the
// "SLAVE" picture and disabled faders and mutes.

#include "gui/XView.h"
#include "gui/controls/XSlider.h"

/** A meter stick drawn with a dim and a lit picture, the lit one cut at the level. */
class ImageMeterStick : public XMeterStick
{
public:
    ImageMeterStick(const XString& name, XImage* dim, XImage* lit);
    void paint(juce::Graphics& g) override;

private:
    XImage* dimImage;
    XImage* litImage;
};

class QX1SlavePanel : public XView
{
public:
    QX1SlavePanel();

    XView* SlaveText() const { return slaveText; }
    ImageMeterStick* InputMeter(int32_t input) const { return inputs[input & 1]; }
    ImageMeterStick* OutputMeter(int32_t output) const { return output >= 0 && output < 6 ? outputs[output] : nullptr; }

private:
    XView* slaveText = nullptr;
    ImageMeterStick* inputs[2] = {};
    ImageMeterStick* outputs[6] = {};
};
