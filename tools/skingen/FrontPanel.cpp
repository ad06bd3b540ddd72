// The unit's front panel: the "qx1DeviceBg.png" face with wells laid out for the
// input meters, the display window and the six output strips, and the Device
// pieces drawn over it (LEDs, fader, fields, mute keys, USB and SLAVE marks).
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
constexpr int kW = 1004, kH = 150;
// Six strips of 85 pixels starting at 494 end at exactly 1004, the width of the face. Widening a
// strip means moving the start left or enlarging the face.
constexpr int kStripX = 494, kStripW = 85, kStripY = 3;

// The lamp fills the whole picture, so lit and unlit versions of one size can replace each other
// without shifting.
juce::Image led(int w, int h, Colour c, bool lit)
{
    Canvas canvas(w, h);
    lamp(canvas.g, canvas.area(), c, lit);
    return canvas.image;
}

// A column of LED bars as one picture, for the slave panel's meter sticks.
juce::Image ledColumn(int w, int h, int segments, bool lit)
{
    Canvas c(w, h);
    // The division is done in float so that heights that are not a multiple of the segment count
    // still spread evenly. With 8 segments, 112 pixels give 14 per segment and 80 give 10. The
    // count must not be zero.
    float seg = (float)h / segments;
    for (int i = 0; i < segments; ++i)
    {
        // Rows are drawn from the top, but the colours are chosen from the bottom. With 8
        // segments, row 0 is number 7 and red, rows 1 and 2 are numbers 6 and 5 and yellow, and
        // the remaining five are green.
        int fromBottom = segments - 1 - i;
        auto col = fromBottom >= segments - 1   ? pal::ledRed
                   : fromBottom >= segments - 3 ? pal::ledYellow
                                                : pal::ledGreen;
        // One pixel is left free above and below each bar, so neighbours stand two pixels apart.
        // Lit and dim columns use the same geometry and match bar for bar.
        lamp(c.g, R(0, i * seg + 1, (float)w, seg - 2), col, lit);
    }
    return c.image;
}

juce::Image faderCap(bool focus, bool disabled)
{
    Canvas c(34, 14);
    R body(3, 0.5f, 28, 13);
    auto base = disabled ? Colour(64, 64, 66) : Colour(178, 180, 186);
    c.g.setGradientFill(juce::ColourGradient(base.brighter(0.2f), 0, 0, base.darker(0.6f), 0, 14, false));
    c.g.fillRoundedRectangle(body, 2.0f);
    c.g.setColour(juce::Colours::black.withAlpha(0.3f));
    // Ribs fall at 2.5, 4.5 and so on up to 10.5. The centre line is drawn afterwards because it
    // covers the rib at 6.5.
    for (float y = 2.5f; y < 12; y += 2.0f)
        c.g.fillRect(5.0f, y, 24.0f, 1.0f);
    c.g.setColour(disabled ? pal::dim : juce::Colours::white);
    c.g.fillRect(4.0f, 6.5f, 26.0f, 1.5f);
    c.g.setColour(focus ? pal::focus : pal::edgeDark);
    // The outline is the only thing that focus changes: a thicker rim in another colour, with the
    // cap itself staying the same size.
    c.g.drawRoundedRectangle(body.reduced(0.5f), 2.0f, focus ? 1.6f : 1.0f);
    return c.image;
}

juce::Image muteKey(bool lit, bool disabled)
{
    Canvas c(36, 16);
    R face(0.5f, 0.5f, 35, 15);
    // A lit key is drawn sunken, since the raised flag is the opposite of lit; the key looks
    // pressed while muting.
    bevel(c.g, face, lit ? Colour(130, 30, 24) : Colour(66, 67, 71), !lit, 3.0f);
    // Disabled is tested first, so it decides the ink even when the key is also lit.
    auto ink = disabled ? pal::dim.withAlpha(0.6f) : lit ? Colour(255, 196, 186) : pal::label;
    text(c.g, "MUTE", face, ink, sans(9.0f, true));
    // The veil comes after the text so that it fades face and lettering together.
    if (disabled)
    {
        c.g.setColour(pal::window.withAlpha(0.45f));
        c.g.fillRoundedRectangle(face, 3.0f);
    }
    return c.image;
}

