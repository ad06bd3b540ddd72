// Lamps and LED segments, fader tracks and knobs, loudspeaker knobs of the delay
// windows, colour blocks and the small pieces of the system overview blocks.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// The lamp fills the picture to its edges; the area outside a round one stays transparent.
juce::Image ledImage(int w, int h, Colour c, bool lit, bool round = false)
{
    Canvas canvas(w, h);
    lamp(canvas.g, canvas.area(), c, lit, round);
    return canvas.image;
}

// A vertical fader slot with a dB scale on both sides.
juce::Image track(int w, int h, int ticks)
{
    // The ticks are spread evenly from y = 6 to h - 6, so ticks must be above zero. An even number
    // puts the middle tick at h / 2, under the 0 dB mark: with h = 200 and 12 ticks, tick 6 lands
    // at 6 + 6 * 188 / 12 = 100. All callers here pass even numbers.
    Canvas c(w, h);
    float cx = w / 2.0f;
    for (int i = 0; i <= ticks; ++i)
    {
        float y = 6.0f + i * (h - 12.0f) / ticks;
        // Every second tick is long and bright, but a scale of four steps or fewer makes them all
        // so.
        bool major = i % 2 == 0 || ticks <= 4;
        c.g.setColour(pal::label.withAlpha(major ? 0.6f : 0.3f));
        // Short ticks lose 2 units on the side towards the slot, so the outer ends stay aligned at
        // 1 and w - 1. For w = 19 a long left tick spans 1 to 6.5 and a short one 1 to 4.5, while
        // the slot begins at 7.
        c.g.fillRect(1.0f, y, cx - 4.0f - (major ? 0 : 2), 1.0f);
        c.g.fillRect(cx + 3.0f + (major ? 0 : 2), y, cx - 4.0f - (major ? 0 : 2), 1.0f);
    }
    well(c.g, R(cx - 2.5f, 3.0f, 5.0f, h - 6.0f), 2.5f, Colour(8, 8, 9));
    // The 0 dB mark in the middle stands out.
    c.g.setColour(pal::focus.withAlpha(0.7f));
    // Drawn after the scale, so the accent covers the outer end of the middle tick on both sides.
    c.g.fillRect(1.0f, h / 2.0f, 4.0f, 1.0f);
    c.g.fillRect(w - 5.0f, h / 2.0f, 4.0f, 1.0f);
    return c.image;
}

// A fader cap: ribbed grip with a centre line; the focus form carries a cyan rim.
juce::Image cap(int w, int h, bool focus, bool disabled = false)
{
    Canvas c(w, h);
    R body(1, 0.5f, w - 2.0f, h - 1.0f);
    auto base = disabled ? Colour(70, 70, 72) : Colour(150, 153, 160);
    c.g.setGradientFill(juce::ColourGradient(base.brighter(0.3f), 0, 0, base.darker(0.6f), 0, (float)h, false));
    c.g.fillRoundedRectangle(body, 2.0f);
    c.g.setColour(juce::Colours::black.withAlpha(0.35f));
    // The ribs are one unit thick with one unit between them, and stop before the lower rim. A cap
    // 11 high gets four, at 2.5, 4.5, 6.5 and 8.5.
    for (float y = 2.5f; y < h - 2; y += 2.0f)
        c.g.fillRect(body.getX() + 2, y, body.getWidth() - 4, 1.0f);
    c.g.setColour(disabled ? pal::dim : juce::Colours::white);
    // The centre line comes after the ribs because it crosses them; it marks the cap's middle, the
    // point to read against the scale.
    c.g.fillRect(body.getX() + 1, h / 2.0f - 0.5f, body.getWidth() - 2, 1.5f);
    c.g.setColour(focus ? pal::focus : pal::edgeDark);
    c.g.drawRoundedRectangle(body.reduced(0.5f), 2.0f, focus ? 1.6f : 1.0f);
    return c.image;
}

// The cap takes the track's width, so the two line up without an offset. trackName carries its
// extension, but knobName must not, since both the plain and the _focus name are built from it.
void faderSet(SkinWriter& out, const juce::String& folder, const juce::String& trackName, int tw, int th, int ticks,
              const juce::String& knobName, int kh)
{
    out.image(folder + trackName, track(tw, th, ticks));
    out.image(folder + knobName + ".png", cap(tw, kh, false));
    out.image(folder + knobName + "_focus.png", cap(tw, kh, true));
}

