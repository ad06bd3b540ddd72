// Window backgrounds. Each is sized for its window's content and carries the
// wells, plates and captions under the rectangles where that window places its
// graphs, panels and controls (window coordinates = picture coordinates).
#include "Families.h"
#include "Paint.h"

#include "filters/GraphRows.h"

namespace skin {
namespace {
// Fills the canvas with the window's grey gradient and a faint grain of one-pixel rows, then
// returns the same canvas. It paints over the whole area, so it has to come before any plate, well
// or caption.
Canvas& base(Canvas& c)
{
    auto r = c.area();
    c.g.setGradientFill(juce::ColourGradient(Colour(70, 70, 72), 0, 0, Colour(58, 58, 60), 0, r.getHeight(), false));
    c.g.fillAll();
    // Seeding from the size makes the grain repeat on every run, so regenerated pictures do not
    // differ by chance: 800 x 575 gives 5600 + 575 = 6175. Canvases of equal size share the same
    // grain.
    juce::Random rnd(int(r.getWidth() * 7 + r.getHeight()));
    for (int y = 0; y < (int)r.getHeight(); ++y)
    {
        c.g.setColour(
            (rnd.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha(rnd.nextFloat() * 0.025f));
        c.g.fillRect(0, y, (int)r.getWidth(), 1);
    }
    return c;
}

// A raised sub-panel.
void plate(Graphics& g, R r, float radius = 4.0f)
{
    // The shadow lies one pixel right and two down and is painted first, so the plate covers all
    // but its lower and right edges.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillRoundedRectangle(r.translated(1.0f, 2.0f), radius);
    g.setGradientFill(
        juce::ColourGradient(Colour(66, 67, 70), 0, r.getY(), Colour(48, 49, 52), 0, r.getBottom(), false));
    g.fillRoundedRectangle(r, radius);
    // The highlight stops short of both ends by the corner radius, or it would stick out past the
    // rounded corners. The half pixel centres the stroke on a single row when the plate starts at
    // a whole y.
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

// A graph well with faint horizontal level lines; the graph draws its own curve
// and frequency grid on top.
void graphWell(Graphics& g, R r, int levels = 8)
{
    // The well reaches 3 pixels beyond r, so callers pass the graph's own rectangle and the rim
    // shows around it.
    well(g, r.expanded(3.0f), 3.0f, Colour(16, 18, 20));
    g.setColour(juce::Colours::white.withAlpha(0.045f));
    for (int i = 1; i < levels; ++i)
        g.fillRect(r.getX() + 2, r.getY() + i * r.getHeight() / levels, r.getWidth() - 4, 1.0f);
    // With an even number of levels this falls on the middle line and brightens it; an odd number
    // would give an extra line between two others.
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.fillRect(r.getX() + 2, r.getCentreY(), r.getWidth() - 4, 1.0f);
}

// A graph well with a level line every step dB within the graph's range: on the rows where the
// graph draws a curve at those levels (whole rows, so a line is one crisp pixel high), the
// 0 dB line brighter.
void levelWell(Graphics& g, juce::Rectangle<int> graph, double dbRange, double step)
{
    // dbRange is the reach to either side of 0 dB, and step must be greater than zero because it
    // divides the range.
    const R r = graph.toFloat();
    well(g, r.expanded(3.0f), 3.0f, Colour(16, 18, 20));
    // The cast drops the remainder, so no line lies outside the range: 25.5 / 6 gives 4, and the
    // loop draws nine lines from -24 to +24 dB.
    const int levels = int(dbRange / step);
    for (int k = -levels; k <= levels; ++k)
    {
        // The row from graphLevelRow() counts from the top of the graph, so the graph's own y is
        // added to reach picture coordinates.
        const int row = graph.getY() + qx::graphLevelRow(k * step, dbRange, graph.getHeight());
        g.setColour(juce::Colours::white.withAlpha(k == 0 ? 0.10f : 0.045f));
        g.fillRect(graph.getX() + 2, row, graph.getWidth() - 4, 1);
    }
}

// The strip under a graph where its frequency labels go.
void labelStrip(Graphics& g, R r)
{
    g.setColour(juce::Colours::black.withAlpha(0.18f));
    g.fillRoundedRectangle(r, 2.0f);
}

// Flattens the canvas onto the window colour, which shows wherever the canvas is transparent, such
// as outside the rounded corners of a panel picture.
void save(SkinWriter& out, const juce::String& name, Canvas& c)
{
    // Backgrounds are opaque.
    juce::Image opaque(juce::Image::RGB, c.image.getWidth(), c.image.getHeight(), false);
    {
        // The inner block ends the drawing context before the image is handed to the writer. The
        // new image is not cleared on creation, so fillAll() must come first.
        Graphics g(opaque);
        g.fillAll(pal::window);
        g.drawImageAt(c.image, 0, 0);
    }
    out.image(name, opaque);
}

// PEQ band panel plate (74 x 163) with rows where its controls sit.
void peqPanel(Graphics& g, R r)
{
    plate(g, r);
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    // Offsets count from the panel's top: a panel at y = 401 gets its dividers at 455, 486, 517
    // and 547.
    for (float y : {54.0f, 85.0f, 116.0f, 146.0f})
        g.fillRect(r.getX() + 4, r.getY() + y, r.getWidth() - 8, 1.0f);
}

void inputPeq(SkinWriter& out)
{
    Canvas c(800, 575);
    base(c);
    plate(c.g, R(6, 4, 790, 50), 5.0f);
    // The graph ends at y = 370 and its rim at 373, so the label strip at 374 starts just clear of
    // it.
    graphWell(c.g, R(41, 58, 738, 312));
    labelStrip(c.g, R(41, 374, 738, 24));
    caption(c.g, "dB", R(12, 82, 30, 12), juce::Justification::centred, 9.5f, pal::dim);
    // Ten panels 74 wide at a pitch of 78 leave gaps of 4 pixels; the last one spans 713 to 787.
    for (int k = 0; k < 10; ++k)
        peqPanel(c.g, R(11.0f + 78 * k, 401, 74, 163));
    save(out, "InputParametricEQ\\InputParametricEqBg.png", c);
}

void inputGeq(SkinWriter& out)
{
    Canvas c(800, 665);
    base(c);
    plate(c.g, R(6, 4, 790, 30), 5.0f);
    // The graph lies below the tab bar (whose picture ends at y = 49), not over it; the levels
    // every 6 dB of its wide range (+-25.5 dB), which read as every 3 dB in the narrow one.
    levelWell(c.g, {54, 49, 740, 301}, 25.5, 6.0);
    labelStrip(c.g, R(54, 354, 740, 24));
    // Fader bay: one slot per ISO band, frequencies printed above.
    plate(c.g, R(8, 388, 786, 272), 5.0f);
    // Must keep one entry per fader slot, as the loop below reads 31 of them by index.
    static const char* freqs[] = {"20",   "25",  "31",  "40",   "50",  "63",  "80",  "100",  "125",  "160", "200",
                                  "250",  "315", "400", "500",  "630", "800", "1k",  "1.2k", "1.6k", "2k",  "2.5k",
                                  "3.1k", "4k",  "5k",  "6.3k", "8k",  "10k", "12k", "16k",  "20k"};
    // Each slot is 21 wide at a pitch of 24, and the last ends at x = 755, leaving room for the dB
    // scale at 760. The label box is wider than the slot, but both are centred on x + 9.5.
    for (int m = 0; m < 31; ++m)
    {
        float x = 15.0f + 24 * m;
        text(c.g, freqs[m], R(x - 4, 398, 27, 12), pal::label, condensed(8.5f, true));
        c.g.setColour(juce::Colours::black.withAlpha(0.25f));
        c.g.fillRoundedRectangle(R(x - 1, 414, 21, 242), 3.0f);
    }
    // y is the middle of the caption, hence the y - 6 for a box 12 high. Spelling out std::pair on
    // the first entry fixes the element type for the bare braces after it.
    for (auto [y, s] : {std::pair{452.0f, "+15"}, {552.0f, "0"}, {646.0f, "-15"}})
        caption(c.g, s, R(760, y - 6, 30, 12), juce::Justification::centredLeft, 9.5f, pal::dim);
    caption(c.g, "dB", R(760, 420, 30, 12), juce::Justification::centredLeft, 9.5f, pal::dim);
    save(out, "InputGraphicEq\\InputGraphicEqBg.png", c);
}

void crossover(SkinWriter& out)
{
    Canvas c(800, 645);
    base(c);
    graphWell(c.g, R(33, 10, 760, 190));
    labelStrip(c.g, R(33, 202, 760, 24));
    for (int n = 0; n < 6; ++n)
    {
        // All wells, captions and dividers of an output are placed relative to p, so a strip moves
        // as one. Strips 129 wide at a pitch of 131 leave 2 pixels between them, and the sixth
        // ends at x = 797.
        R p(13.0f + 131 * n, 229, 129, 366);
        plate(c.g, p);
        well(c.g, R(p.getX() + 20, p.getY() + 1, 108, 21), 2.0f, Colour(26, 27, 29)); // name
        well(c.g, R(p.getX() + 2, p.getY() + 30, 38, 166), 2.0f, Colour(34, 35, 38)); // gain fader
        caption(c.g, "GAIN", R(p.getX() + 42, p.getY() + 197, 40, 13), juce::Justification::centredLeft, 9.0f);
        caption(c.g, "POLARITY", R(p.getX() + 6, p.getY() + 222, 120, 13), juce::Justification::centredLeft, 9.5f);
        caption(c.g, "DELAY", R(p.getX() + 6, p.getY() + 257, 120, 13), juce::Justification::centredLeft, 9.5f);
        c.g.setColour(juce::Colours::black.withAlpha(0.3f));
        c.g.fillRect(p.getX() + 44, p.getY() + 110, 80.0f, 1.0f);
        c.g.fillRect(p.getX() + 4, p.getY() + 218, 120.0f, 1.0f);
        c.g.fillRect(p.getX() + 4, p.getY() + 330, 120.0f, 1.0f);
    }
    caption(c.g, "DELAY UNITS", R(560, 610, 96, 27), juce::Justification::centredRight, 10.0f);
    save(out, "xover\\CrossoverBg.png", c);
}

void outputEq(SkinWriter& out)
{
    Canvas c(800, 570);
    base(c);
    plate(c.g, R(6, 4, 790, 50), 5.0f);
    graphWell(c.g, R(41, 58, 738, 312));
    labelStrip(c.g, R(41, 374, 738, 24));
    caption(c.g, "dB", R(12, 82, 30, 12), juce::Justification::centred, 9.5f, pal::dim);
    // A shared tray behind the five band plates, so it has to be drawn before them. It shows 3
    // pixels on every side: the plates cover 18 to 784 across and 401 to 554 down, the tray 15 to
    // 787 and 398 to 557.
    well(c.g, R(15, 398, 772, 159), 4.0f, Colour(40, 41, 44));
    for (int i = 0; i < 5; ++i)
    {
        R p(18.0f + 154 * i, 401, 150, 153);
        plate(c.g, p);
        c.g.setColour(juce::Colours::black.withAlpha(0.25f));
        for (float y : {47.0f, 76.0f, 105.0f, 133.0f})
            c.g.fillRect(p.getX() + 4, p.getY() + y, p.getWidth() - 8, 1.0f);
    }
    save(out, "ChannelEq\\ChannelEqBg.png", c);
}

// Writes two pictures: the window with six dark recesses, and one panel picture of exactly a
// recess's size, 127 x 430. Changing one size means changing the other.
void outputLevels(SkinWriter& out)
{
    Canvas c(800, 495);
    base(c);
    for (int k = 0; k < 6; ++k)
    {
        c.g.setColour(juce::Colours::black.withAlpha(0.35f));
        c.g.fillRoundedRectangle(R(12.0f + 130 * k, 13, 127, 430), 5.0f);
    }
    caption(c.g, "THRESHOLD UNITS", R(520, 460, 136, 27), juce::Justification::centredRight, 10.0f);
    save(out, "outputLevelsbg.png", c);

    // From here on coordinates count from the panel's own corner, not the window's.
    Canvas p(127, 430);
    // The half-pixel inset puts the one-pixel border on whole pixels: the outline runs from 0.5 to
    // 126.5 across and so fills columns 0 and 126 of the 127.
    plate(p.g, R(0.5f, 0.5f, 126, 429), 5.0f);
    well(p.g, R(19, 1, 105, 21), 2.0f, Colour(26, 27, 29));      // name
    well(p.g, R(6, 26, 48, 176), 2.0f, Colour(34, 35, 38));      // gain fader
    well(p.g, R(57, 63, 35, 138), 2.0f, Colour(18, 19, 21));     // output meter
    // One pixel narrower than the 34 left beside the output meter, so the well ends at 126 and
    // stays inside the picture's edge.
    well(p.g, R(93, 63, 34 - 1, 138), 2.0f, Colour(18, 19, 21)); // gain reduction
    caption(p.g, "OUT", R(57, 48, 35, 12), juce::Justification::centred, 9.0f);
    caption(p.g, "GR", R(93, 48, 33, 12), juce::Justification::centred, 9.0f);
    // A dark line with a light one directly below reads as a groove that parts the gain section
    // from the limiter.
    p.g.setColour(juce::Colours::black.withAlpha(0.35f));
    p.g.fillRect(6.0f, 236.0f, 115.0f, 1.0f);
    p.g.setColour(juce::Colours::white.withAlpha(0.08f));
    p.g.fillRect(6.0f, 237.0f, 115.0f, 1.0f);
    caption(p.g, "LIMITER", R(6, 242, 115, 14), juce::Justification::centred, 10.5f, pal::text);
    caption(p.g, "THRESHOLD", R(20, 268, 93, 13), juce::Justification::centredLeft, 9.0f);
    caption(p.g, "AMPLIFIER", R(20, 314, 93, 13), juce::Justification::centredLeft, 9.0f);
    caption(p.g, "RELEASE", R(20, 354, 93, 13), juce::Justification::centredLeft, 9.0f);
    save(out, "output\\outputPanelBg.png", p);
}

void systemOverview(SkinWriter& out)
{
    Canvas c(800, 380);
    base(c);
    plate(c.g, R(4, 2, 792, 28), 4.0f);
    well(c.g, R(99, 6, 126, 17), 2.0f, Colour(24, 25, 27));
    well(c.g, R(327, 6, 126, 17), 2.0f, Colour(24, 25, 27));
    caption(c.g, "PRESET", R(10, 6, 84, 17), juce::Justification::centredRight, 9.5f);
    caption(c.g, "PROGRAM", R(240, 6, 82, 17), juce::Justification::centredRight, 9.5f);
    caption(c.g, "DOCUMENT", R(562, 6, 80, 17), juce::Justification::centredLeft, 9.5f);
    caption(c.g, "UNIT", R(690, 6, 60, 17), juce::Justification::centredLeft, 9.5f);

    // Left edges of the ten columns. Their spacing varies between 75 and 80 pixels, so they are
    // listed rather than computed; headings, flow lines and cells all use this table and stay
    // aligned.
    const int cols[] = {9, 86, 163, 240, 319, 395, 470, 548, 628, 703};
    const char* heads[] = {"INPUT",  "IN PEQ", "IN GEQ",    "IN DELAY", "ROUTING",
                           "X-OVER", "OUT EQ", "OUT DELAY", "LEVEL",    "RESPONSE"};
    // The first four headings belong to the input side and take the input colour, shifted 40
    // percent towards the normal label colour.
    for (int i = 0; i < 10; ++i)
        caption(c.g, heads[i], R((float)cols[i], 38, 72, 14), juce::Justification::centred, 9.5f,
                i < 4 ? pal::inputA.interpolatedWith(pal::label, 0.4f) : pal::label);
    // Signal flow lines behind the rows, from the inputs through the outputs.
    for (int row = 0; row < 6; ++row)
    {
        float y = 57 + row * 52 + 24.0f;
        // Only the first two rows have input cells; the other four begin at ROUTING, column 4.
        int first = row < 2 ? 0 : 4;
        c.g.setColour(juce::Colours::black.withAlpha(0.45f));
        // Runs from the middle of the first 72-pixel cell to the same point of the last column: x
        // = 45 to 739 in the top rows.
        c.g.fillRect((float)cols[first] + 36, y, (float)(cols[9] - cols[first]), 2.0f);
        c.g.setColour(pal::focus.withAlpha(0.16f));
        c.g.fillRect((float)cols[first] + 36, y - 1, (float)(cols[9] - cols[first]), 1.0f);
    }
    c.g.setColour(juce::Colours::black.withAlpha(0.3f));
    // Painted after the flow lines, so the translucent cells darken the lines where they cross.
    // The test leaves out the input columns of rows 2 to 5, giving 2 x 10 + 4 x 6 = 44 cells.
    for (int row = 0; row < 6; ++row)
        for (int i = 0; i < 10; ++i)
            if (i >= 4 || row < 2)
                c.g.fillRoundedRectangle(R(cols[i] + 2.0f, 57 + row * 52 + 3.0f, 72, 48), 4.0f);
    save(out, "systemOverviewBg.png", c);
}

// Like the output levels, this writes a window picture and a matching panel picture: the six bands
// are 787 x 94, the panel's size, and a pitch of 95 leaves one pixel between them.
void frequencyResponse(SkinWriter& out)
{
    Canvas c(800, 578);
    base(c);
    for (int i = 0; i < 6; ++i)
    {
        c.g.setColour(juce::Colours::black.withAlpha(0.3f));
        c.g.fillRect(7, 5 + 95 * i, 787, 94);
    }
    save(out, "outputFreqRespBg.png", c);

    Canvas p(787, 94);
    plate(p.g, R(0.5f, 0.5f, 786, 93), 4.0f);
    // Six levels instead of the default eight, as this graph is only 67 pixels high; the lines
    // come out about 11 pixels apart.
    graphWell(p.g, R(49, 3, 602, 67), 6);
    // Starts at the graph's bottom edge and so lies over the well's 3-pixel rim, which is why it
    // is drawn after the well.
    labelStrip(p.g, R(49, 70, 602, 22));
    well(p.g, R(656, 3, 30, 66), 2.0f, Colour(30, 31, 34));  // fader
    well(p.g, R(653, 70, 36, 19), 2.0f, Colour(22, 23, 25)); // gain field
    well(p.g, R(751, 7, 34, 85), 2.0f, Colour(18, 19, 21));  // meter
    p.g.setColour(juce::Colours::black.withAlpha(0.3f));
    p.g.fillRect(4.0f, 28.0f, 42.0f, 1.0f);
    save(out, "FreqResp\\outputPanelBg.png", p);
}

void configuration(SkinWriter& out)
{
    // Sections: program, configuration, routing, destination, config lights. The titles and
    // the output rows (34 pixels apart from y = 58) are the window's own.
    Canvas c(800, 266);
    base(c);
    // Each pair is a left edge and a width; top and height are the same for all five plates.
    const float sections[][2] = {{6, 164}, {171, 166}, {340, 156}, {499, 155}, {657, 138}};
    for (auto s : sections)
        plate(c.g, R(s[0], 10, s[1], 250));
    // Stripes for the six outputs, 30 high with gaps of 4, every other one lighter. They sit in
    // the last three plates, each 3 pixels in from the plate's left edge, and the last ends at y =
    // 258, above the plate's bottom at 260.
    for (int k = 0; k < 6; ++k)
    {
        float y = 58.0f + 34 * k;
        c.g.setColour(juce::Colours::black.withAlpha(k % 2 ? 0.10f : 0.18f));
        c.g.fillRect(343.0f, y, 150.0f, 30.0f);
        c.g.fillRect(502.0f, y, 149.0f, 30.0f);
        c.g.fillRect(660.0f, y, 132.0f, 30.0f);
    }
    // Under the edit-mode buttons and the input source.
    c.g.setColour(juce::Colours::white.withAlpha(0.06f));
    c.g.fillRect(177.0f, 170.0f, 154.0f, 1.0f);
    save(out, "Configuration\\configbg.png", c);
}

// Takes the list's own rectangle and draws 2 pixels beyond it, so the rim stays visible around the
// list.
void listWell(Graphics& g, R r) { well(g, r.expanded(2.0f), 3.0f, Colour(30, 31, 34)); }

void frontPanelAccess(SkinWriter& out)
{
    Canvas c(800, 445);
    base(c);
    plate(c.g, R(12, 12, 776, 42), 5.0f);
    well(c.g, R(80, 23, 695, 22), 2.0f, Colour(24, 25, 27));
    caption(c.g, "REGIONS", R(25, 62, 373, 16));
    caption(c.g, "PARAMETERS", R(407, 62, 373, 16));
    // The two lists are 9 pixels apart, from 398 to 407; with both rims 5 pixels of background
    // remain.
    listWell(c.g, R(25, 82, 373, 347));
    listWell(c.g, R(407, 82, 373, 347));
    save(out, "FrontPanelAccess\\frontPanelAccessBg.png", c);
}

void inputLinking(SkinWriter& out)
{
    Canvas c(450, 400);
    base(c);
    // Both lists and their captions share x = 25 and a width of 400, which keeps the two blocks
    // flush.
    caption(c.g, "REGION", R(25, 4, 400, 16));
    listWell(c.g, R(25, 22, 400, 27));
    caption(c.g, "PARAMETERS COPIED BETWEEN INPUT A AND B", R(25, 66, 400, 16));
    listWell(c.g, R(25, 88, 400, 300));
    save(out, "INPUTPARAMETERLINKWINDOW\\BasicWindowBg.png", c);
}

void contactClosure(SkinWriter& out)
{
    Canvas c(480, 415);
    base(c);
    plate(c.g, R(8, 8, 464, 52), 5.0f);
    caption(c.g, "REMOTE PORT", R(18, 12, 200, 14), juce::Justification::centredLeft, 9.5f, pal::dim);
    // RS232OrContacts: the first button (1) is the RS-232 port, the second (0) the contacts.
    caption(c.g, "RS-232", R(87, 34, 130, 16));
    caption(c.g, "CONTACT CLOSURES", R(244, 34, 150, 16));
    plate(c.g, R(8, 66, 464, 262), 5.0f);
    caption(c.g, "CONTACT", R(30, 72, 110, 16), juce::Justification::centred, 9.5f);
    caption(c.g, "STATE", R(151, 72, 100, 16), juce::Justification::centredLeft, 9.5f);
    caption(c.g, "PRESET", R(276, 72, 190, 16), juce::Justification::centredLeft, 9.5f);
    // Rows of 25 at a pitch of 29; the eighth ends at y = 319, inside the plate that ends at 328.
    // Contacts count from 1 on screen, hence i + 1.
    for (int i = 0; i < 8; ++i)
    {
        float y = 91.0f + 29 * i;
        c.g.setColour(juce::Colours::black.withAlpha(i % 2 ? 0.08f : 0.18f));
        c.g.fillRect(14.0f, y, 452.0f, 25.0f);
        caption(c.g, juce::String(i + 1), R(30, y, 110, 25), juce::Justification::centred, 12.0f, pal::text);
    }
    plate(c.g, R(8, 334, 464, 76), 5.0f);
    caption(c.g, "MASTER / SLAVE", R(20, 341, 136, 18), juce::Justification::centredRight, 10.0f);
    const char* chans[] = {"IN A", "IN B", "OUT 1", "OUT 2", "OUT 3", "OUT 4", "OUT 5", "OUT 6"};
    // Captions 37 wide at a pitch of 41, in the order of the chans table: both inputs first, then
    // the six outputs.
    for (int i = 0; i < 8; ++i)
        caption(c.g, chans[i], R(30.0f + 41 * i, 372, 37, 14), juce::Justification::centred, 8.5f);
    save(out, "RS232Configuration\\RS232ConfiguarionBg.png", c);
}

void presets(SkinWriter& out)
{
    Canvas c(800, 445);
    base(c);
    const float widths[] = {27, 34, 41, 255, 315};
    const char* heads[] = {"LOCK", "SHOW", "LOC", "NAME", "CONFIGURATION"};
    // A running left edge starting at the list's own x: the columns begin at 25, 52, 86, 127 and
    // 382. A new width shifts every heading after it.
    float x = 25;
    for (int i = 0; i < 5; ++i)
    {
        // Headings are set in by 2 pixels. The first three are centred over narrow columns, and
        // LOCK and SHOW use smaller type because their columns are just 27 and 34 wide.
        caption(c.g, heads[i], R(x + 2, 4, widths[i], 16),
                i < 3 ? juce::Justification::centred : juce::Justification::centredLeft, i < 2 ? 7.5f : 9.5f);
        x += widths[i];
    }
    listWell(c.g, R(25, 22, 757, 408));
    save(out, "PresetsWindow\\PresetsWindowBg.png", c);
}
} // namespace

// Each call draws on canvases of its own, so the order does not matter. The twelve calls write
// fourteen pictures, and a new background function has no effect until it is called here.
void drawBackgrounds(SkinWriter& out)
{
    inputPeq(out);
    inputGeq(out);
    crossover(out);
    outputEq(out);
    outputLevels(out);
    systemOverview(out);
    frequencyResponse(out);
    configuration(out);
    frontPanelAccess(out);
    inputLinking(out);
    contactClosure(out);
    presets(out);
}
} // namespace skin