void drawFace(SkinWriter& out)
{
    // The false asks for a picture without an alpha channel. The face is fully covered, so it can
    // be written as it is.
    Canvas c(kW, kH, false);
    auto& g = c.g;
    // The fixed seed gives the same grain on each run, so the picture does not change between
    // runs.
    brushed(g, R(0, 0, kW, kH), Colour(46, 47, 50), 1004);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.10f), 0, 0,
                                           juce::Colours::black.withAlpha(0.25f), 0, kH, false));
    g.fillRect(0, 0, kW, kH);
    g.setColour(pal::edgeDark);
    g.drawRect(0, 0, kW, kH, 1);
    g.setColour(juce::Colours::white.withAlpha(0.18f));
    g.fillRect(1, 1, kW - 2, 1);

    screw(g, {7, 44}, 3.5f);
    screw(g, {7, kH - 30.0f}, 3.5f);

    // Brand and input section.
    text(g, "QORVEX", R(16, 6, 44, 14), pal::text, sans(11.0f, true), juce::Justification::centredLeft);
    text(g, "QX-1", R(16, 20, 44, 12), pal::inputB, sans(10.0f, true), juce::Justification::centredLeft);
    text(g, "USB", R(10, 100, 32, 12), pal::dim, sans(9.0f, true));
    // The well is 34 by 22 pixels, which leaves a narrow margin around the 32 by 18 picture
    // written as usb2.png below.
    well(g, R(9, 78, 34, 22), 3.0f);

    text(g, "INPUTS", R(56, 3, 78, 12), pal::label, sans(9.5f, true));
    text(g, "A", R(60, 14, 34, 13), pal::inputA, sans(11.0f, true));
    text(g, "B", R(96, 14, 34, 13), pal::inputB, sans(11.0f, true));
    well(g, R(58, 27, 74, 117), 3.0f, Colour(20, 21, 23));
    g.setColour(juce::Colours::white.withAlpha(0.06f));
    // The divider stands at 95, the middle of the well (58 + 74 / 2), with the "A" heading ending
    // at 94 and the "B" heading starting at 96.
    g.fillRect(95, 29, 1, 113);

    // Display window: a bezel and dark glass around the unit's LCD.
    R bezel(141, 42, 342, 92);
    bevel(g, bezel, Colour(36, 37, 40), false, 6.0f);
    well(g, R(147, 48, 330, 80), 3.0f, Colour(10, 18, 26));
    g.setColour(pal::display.withAlpha(0.25f));
    g.drawRoundedRectangle(R(148, 49, 328, 78), 3.0f, 1.0f);
    text(g, "LOUDSPEAKER MANAGEMENT SYSTEM", R(141, 8, 342, 14), pal::label, sans(10.0f, true));
    text(g, "2 INPUTS  /  6 OUTPUTS", R(141, 22, 342, 14), pal::dim, sans(9.5f, true));

    // Output strips.
    g.setColour(pal::edgeDark);
    // A dark line two pixels wide with a faint light one directly to its right reads as a groove
    // between the display and the strips.
    g.fillRect(kStripX - 8, 6, 2, kH - 12);
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(kStripX - 6, 6, 1, kH - 12);
    for (int k = 0; k < 6; ++k)
    {
        float x = (float)(kStripX + kStripW * k);
        // The first strip needs no divider because the groove drawn above already closes its left
        // side.
        if (k > 0)
        {
            g.setColour(juce::Colours::black.withAlpha(0.45f));
            g.fillRect(x, kStripY + 22.0f, 1.0f, 118.0f);
            g.setColour(juce::Colours::white.withAlpha(0.06f));
            g.fillRect(x + 1, kStripY + 22.0f, 1.0f, 118.0f);
        }
        const auto& oc = outputColour(k);
        g.setColour(oc.colour.withAlpha(0.85f));
        g.fillRect(x + 4, kStripY + 21.0f, 77.0f, 2.0f);
        // Meter and fader wells start at different heights but both end at y 116: 3 + 25 + 88 and
        // 3 + 23 + 90. Keep the sums equal when changing either one.
        well(g, R(x + 4, kStripY + 25.0f, 36, 88), 2.0f, Colour(20, 21, 23));  // meter
        well(g, R(x + 44, kStripY + 23.0f, 34, 90), 2.0f, Colour(30, 31, 33)); // fader
        text(g, "OUT " + juce::String(k + 1), R(x + 2, kStripY + 134.0f, 36, 11), pal::dim, sans(8.5f, true),
             juce::Justification::centred, false);
    }
    out.image("qx1DeviceBg.png", c.image);
}
} // namespace

