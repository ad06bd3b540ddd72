// Standard input widgets: drop-downs, spin box fields and buttons, text fields,
// check boxes and radio buttons in their normal, lit, pressed and disabled forms.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// Shared dark fill of the enabled fields and unpressed check boxes, so they match; dropDown() may
// tint it.
const Colour fieldBase{30, 31, 34};

void dropDown(SkinWriter& out, const juce::String& name, int w, int h, Colour tint = pal::edgeLight,
              bool disabled = false)
{
    Canvas c(w, h);
    // The default tint doubles as the mark for no tint: it gives a mix of 0 and leaves the base
    // colour as it is. Other tints are mixed in at 25 percent, so (200, 60, 50) turns (30, 31, 34)
    // into roughly (72, 38, 38). The field is one pixel shorter than the image.
    well(c.g, R(0, 0, (float)w, (float)h - 1), 3.0f,
         fieldBase.interpolatedWith(tint, tint == pal::edgeLight ? 0.0f : 0.25f));
    // The button is a little wider than the field is high, but takes at most a third of the width.
    // At 129 by 27 that is min(29, 43) = 29; at 60 by 26 the cap would cut 28 to 20.
    float bw = juce::jmin((float)h + 2.0f, (float)w / 3.0f);
    // Leaves one pixel of the field visible around the button: at 129 by 27 it spans x 99 to 128
    // and y 1 to 25.
    R btn((float)w - bw - 1, 1, bw, (float)h - 3);
    bevel(c.g, btn, Colour(82, 85, 92), true, 2.5f);
    arrow(c.g, btn.reduced(2.0f), false, disabled ? pal::dim : pal::text);
    if (disabled)
    {
        // The veil must come after the button and arrow, since it greys them by covering them with
        // 72 percent of the colour.
        c.g.setColour(Colour(64, 64, 65).withAlpha(0.72f));
        c.g.fillRoundedRectangle(R(0, 0, (float)w, (float)h), 3.0f);
        c.g.setColour(juce::Colours::black.withAlpha(0.25f));
        // The hatch lines climb to the right at 45 degrees, so each reaches h pixels beyond its
        // start. Starting at -h lets them cover the top left corner as well.
        for (int x = -h; x < w; x += 6)
            c.g.drawLine((float)x, (float)h, (float)x + h, 0.0f, 1.0f);
    }
    out.image(name, c.image);
}

void textField(SkinWriter& out, const juce::String& name, int w, int h, bool disabled = false)
{
    Canvas c(w, h);
    well(c.g, R(0, 0, (float)w, (float)h - 1), 2.5f, disabled ? Colour(56, 57, 60) : fieldBase);
    if (!disabled)
    {
        c.g.setColour(pal::focus.withAlpha(0.12f));
        // Follows the field at a distance of 1.5 pixels on all sides. The height loses 4 and not 3
        // because the field itself is one pixel shorter than the image.
        c.g.drawRoundedRectangle(R(1.5f, 1.5f, (float)w - 3, (float)h - 4), 2.0f, 1.0f);
    }
    out.image(name, c.image);
}

// A stacked up/down button pair; pressed = 0 none, 1 up, 2 down.
void spinnerButtons(SkinWriter& out, const juce::String& name, int w, int h, int pressed)
{
    Canvas c(w, h);
    // Kept as a float because heights can be odd: 25 gives two halves of 12.5.
    float half = h / 2.0f;
    R up(0, 0, (float)w, half), down(0, half, (float)w, half);
    // Trimming half a pixel at top and bottom leaves a one pixel gap between the buttons. At
    // height 25 they span 0.5 to 12 and 13 to 24.5. A value of pressed other than 1 or 2 leaves
    // both raised.
    bevel(c.g, up.reduced(0, 0.5f), pressed == 1 ? Colour(40, 70, 84) : Colour(82, 85, 92), pressed != 1, 2.0f);
    bevel(c.g, down.reduced(0, 0.5f), pressed == 2 ? Colour(40, 70, 84) : Colour(82, 85, 92), pressed != 2, 2.0f);
    arrow(c.g, up.reduced(2.0f, 1.0f), true, pressed == 1 ? pal::focus : pal::text);
    arrow(c.g, down.reduced(2.0f, 1.0f), false, pressed == 2 ? pal::focus : pal::text);
    out.image(name, c.image);
}

