// The delay windows' pictures: their backgrounds, the loudspeakers that slide along the delay
// tracks, the tracks, and the pictures that join linked outputs. A speaker is seen from the
// side facing right; its front (where the sound leaves) stands 13 pixels right of the
// picture's centre, and the ruler's zero line is drawn there.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// The centre is 23, so with kFrontOffset the front face falls at x = 36 of 46. Every knob in the
// delay windows uses this width, so the front face keeps one offset in all of them.
constexpr int kSpeakerWidth = 46;
constexpr float kFrontOffset = 13.0f; // front face right of the picture's centre
// The pitch leaves a gap of 4 units between panels 52 high. linkedPanels relies on the same pitch
// and height, so changing either one here moves the background rows and the link frames together.
constexpr int kOutputRowPitch = 56;
constexpr int kOutputFirstRow = 84;
constexpr int kOutputRowHeight = 52;
constexpr int kPanelWidth = 136;

// Paints the whole canvas opaque, so it has to come before any other drawing. The gradient runs
// only a few shades to either side of pal::window.
void base(Canvas& c)
{
    auto r = c.area();
    c.g.setGradientFill(juce::ColourGradient(Colour(70, 70, 72), 0, 0, Colour(58, 58, 60), 0, r.getHeight(), false));
    c.g.fillAll();
}

// The shadow goes down first, shifted right and down, so that only its lower right edge shows past
// the face. The highlight along the top stops one radius short at both ends to stay clear of the
// rounded corners.
void plate(Graphics& g, R r, float radius = 4.0f)
{
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(r.translated(1.0f, 2.0f), radius);
    g.setGradientFill(
        juce::ColourGradient(Colour(66, 67, 70), 0, r.getY(), Colour(48, 49, 52), 0, r.getBottom(), false));
    g.fillRoundedRectangle(r, radius);
    g.setColour(juce::Colours::white.withAlpha(0.14f));
    g.drawLine(r.getX() + radius, r.getY() + 0.5f, r.getRight() - radius, r.getY() + 0.5f, 1.0f);
    g.setColour(pal::edgeDark.withAlpha(0.9f));
    g.drawRoundedRectangle(r, radius, 1.0f);
}

void caption(Graphics& g, const juce::String& s, R r, juce::Justification j = juce::Justification::centredLeft,
             float px = 10.5f, Colour c = pal::label)
{
    text(g, s, r, c, sans(px, true), j);
}

// Flattens a background to RGB, while the knobs, tracks and link frames go to the writer with
// their alpha. Both images are measured in pixels and this context has no scale, so the copy is
// one to one at any density: 800 x 430 units at density 2 are copied as 1600 x 860.
void save(SkinWriter& out, const juce::String& name, Canvas& c)
{
    // The last argument leaves the pixels uncleared, so the fill below must cover them all before
    // the canvas is blended on top. The inner braces end the drawing context before the image is
    // handed on.
    juce::Image opaque(juce::Image::RGB, c.image.getWidth(), c.image.getHeight(), false);
    {
        Graphics g(opaque);
        g.fillAll(pal::window);
        g.drawImageAt(c.image, 0, 0);
    }
    out.image(name, opaque);
}

