/*
 * Provides the scaled canvases and the shared painting steps from which the skin's pictures are
 * built. One file-wide density is read when a canvas is constructed, to size its pixels and set
 * its transform, so it has to be set before the canvases it should affect; existing ones keep
 * their scale. The painting functions take coordinates in units and rely on that transform. They
 * leave their last colour, gradient or font set in the context, so a caller must choose its own
 * again before it draws on.
 */
#include "Paint.h"

namespace skin {
// Out-of-range indices are clamped, so -1 gives red and 9 gives purple. The table is static, which
// keeps the returned reference valid for the whole run.
const OutputColour& outputColour(int index)
{
    static const OutputColour colours[kOutputColours] = {
        {"red", Colour(226, 62, 56)},      {"yellow", Colour(236, 206, 52)}, {"blue", Colour(62, 122, 236)},
        {"magenta", Colour(222, 64, 202)}, {"green", Colour(72, 202, 92)},   {"purple", Colour(142, 84, 222)}};
    return colours[juce::jlimit(0, kOutputColours - 1, index)];
}

namespace {
// Plain shared state without a lock, so the density must not change while another thread creates
// canvases.
int gDensity = 1;
}

int density() { return gDensity; }

// Clamping keeps the density usable as a factor: 0 becomes 1 and 8 becomes 4.
void setDensity(int pixelsPerUnit) { gDensity = juce::jlimit(1, 4, pixelsPerUnit); }

// Sizes below 1 are raised to 1 so the image is never empty. At density 2, 46 x 54 units become 92
// x 108 pixels, while width and height stay in units. The context is bound to the image, so image
// must stay declared before g, as members are built in declaration order.
Canvas::Canvas(int w, int h, bool alpha)
    : image(alpha ? juce::Image::ARGB : juce::Image::RGB, juce::jmax(1, w) * gDensity, juce::jmax(1, h) * gDensity,
            true),
      g(image), width(juce::jmax(1, w)), height(juce::jmax(1, h))
{
    g.addTransform(juce::AffineTransform::scale(float(gDensity)));
}

static juce::Font face(const char* name, float pixels, bool bold)
{
    juce::Font f(name, pixels, bold ? juce::Font::bold : juce::Font::plain);
    return f;
}

juce::Font sans(float pixels, bool bold) { return face("Liberation Sans", pixels, bold); }
juce::Font condensed(float pixels, bool bold) { return face("DejaVu Sans Condensed", pixels, bold); }
juce::Font mono(float pixels, bool bold) { return face("DejaVu Sans Mono", pixels, bold); }

Colour scaled(Colour c, float f)
{
    // Rounds and clamps each channel, so a factor above 1 saturates: 200 * 1.5 gives 255. Alpha is
    // not scaled.
    auto ch = [f](juce::uint8 v) { return (juce::uint8)juce::jlimit(0, 255, juce::roundToInt(v * f)); };
    return Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

void bevel(Graphics& g, R r, Colour base, bool raised, float radius)
{
    // Light is taken to come from above, so a raised face is brighter at the top and a pressed one
    // darker.
    auto top = raised ? base.brighter(0.25f) : base.darker(0.35f);
    auto bottom = raised ? base.darker(0.3f) : base.brighter(0.05f);
    g.setGradientFill(juce::ColourGradient(top, r.getX(), r.getY(), bottom, r.getX(), r.getBottom(), false));
    g.fillRoundedRectangle(r, radius);
    g.setColour(pal::edgeDark);
    g.drawRoundedRectangle(r.reduced(0.5f), radius, 1.0f);
    // The outline covers the first unit inside the edge; an inset of 1.5 centres the inner lines
    // on the second, so they do not overlap.
    auto inner = r.reduced(1.5f);
    g.setColour((raised ? juce::Colours::white : juce::Colours::black).withAlpha(raised ? 0.22f : 0.35f));
    g.drawLine(inner.getX() + radius * 0.5f, inner.getY(), inner.getRight() - radius * 0.5f, inner.getY(), 1.0f);
    if (raised)
    {
        g.setColour(juce::Colours::black.withAlpha(0.25f));
        g.drawLine(inner.getX() + radius * 0.5f, inner.getBottom(), inner.getRight() - radius * 0.5f, inner.getBottom(),
                   1.0f);
    }
}

void well(Graphics& g, R r, float radius, Colour base)
{
    g.setGradientFill(juce::ColourGradient(base.darker(0.3f), r.getX(), r.getY(), base.brighter(0.08f), r.getX(),
                                           r.getBottom(), false));
    g.fillRoundedRectangle(r, radius);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.drawRoundedRectangle(r.reduced(0.5f), radius, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.drawLine(r.getX() + 1.5f, r.getY() + 1.5f, r.getRight() - 1.5f, r.getY() + 1.5f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    // This light lip lies just below r, so it is cut off when r reaches the bottom of the picture.
    g.drawLine(r.getX() + radius, r.getBottom() + 0.5f, r.getRight() - radius, r.getBottom() + 0.5f, 1.0f);
}

void groupFrame(Graphics& g, R r, const juce::String& caption)
{
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.drawRoundedRectangle(r.translated(0.0f, 1.0f), 4.0f, 1.0f);
    g.setColour(pal::edgeLight.withAlpha(0.55f));
    g.drawRoundedRectangle(r, 4.0f, 1.0f);
    if (caption.isNotEmpty())
    {
        auto f = sans(11.0f, true);
        float w = f.getStringWidthFloat(caption) + 10.0f;
        // The caption box straddles the top line and hides it with pal::window, so the cut blends
        // in only on that background. It reaches 7 units above r, which the caller must leave
        // free.
        R cap(r.getX() + 10.0f, r.getY() - 7.0f, w, 14.0f);
        g.setColour(pal::window);
        g.fillRect(cap);
        text(g, caption, cap, pal::label, f);
    }
}

void lamp(Graphics& g, R r, Colour c, bool lit, bool round)
{
    // Half the shorter side turns a square into a circle: 8 x 8 gets radius 4, and the glass
    // inside is 6 x 6 with radius 3.
    float radius = round ? juce::jmin(r.getWidth(), r.getHeight()) * 0.5f : 1.5f;
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.fillRoundedRectangle(r, radius);
    auto glass = r.reduced(1.0f);
    float gr = juce::jmax(0.5f, radius - 1.0f);
    if (lit)
    {
        g.setGradientFill(juce::ColourGradient(c.brighter(0.7f), glass.getCentreX(), glass.getCentreY(), c.darker(0.1f),
                                               glass.getX(), glass.getY(), true));
        g.fillRoundedRectangle(glass, gr);
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.4f).reduced(1.0f, 0.5f), gr);
    }
    else
    {
        // An unlit lamp keeps its hue at 32% fading to 16%, so ledYellow 250, 206, 40 starts as
        // 80, 66, 13.
        g.setGradientFill(juce::ColourGradient(scaled(c, 0.32f), glass.getX(), glass.getY(), scaled(c, 0.16f),
                                               glass.getX(), glass.getBottom(), false));
        g.fillRoundedRectangle(glass, gr);
        g.setColour(juce::Colours::white.withAlpha(0.08f));
        g.fillRoundedRectangle(glass.withHeight(glass.getHeight() * 0.4f).reduced(1.0f, 0.5f), gr);
    }
}

// The text stays on one line and may be squeezed to 80% of its width before it is shortened. The
// rectangle is rounded to whole units, so fractional positions do not carry through.
void text(Graphics& g, const juce::String& s, R r, Colour c, const juce::Font& f, juce::Justification j, bool shadow)
{
    g.setFont(f);
    if (shadow)
    {
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.drawFittedText(s, r.translated(0.0f, 1.0f).toNearestInt(), j, 1, 0.8f);
    }
    g.setColour(c);
    g.drawFittedText(s, r.toNearestInt(), j, 1, 0.8f);
}

void brushed(Graphics& g, R r, Colour base, int seed)
{
    g.setColour(base);
    g.fillRect(r);
    juce::Random rnd(seed);
    for (float y = r.getY(); y < r.getBottom(); y += 1.0f)
    {
        // Each line takes two values from the generator, so adding or reordering a draw changes
        // the whole pattern for a given seed. Lines step by unit, not by pixel, which gives the
        // same stripes at every density.
        float a = rnd.nextFloat() * 0.06f;
        g.setColour((rnd.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha(a));
        g.fillRect(r.getX(), y, r.getWidth(), 1.0f);
    }
}

void screw(Graphics& g, juce::Point<float> c, float radius)
{
    R r(c.x - radius, c.y - radius, radius * 2, radius * 2);
    g.setGradientFill(juce::ColourGradient(Colour(170, 172, 176), r.getX(), r.getY(), Colour(70, 72, 76), r.getRight(),
                                           r.getBottom(), false));
    g.fillEllipse(r);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(r, 1.0f);
    // The ends of the cross lie about 0.85 of the radius from the centre, so the slot stays within
    // the head.
    g.drawLine(c.x - radius * 0.6f, c.y - radius * 0.6f, c.x + radius * 0.6f, c.y + radius * 0.6f, 1.4f);
    g.drawLine(c.x - radius * 0.6f, c.y + radius * 0.6f, c.x + radius * 0.6f, c.y - radius * 0.6f, 1.4f);
}

void arrow(Graphics& g, R r, bool up, Colour c)
{
    juce::Path p;
    // The triangle takes half of the usable width and is 0.6 as high as wide, so it fits either
    // way up. A 20 x 10 box gives min(20, 16) * 0.5 = 8 by 4.8.
    float w = juce::jmin(r.getWidth(), r.getHeight() * 1.6f) * 0.5f, h = w * 0.6f;
    float cx = r.getCentreX(), cy = r.getCentreY();
    if (up)
        p.addTriangle(cx - w / 2, cy + h / 2, cx + w / 2, cy + h / 2, cx, cy - h / 2);
    else
        p.addTriangle(cx - w / 2, cy - h / 2, cx + w / 2, cy - h / 2, cx, cy + h / 2);
    g.setColour(c);
    g.fillPath(p);
}
} // namespace skin