// A front view with its pointer under the middle, unlike the side view in the delay windows. Both
// files can have their own speaker and track because each keeps them in an unnamed namespace.
void speaker(Graphics& g, R r, Colour c)
{
    // The bottom 5 units are kept free for the pointer. In an 18 x 28 picture the box spans 2 to
    // 16 across and 1 to 22 down, and the pointer runs from 23 to 28.
    R box = r.reduced(2.0f, 1.0f).withTrimmedBottom(5.0f);
    g.setGradientFill(
        juce::ColourGradient(Colour(58, 59, 63), 0, box.getY(), Colour(26, 27, 29), 0, box.getBottom(), false));
    g.fillRoundedRectangle(box, 3.0f);
    g.setColour(c);
    g.drawRoundedRectangle(box.reduced(0.5f), 3.0f, 1.4f);
    // The woofer is limited by the width in narrow pictures and by the height in wide ones. At 18
    // x 28 that is min(14 - 6, 21 * 0.55) = 8, and the tweeter gets 2.56.
    float d = juce::jmin(box.getWidth() - 6.0f, box.getHeight() * 0.55f);
    R woofer(box.getCentreX() - d / 2, box.getBottom() - d - 3, d, d);
    // The gradient's radius reaches to the corner of the woofer's square, so the circle's edge
    // stops about 71% of the way to the dark colour.
    g.setGradientFill(juce::ColourGradient(Colour(90, 92, 98), woofer.getCentreX(), woofer.getCentreY(),
                                           Colour(16, 16, 18), woofer.getX(), woofer.getY(), true));
    g.fillEllipse(woofer);
    g.setColour(c.withAlpha(0.8f));
    g.drawEllipse(woofer, 1.0f);
    g.fillEllipse(woofer.withSizeKeepingCentre(d * 0.3f, d * 0.3f));
    float t = d * 0.32f;
    R tweeter(box.getCentreX() - t / 2, box.getY() + 3, t, t);
    g.setColour(Colour(20, 20, 22));
    g.fillEllipse(tweeter);
    g.setColour(c.withAlpha(0.8f));
    g.drawEllipse(tweeter, 1.0f);
    // Pointer under the cabinet: the position the knob stands for.
    juce::Path p;
    p.addTriangle(r.getCentreX() - 4, r.getBottom() - 5, r.getCentreX() + 4, r.getBottom() - 5, r.getCentreX(),
                  r.getBottom());
    g.setColour(c);
    g.fillPath(p);
}

juce::Image speakerImage(int w, int h, Colour c)
{
    Canvas canvas(w, h);
    speaker(canvas.g, canvas.area(), c);
    return canvas.image;
}

juce::Image colourBlock(Colour c, int size)
{
    Canvas canvas(size, size);
    // The half-unit inset puts the one-unit outline wholly inside the picture; on the bare edge
    // half of it would be cut off.
    R r(0.5f, 0.5f, size - 1.0f, size - 1.0f);
    canvas.g.setGradientFill(juce::ColourGradient(c.brighter(0.35f), 0, 0, c.darker(0.35f), 0, (float)size, false));
    canvas.g.fillRoundedRectangle(r, 2.5f);
    canvas.g.setColour(juce::Colours::black.withAlpha(0.7f));
    canvas.g.drawRoundedRectangle(r, 2.5f, 1.0f);
    canvas.g.setColour(juce::Colours::white.withAlpha(0.35f));
    canvas.g.fillRect(2.0f, 1.5f, size - 4.0f, 1.0f);
    return canvas.image;
}

// The positions are fixed for 60 x 36, so another size means changing all of them. An input that
// is off keeps its badge, faded to 20%, but gets no line to the arrow.
juce::Image routeImage(bool a, bool b)
{
    Canvas c(60, 36);
    well(c.g, R(0, 0, 60, 36), 3.0f, Colour(26, 27, 29));
    auto draw = [&](float y, Colour col, bool on, const char* name) {
        c.g.setColour(on ? col : col.withAlpha(0.2f));
        c.g.fillRoundedRectangle(4, y - 6, 14, 12, 2.0f);
        text(c.g, name, R(4, y - 6, 14, 12), on ? juce::Colours::black : pal::dim, sans(9.0f, true),
             juce::Justification::centred, false);
        if (on)
        {
            juce::Path p;
            p.startNewSubPath(18, y);
            p.cubicTo(30, y, 34, 18, 46, 18);
            c.g.strokePath(p, juce::PathStrokeType(1.8f));
        }
    };
    // The rows lie 8 units above and below y = 18, the height of the arrow, so both curves meet at
    // its base.
    draw(10, pal::inputA, a, "A");
    draw(26, pal::inputB, b, "B");
    juce::Path arrowHead;
    arrowHead.addTriangle(46, 13, 46, 23, 55, 18);
    c.g.setColour(pal::text);
    c.g.fillPath(arrowHead);
    return c.image;
}

} // namespace