// A loudspeaker cabinet from the side, its driver on the right face, with a pointer under the
// front face.
juce::Image speaker(int w, int h, Colour c)
{
    Canvas canvas(w, h);
    auto& g = canvas.g;
    const float front = w / 2.0f + kFrontOffset;
    // The cabinet spans x = 10 to 34 in a 46 wide picture and ends 10 units above the bottom,
    // which leaves room for the stem and the pointer.
    R cabinet(front - 26.0f, 6.0f, 24.0f, h - 16.0f);
    g.setGradientFill(
        juce::ColourGradient(Colour(70, 72, 78), cabinet.getX(), 0, Colour(28, 29, 32), cabinet.getRight(), 0, false));
    g.fillRoundedRectangle(cabinet, 3.0f);
    g.setColour(c);
    g.drawRoundedRectangle(cabinet.reduced(0.5f), 3.0f, 1.4f);
    // The driver: a cone opening to the right, in front of the cabinet.
    const float cy = cabinet.getCentreY() + 3.0f;
    juce::Path cone;
    cone.startNewSubPath(front - 2.0f, cy - 5.0f);
    cone.lineTo(front + 6.0f, cy - 11.0f);
    cone.lineTo(front + 6.0f, cy + 11.0f);
    cone.lineTo(front - 2.0f, cy + 5.0f);
    cone.closeSubPath();
    g.setColour(Colour(30, 31, 34));
    g.fillPath(cone);
    g.setColour(c.withAlpha(0.9f));
    g.strokePath(cone, juce::PathStrokeType(1.2f));
    // The tweeter above it.
    g.fillEllipse(front - 4.0f, cabinet.getY() + 4.0f, 4.0f, 6.0f);
    // Sound waves.
    g.setColour(c.withAlpha(0.55f));
    for (float r : {5.0f, 9.0f})
    {
        juce::Path arc;
        arc.addCentredArc(front + 6.0f, cy, r, r + 4.0f, 0.0f, 0.6f, 2.55f, true);
        g.strokePath(arc, juce::PathStrokeType(1.1f));
    }
    juce::Path pointer;
    // The tip touches the bottom edge exactly at the front face, so the pointer marks the position
    // on the ruler and not the picture's centre.
    pointer.addTriangle(front - 4.0f, h - 6.0f, front + 4.0f, h - 6.0f, front, (float)h);
    g.setColour(c);
    g.fillPath(pointer);
    // A stem one unit wide bridges the 4 units between the cabinet's bottom at h - 10 and the
    // pointer's top at h - 6.
    g.fillRect(front - 0.5f, cabinet.getBottom(), 1.0f, h - 6.0f - cabinet.getBottom());
    return canvas.image;
}

juce::Image track(int w, int h)
{
    Canvas c(w, h);
    // The groove covers h - 10 to h - 4, so its top is level with the bottom of a cabinet drawn in
    // a picture of the same height. drawDelaySkin therefore gives a track and its speakers equal
    // heights, 54 for inputs and 52 for outputs.
    float y = h - 7.0f;
    well(c.g, R(2, y - 3, w - 4.0f, 6), 3.0f, Colour(8, 8, 9));
    c.g.setColour(pal::focus.withAlpha(0.18f));
    c.g.fillRect(4.0f, y - 1, w - 8.0f, 1.0f);
    return c.image;
}

// The knob that stands for n linked outputs: one speaker with a badge "xN".
juce::Image linkedKnobs(int count, int w, int h)
{
    Canvas c(w, h);
    juce::Image s = speaker(w, h, pal::focus);
    // The speaker picture is already density times larger in pixels. Fitting it to the area in
    // units cancels the canvas's own scale; drawn at its pixel size it would come out twice too
    // large at density 2.
    c.g.drawImage(s, c.area());
    R badge(1, 1, 17, 12);
    c.g.setColour(pal::focus);
    c.g.fillRoundedRectangle(badge, 3.0f);
    text(c.g, "x" + juce::String(count), badge, Colour(10, 20, 24), sans(9.0f, true), juce::Justification::centred,
         false);
    return c.image;
}

// A frame joining n rows of output panels, with a bracket on the left.
juce::Image linkedPanels(int count, int w, int pitch)
{
    // No gap is added after the last row, so the frame ends flush with the last panel: two rows
    // give 56 + 52 = 108, six give 332.
    const int h = (count - 1) * pitch + kOutputRowHeight;
    Canvas c(w, h);
    c.g.setColour(pal::focus.withAlpha(0.10f));
    // The faint fill keeps the alpha low enough for the panels underneath to show through.
    c.g.fillRoundedRectangle(c.area().reduced(0.5f), 5.0f);
    c.g.setColour(pal::focus.withAlpha(0.85f));
    c.g.drawRoundedRectangle(c.area().reduced(0.75f), 5.0f, 1.5f);
    c.g.fillRect(1.0f, 10.0f, 2.0f, h - 20.0f);
    return c.image;
}

