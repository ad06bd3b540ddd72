#pragma once
// The picture of the unit's front with live controls: two input meters, six output strips,
// the unit's display and the USB light.

#include "gui/XView.h"

class DisplayPicture;
class XButton;
class XLEDMeter;
class XQX1FrontPanelLEDMeter;
class XSlider;
class XText;
class XTextEditView;

class QX1Panel : public XView
{
public:
    /** One output strip (85 x 142): name, gain fader and field, meter with its limiter and
        clip lights, mute. */
    class Channel : public XView
    {
    public:
        static constexpr int kWidth = 85;
        static constexpr int kHeight = 142;

        /** output: 0 ... 5. */
        explicit Channel(int32_t output);

        int32_t Output() const { return output; }
        XText* NameText() const { return name; }
        XSlider* Fader() const { return fader; }
        XTextEditView* GainField() const { return gainField; }
        XQX1FrontPanelLEDMeter* Meter() const { return meter; }
        XButton* Mute() const { return mute; }

    private:
        int32_t output;
        XText* name = nullptr;
        XSlider* fader = nullptr;
        XTextEditView* gainField = nullptr;
        XQX1FrontPanelLEDMeter* meter = nullptr;
        XButton* mute = nullptr;
    };

    static constexpr int kOutputCount = 6;

    /** display: the application's display picture view (not owned; may be null). */
    explicit QX1Panel(DisplayPicture* display);
    ~QX1Panel() override;

    XLEDMeter* InputMeter(int32_t input) const { return input == 0 ? inputA : inputB; }
    Channel* OutputStrip(int32_t output) const;
    XView* UsbLight() const { return usb; }
    DisplayPicture* Display() const { return display; }

private:
    // A caret blinks on a timer even when its field has no focus: the six gain fields show
    // theirs only while being typed in.

    DisplayPicture* display;
    XLEDMeter* inputA = nullptr;
    XLEDMeter* inputB = nullptr;
    Channel* strips[kOutputCount] = {};
    XView* usb = nullptr;
};