// Names and sizes form the contract with whatever loads the skin. The order of the calls does not
// matter, since each picture is drawn on a canvas of its own.
void drawMeters(SkinWriter& out)
{
    out.image("eq\\eqLedYellow.png", ledImage(11, 9, pal::ledYellow, true));
    out.image("eq\\eqLedDim.png", ledImage(11, 9, pal::ledYellow, false));
    faderSet(out, "eq\\", "eqFaderBg.png", 19, 200, 12, "eqfaderSlider", 11);

    faderSet(out, "xover\\", "FaderTrack.png", 34, 158, 10, "faderSlider", 16);
    faderSet(out, "output\\", "outFaderTrackBig.png", 40, 190, 12, "faderSlider", 18);
    faderSet(out, "freqResp\\", "FaderTrack.png", 22, 62, 4, "faderSlider", 10);
    // The lambda runs at once and keeps its canvas local. The returned image shares the
    // reference-counted pixels, so they outlive the canvas.
    out.image("output\\outButtonMute.png", [] {
        Canvas c(52, 20);
        bevel(c.g, R(0.5f, 0.5f, 51, 19), Colour(70, 72, 77), true, 3.0f);
        text(c.g, "MUTE", R(0, 0, 52, 20), pal::label, sans(10.0f, true));
        return c.image;
    }());
    out.image("output\\outButtonMuteLit.png", [] {
        Canvas c(52, 20);
        // The lit button is drawn pressed, with raised set to false, so it differs in shape as
        // well as in colour.
        bevel(c.g, R(0.5f, 0.5f, 51, 19), Colour(120, 28, 22), false, 3.0f);
        c.g.setColour(pal::ledRed);
        c.g.drawRoundedRectangle(R(1.5f, 1.5f, 49, 17), 2.5f, 1.2f);
        text(c.g, "MUTE", R(0, 0, 52, 20), Colour(255, 190, 180), sans(10.0f, true));
        return c.image;
    }());

    // One neutral dim lamp serves the green, yellow and red lit ones; the meter lamp below has a
    // dim form in its own green.
    out.image("block\\blockLedDim.png", ledImage(12, 12, Colour(160, 170, 160), false));
    out.image("block\\blockLedGreen.png", ledImage(12, 12, pal::ledGreen, true));
    out.image("block\\blockLedYellow.png", ledImage(12, 12, pal::ledYellow, true));
    out.image("block\\blockLedRed.png", ledImage(12, 12, pal::ledRed, true));
    out.image("block\\blockMeterLedGreen.png", ledImage(8, 8, pal::ledGreen, true, true));
    out.image("block\\blockMeterLedDim.png", ledImage(8, 8, pal::ledGreen, false, true));
    out.image("block\\blockBlockRouteA.png", routeImage(true, false));
    out.image("block\\blockBlockRouteB.png", routeImage(false, true));
    out.image("block\\blockBlockRouteAB.png", routeImage(true, true));
    {
        Canvas c(72, 48);
        bevel(c.g, R(0.5f, 0.5f, 71, 47), Colour(58, 60, 64), true, 4.0f);
        well(c.g, R(5, 5, 62, 38), 2.0f, Colour(24, 25, 27));
        out.image("block\\panelbuttonbg.png", c.image);
    }

    // The file names come from the colour table, so renaming an entry there renames these pictures
    // and the output speakers of the delay windows.
    for (int i = 0; i < kOutputColours; ++i)
    {
        const auto& oc = outputColour(i);
        juce::String name(oc.name);
        out.image("colorblocks\\" + name + ".png", colourBlock(oc.colour, 16));
        // Narrow: the overview's delay block shows the whole delay ("-200.00 ms") beside it.
        out.image("block\\blockDelaySpeaker" + name + ".png", speakerImage(18, 28, oc.colour));
    }
}
} // namespace skin