void checkBox(SkinWriter& out, const juce::String& name, int size, bool ticked, bool pressed)
{
    Canvas c(size, size);
    // The half pixel inset puts the one pixel outline on whole pixels, so it stays sharp and is
    // not cut off at the image edge.
    R box(0.5f, 0.5f, size - 1.0f, size - 1.0f);
    well(c.g, box, 2.0f, pressed ? Colour(44, 60, 66) : fieldBase);
    c.g.setColour(pal::edgeLight.withAlpha(0.6f));
    c.g.drawRoundedRectangle(box, 2.0f, 1.0f);
    if (ticked)
    {
        juce::Path tick;
        float s = (float)size;
        // The tick is given in fractions of the size so that one shape serves the 13 and 16 pixel
        // boxes. At 13 it runs through about (2.9, 6.8), (5.5, 9.6) and (10.4, 3.4). Only the pen
        // width is stepped, 2.0 up to size 14 and 2.4 above.
        tick.startNewSubPath(s * 0.22f, s * 0.52f);
        tick.lineTo(s * 0.42f, s * 0.74f);
        tick.lineTo(s * 0.80f, s * 0.26f);
        c.g.setColour(pal::focus.brighter(0.2f));
        c.g.strokePath(tick, juce::PathStrokeType(s > 14 ? 2.4f : 2.0f, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
    out.image(name, c.image);
}

void radio(SkinWriter& out, const juce::String& name, int size, bool on, bool pressed)
{
    Canvas c(size, size);
    R ring(0.5f, 0.5f, size - 1.0f, size - 1.0f);
    // Dark at the top and lighter at the bottom, which makes the disc look sunken.
    c.g.setGradientFill(juce::ColourGradient(Colour(12, 12, 14), 0, 0, Colour(44, 46, 50), 0, (float)size, false));
    c.g.fillEllipse(ring);
    c.g.setColour(pressed ? pal::focus : pal::edgeLight.withAlpha(0.7f));
    // Moved in by half the pen width, so the outline ends exactly at the edge of the disc.
    c.g.drawEllipse(ring.reduced(0.5f), 1.0f);
    if (on)
    {
        // At size 16 the inset is 4.32 on each side, which leaves a dot about 6.4 pixels across.
        auto dot = ring.reduced(size * 0.27f);
        c.g.setGradientFill(juce::ColourGradient(pal::focus.brighter(0.6f), dot.getCentreX(), dot.getY(),
                                                 pal::focus.darker(0.3f), dot.getCentreX(), dot.getBottom(), false));
        c.g.fillEllipse(dot);
    }
    out.image(name, c.image);
}

void plusMinus(SkinWriter& out, const juce::String& name, bool plus, bool lit)
{
    Canvas c(18, 20);
    // The lit form is also drawn sunken, since lit is passed on inverted as the raised flag.
    bevel(c.g, R(0, 0, 18, 20), lit ? Colour(40, 84, 100) : Colour(82, 85, 92), !lit, plus ? 3.0f : 3.0f);
    c.g.setColour(lit ? pal::focus.brighter(0.3f) : pal::text);
    // Both strokes are centred on (9, 10), the middle of the 18 by 20 image, so the plus is the
    // minus with an upright added.
    c.g.fillRect(5.0f, 9.0f, 8.0f, 2.0f);
    if (plus)
        c.g.fillRect(8.0f, 6.0f, 2.0f, 8.0f);
    out.image(name, c.image);
}
} // namespace

void drawWidgets(SkinWriter& out)
{
    // The sizes given here are the final pixel sizes of the images. Names must stay unique, as a
    // repeated one replaces the earlier picture.
    dropDown(out, "widget\\DropDown.png", 129, 27);
    dropDown(out, "widget\\DropDown96.png", 96, 26);
    dropDown(out, "widget\\DropDown96_disabled.png", 96, 26, pal::edgeLight, true);
    dropDown(out, "widget\\DropDownExtraLong.png", 190, 18);
    dropDown(out, "widget\\DropDownExtraSmall.png", 72, 19);
    dropDown(out, "widget\\DropDownLong.png", 122, 18);
    dropDown(out, "widget\\DropDownLongInverted.png", 122, 18, Colour(200, 60, 50));
    dropDown(out, "widget\\DropDownSmall.png", 100, 18);
    dropDown(out, "Configuration\\DropDownMedium.png", 150, 22);

    textField(out, "widget\\SpinnerTextFieldExtraSmall.png", 56, 18);
    textField(out, "widget\\SpinnerMediumTextField.png", 100, 19);
    textField(out, "widget\\SpinnerTextField65.png", 65, 25);
    textField(out, "widget\\SpinnerTextFieldLarge.png", 90, 25);
    textField(out, "widget\\SpinnerTextFieldMediumNarrow.png", 66, 25);
    textField(out, "widget\\SpinnerTextFieldShort.png", 60, 18);
    textField(out, "widget\\TextFieldLarge.png", 100, 25);
    textField(out, "widget\\TextFieldMediumDisabled.png", 100, 25, true);
    textField(out, "widget\\TextFieldShort.png", 33, 15);
    textField(out, "widget\\TextFieldShortFat.png", 42, 20);
    textField(out, "Configuration\\SpinnerTextFieldLong.png", 131, 19);

    spinnerButtons(out, "widget\\SpinnerSmall.png", 14, 18, 0);
    spinnerButtons(out, "widget\\SpinnerSmallUp.png", 14, 18, 1);
    spinnerButtons(out, "widget\\SpinnerSmallDown.png", 14, 18, 2);
    spinnerButtons(out, "widget\\SpinnerLarge.png", 16, 25, 0);
    spinnerButtons(out, "widget\\SpinnerLargeUp.png", 16, 25, 1);
    spinnerButtons(out, "widget\\SpinnerLargeDown.png", 16, 25, 2);

    checkBox(out, "widget\\CheckboxUnchecked.png", 13, false, false);
    checkBox(out, "widget\\CheckboxChecked.png", 13, true, false);
    {
        // Same 13 pixel size as the two check boxes above. The fill is translucent, so about a
        // fifth of what lies beneath it shows through, while the diagonal stroke is opaque and
        // drawn on top.
        Canvas c(13, 13);
        c.g.setColour(pal::window.withAlpha(0.78f));
        c.g.fillRoundedRectangle(0, 0, 13, 13, 2.0f);
        c.g.setColour(pal::dim);
        c.g.drawLine(2, 11, 11, 2, 1.2f);
        out.image("widget\\checkboxDisabledOverlay.png", c.image);
    }
    radio(out, "widget\\RadioUnchecked2.png", 16, false, false);
    radio(out, "widget\\RadioChecked2.png", 16, true, false);

    // "widgets" is a different folder from the "widget" used above, and its images are all 16
    // pixels in size.
    checkBox(out, "widgets\\checkBoxDim.png", 16, false, false);
    checkBox(out, "widgets\\checkBoxLit.png", 16, true, false);
    checkBox(out, "widgets\\checkBoxPressed.png", 16, false, true);
    radio(out, "widgets\\radioDim.png", 16, false, false);
    radio(out, "widgets\\radioLit.png", 16, true, false);
    radio(out, "widgets\\radioPressed.png", 16, false, true);

    // "Widgets" differs from "widgets" only in case, so the writer files these under the spelling
    // it met first. The left box carries the minus and the right one the plus.
    plusMinus(out, "Widgets\\plusMinusBox\\plusMinusBoxLeft.png", false, false);
    plusMinus(out, "Widgets\\plusMinusBox\\plusMinusBoxLeftLit.png", false, true);
    plusMinus(out, "Widgets\\plusMinusBox\\plusMinusBoxRight.png", true, false);
    plusMinus(out, "Widgets\\plusMinusBox\\plusMinusBoxRightLit.png", true, true);
}
} // namespace skin
