#pragma once
// The temperature controls of both delay windows: a spin box in degrees Celsius and one in
// degrees Fahrenheit at the same place, one visible by "global\TempUnits", and the two radio
// buttons that choose the unit.

class XView;
class XButton;
class SpinBox;

struct TemperatureControls
{
    SpinBox* celsius = nullptr;
    SpinBox* fahrenheit = nullptr;
    XButton* celsiusRadio = nullptr;
    XButton* fahrenheitRadio = nullptr;

    /** Adds them to parent with the spin boxes' left edge at spinX (window coordinates). */
    static TemperatureControls Add(XView& parent, int spinX);
};
