// Drawing vocabulary shared by every image family of the skin: one palette and a
// handful of primitives (bevels, wells, lamps, labels) so all pieces match.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skin {
using juce::Colour;
using juce::Graphics;
using R = juce::Rectangle<float>;

namespace pal {
inline const Colour window{64, 64, 65};
inline const Colour panel{50, 51, 54};
inline const Colour panelHi{78, 80, 85};
inline const Colour well{22, 23, 25};
inline const Colour edgeLight{110, 112, 118};
inline const Colour edgeDark{14, 14, 16};
inline const Colour text{228, 228, 230};
inline const Colour label{179, 179, 179};
inline const Colour dim{118, 120, 124};
inline const Colour inputA{242, 142, 38};
inline const Colour inputB{38, 196, 228};
inline const Colour ledGreen{70, 232, 90};
inline const Colour ledYellow{250, 206, 40};
inline const Colour ledRed{250, 52, 40};
inline const Colour focus{0, 204, 240};
inline const Colour display{45, 112, 165};
} // namespace pal

// The six output colours in the order of the colour index 0..5.
struct OutputColour
{
    const char* name;
    Colour colour;
};
const OutputColour& outputColour(int index);
inline constexpr int kOutputColours = 6;

// How many pixels each unit of a picture has: 1 for the skin's own pictures, 2 for their
// "@2x" forms, which a zoomed interface draws. Every picture is drawn in units.
int density();
void setDensity(int pixelsPerUnit);

// A transparent ARGB image of w x h units (times the density in pixels) with a Graphics
// context bound to it that draws in units.
struct Canvas
{
    Canvas(int w, int h, bool alpha = true);
    juce::Image image;
    Graphics g;
    R area() const { return R(0.0f, 0.0f, float(width), float(height)); }
    int width, height;
};

juce::Font sans(float pixels, bool bold = false);
juce::Font condensed(float pixels, bool bold = false);
juce::Font mono(float pixels, bool bold = false);

// A raised (or pressed) face with a soft vertical gradient and a one-pixel bevel.
void bevel(Graphics& g, R r, Colour base, bool raised = true, float radius = 3.0f);
// A sunken dark area with an inner shadow, for graphs, meters and text fields.
void well(Graphics& g, R r, float radius = 2.0f, Colour base = pal::well);
// A frame line around a group of controls with an optional caption cut into it.
void groupFrame(Graphics& g, R r, const juce::String& caption = {});
// A lamp: lit ones glow, dim ones show the tinted glass.
void lamp(Graphics& g, R r, Colour c, bool lit, bool round = false);
// Text with a one-pixel dark drop shadow, for legibility on textured faces.
void text(Graphics& g, const juce::String& s, R r, Colour c, const juce::Font& f,
          juce::Justification j = juce::Justification::centred, bool shadow = true);
// Fine horizontal brushing over a rectangle, seeded so every run draws the same.
void brushed(Graphics& g, R r, Colour base, int seed);
void screw(Graphics& g, juce::Point<float> centre, float radius);
// Draws an up or down pointing triangle centred in r.
void arrow(Graphics& g, R r, bool up, Colour c);
Colour scaled(Colour c, float factor);
} // namespace skin
