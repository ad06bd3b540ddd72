#pragma once
// The output delay block of the system overview: a speaker in the output's colour, the delay
// time and a lamp lit while the delay is on. Opens the output delay window.

#include "windows/overview/OverviewBlock.h"

class XButton;
class XPict;
class XText;

class SysOvvChanDelayPanel : public OverviewBlock
{
public:
    explicit SysOvvChanDelayPanel(int output);
    XText* DelayText() const { return text; }
    XPict* Speaker() const { return speaker; }
    void ApplyColour() override;

private:
    XPict* speaker = nullptr;
    XText* text = nullptr;
    XButton* lamp = nullptr;
};