void drawFrontPanel(SkinWriter& out)
{
    drawFace(out);
    const juce::String d = "Device\\";
    out.image(d + "deviceLedGreen.png", led(14, 10, pal::ledGreen, true));
    // The dim lamp is made from green only, and no dim picture is written for yellow or red in
    // this size.
    out.image(d + "deviceLedDim.png", led(14, 10, pal::ledGreen, false));
    out.image(d + "deviceLedYellow.png", led(14, 10, pal::ledYellow, true));
    out.image(d + "deviceLedRed.png", led(14, 10, pal::ledRed, true));
    out.image(d + "deviceLedSmallGreen.png", led(12, 8, pal::ledGreen, true));
    out.image(d + "deviceLedSmallDim.png", led(12, 8, pal::ledGreen, false));
    out.image(d + "deviceLedSmallYellowLit.png", led(12, 8, pal::ledYellow, true));
    out.image(d + "deviceLedSmallRedLit.png", led(12, 8, pal::ledRed, true));
    out.image(d + "deviceLEdMeterLit.png", ledColumn(14, 112, 8, true));
    out.image(d + "deviceLedMeterDim.png", ledColumn(14, 112, 8, false));
    out.image(d + "deviceMeterLit.png", ledColumn(12, 80, 8, true));
    out.image(d + "deviceMeterDim.png", ledColumn(12, 80, 8, false));
    {
        Canvas c(34, 87);
        for (int i = 0; i <= 8; ++i)
        {
            // Nine ticks run from y 5 to 82, 9.625 pixels apart, leaving five pixels at each end
            // of the 87. Even ones are twice as strong as odd ones.
            float y = 5.0f + i * 77.0f / 8;
            c.g.setColour(pal::label.withAlpha(i % 2 ? 0.25f : 0.5f));
            c.g.fillRect(2.0f, y, 10.0f, 1.0f);
            c.g.fillRect(22.0f, y, 10.0f, 1.0f);
        }
        // The slot is centred on x 17, half the picture's width, between the tick marks that end
        // at 12 and resume at 22. The caps below are also 34 wide, so cap and slot share the same
        // centre.
        well(c.g, R(14.5f, 2, 5, 83), 2.5f, Colour(6, 6, 7));
        out.image(d + "deviceFaderBg.png", c.image);
    }
    out.image(d + "deviceFaderSlider.png", faderCap(false, false));
    out.image(d + "deviceFaderSlider_focus.png", faderCap(true, false));
    out.image(d + "deviceFaderSlider_disabled.png", faderCap(false, true));
    {
        Canvas c(42, 18);
        // The well is one pixel shorter than the canvas because well() draws a light line just
        // below its rectangle; at full height that line would be cut off. The label background
        // below does the same with 19 of 20 pixels.
        well(c.g, R(0, 0, 42, 17), 2.5f, Colour(14, 15, 17));
        out.image(d + "deviceFieldBg.png", c.image);
    }
    {
        Canvas c(80, 20);
        well(c.g, R(0, 0, 80, 19), 3.0f, Colour(18, 19, 21));
        c.g.setColour(pal::focus.withAlpha(0.2f));
        c.g.drawRoundedRectangle(R(1.5f, 1.5f, 77, 16), 2.5f, 1.0f);
        out.image(d + "deviceLableBg.png", c.image);
    }
    out.image(d + "deviceButtonMute.png", muteKey(false, false));
    out.image(d + "deviceButtonMuteLit.png", muteKey(true, false));
    out.image(d + "deviceButtonMute_disabled.png", muteKey(false, true));
    {
        Canvas c(32, 18);
        auto col = Colour(90, 170, 255);
        // One colour serves the whole symbol. The shaft runs along y 9 from the round node to the
        // arrow head; the upper branch ends in a square and the lower one in a circle.
        c.g.setColour(col);
        c.g.drawLine(5, 9, 25, 9, 2.0f);
        c.g.fillEllipse(2, 6.5f, 5, 5);
        juce::Path head;
        head.addTriangle(25, 5.5f, 25, 12.5f, 30, 9);
        c.g.fillPath(head);
        c.g.drawLine(10, 9, 14, 4, 1.6f);
        c.g.drawLine(14, 4, 19, 4, 1.6f);
        c.g.fillRect(18.5f, 2.5f, 3.0f, 3.0f);
        c.g.drawLine(13, 9, 16, 14, 1.6f);
        c.g.drawLine(16, 14, 20, 14, 1.6f);
        c.g.fillEllipse(19, 12.5f, 3, 3);
        out.image(d + "usb2.png", c.image);
    }
    {
        Canvas c(288, 64);
        // The backing is a little over half opaque, so what lies beneath the sign stays faintly
        // visible.
        c.g.setColour(juce::Colours::black.withAlpha(0.55f));
        c.g.fillRoundedRectangle(c.area(), 6.0f);
        c.g.setColour(pal::ledYellow);
        c.g.drawRoundedRectangle(c.area().reduced(1.5f), 6.0f, 2.0f);
        text(c.g, "SLAVE", R(0, 2, 288, 40), pal::ledYellow, sans(34.0f, true));
        text(c.g, "controlled by a master unit", R(0, 40, 288, 18), pal::label, sans(12.0f));
        out.image(d + "SLAVE_text.png", c.image);
    }
}
} // namespace skin