// spinX moves only the TEMPERATURE caption, whose right edge ends 6 units before it: 556 for the
// inputs, 536 for the outputs.
void topStrip(Graphics& g, float spinX)
{
    plate(g, R(6, 6, 790, 42), 5.0f);
    caption(g, "UNITS", R(20, 14, 64, 27), juce::Justification::centredRight);
    caption(g, "TEMPERATURE", R(spinX - 100, 14, 94, 25), juce::Justification::centredRight);
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the \xb0 escape. The same holds for F below.
    caption(g,
            juce::String::fromUTF8("\xc2\xb0"
                                   "C"),
            R(711, 19, 24, 16));
    caption(g,
            juce::String::fromUTF8("\xc2\xb0"
                                   "F"),
            R(764, 19, 24, 16));
}

void ruler(Graphics& g, R r)
{
    well(g, r, 4.0f, Colour(20, 22, 24));
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRect(r.getX() + 2, r.getY() + 2, r.getWidth() - 4, 20.0f);
}

void inputDelay(SkinWriter& out)
{
    Canvas c(800, 430);
    base(c);
    topStrip(c.g, 562);
    ruler(c.g, R(145, 53, 643, 365));
    // The two plates start at y = 126 and 295, each with a stripe in its input's colour.
    for (int i = 0; i < 2; ++i)
    {
        R p(8, 126.0f + 169 * i, 132, 80);
        plate(c.g, p);
        c.g.setColour(i == 0 ? pal::inputA : pal::inputB);
        c.g.fillRoundedRectangle(R(p.getX() + 4, p.getY() + 5, 4, p.getHeight() - 10), 2.0f);
        caption(c.g, "DELAY", R(p.getX() + 14, p.getY() + 27, 100, 12), juce::Justification::centredLeft, 9.0f,
                pal::dim);
    }
    save(out, "InputDelay\\InputDelayBg.png", c);
}

void outputDelay(SkinWriter& out)
{
    Canvas c(800, 430);
    base(c);
    topStrip(c.g, 542);
    // The width equals that of the output track picture, as 643 does for the inputs. The ruler
    // ends at x = 660, two units before the right-hand panels.
    ruler(c.g, R(145, 53, 515, 365));
    for (int i = 0; i < 6; ++i)
    {
        // Rows start at 84, 140 and so on to 364; the last one ends at 416, just inside the
        // ruler's bottom at 418.
        const float y = float(kOutputFirstRow + kOutputRowPitch * i);
        plate(c.g, R(662, y, kPanelWidth, kOutputRowHeight));
        plate(c.g, R(8, y, 132, kOutputRowHeight));
        caption(c.g, "OUT " + juce::String(i + 1), R(14, y + 4, 60, 14), juce::Justification::centredLeft, 9.0f,
                pal::dim);
    }
    save(out, "OutputDelay\\OutputDelayBg.png", c);
}
} // namespace

void drawDelaySkin(SkinWriter& out)
{
    inputDelay(out);
    outputDelay(out);
    out.image("InputDelay\\SpeakerOrange.png", speaker(kSpeakerWidth, 54, pal::inputA));
    out.image("InputDelay\\SpeakerCyan.png", speaker(kSpeakerWidth, 54, pal::inputB));
    for (int i = 0; i < kOutputColours; ++i)
        out.image("OutputDelay\\Speaker" + juce::String(outputColour(i).name) + ".png",
                  speaker(kSpeakerWidth, kOutputRowHeight, outputColour(i).colour));
    out.image("InputDelay\\SliderTrackSingle.png", track(643, 54));
    out.image("OutputDelay\\sliderTrackSingle.png", track(515, kOutputRowHeight));
    // Linking starts at two outputs, so no pictures are made for one.
    for (int n = 2; n <= 6; ++n)
    {
        out.image("OutputDelay\\link" + juce::String(n) + "Knobs.png", linkedKnobs(n, kSpeakerWidth, kOutputRowHeight));
        out.image("OutputDelay\\link" + juce::String(n) + "Panels.png", linkedPanels(n, kPanelWidth, kOutputRowPitch));
    }
}
} // namespace skin
