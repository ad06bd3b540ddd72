#pragma once
// The gain and limiter block of the system overview: the output gain, the output level as a
// meter stick and a lamp lit while the limiter is on. Opens the levels window.

#include "windows/overview/OverviewBlock.h"

class XButton;
class XLEDMeter;
class XText;

class SysOvvOutputLevelsPanel : public OverviewBlock
{
public:
    explicit SysOvvOutputLevelsPanel(int output);
    XText* GainText() const { return gain; }
    XButton* LimiterLamp() const { return lamp; }

private:
    XText* gain = nullptr;
    XLEDMeter* meter = nullptr;
    XButton* lamp = nullptr;
};
