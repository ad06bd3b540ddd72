// The main window's toolbar strip and its buttons (up and down), the status bar
// strip and the tile behind the front panel.
#include "Families.h"
#include "Paint.h"

#include <functional>

namespace skin {
namespace {
// Pixel size of a button image. The icon, accent dot and caption positions in toolbarButton() are
// tuned to it, so a new size means checking those too.
constexpr int kBtnW = 42, kBtnH = 32;
using Icon = std::function<void(Graphics&, R, Colour)>;

void stroke(Graphics& g, const juce::Path& p, Colour c, float w = 1.6f)
{
    g.setColour(c);
    g.strokePath(p, juce::PathStrokeType(w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Like the other icons, this mixes offsets from the edges of r with fixed pixel steps, so it suits
// the 16 by 14 area that toolbarButton() passes and does not scale freely. Here the outline runs
// from x 3 to 14, with the top right corner cut from (10, 0) to (14, 4).
void iconPage(Graphics& g, R r, Colour c)
{
    juce::Path p;
    p.startNewSubPath(r.getX() + 3, r.getY());
    p.lineTo(r.getRight() - 6, r.getY());
    p.lineTo(r.getRight() - 2, r.getY() + 4);
    p.lineTo(r.getRight() - 2, r.getBottom());
    p.lineTo(r.getX() + 3, r.getBottom());
    p.closeSubPath();
    stroke(g, p, c);
    g.setColour(c.withAlpha(0.6f));
    for (int i = 0; i < 3; ++i)
        g.fillRect(r.getX() + 6, r.getY() + 5 + i * 3.0f, r.getWidth() - 11, 1.0f);
}

void iconFolder(Graphics& g, R r, Colour c)
{
    juce::Path p;
    p.startNewSubPath(r.getX(), r.getBottom());
    p.lineTo(r.getX(), r.getY() + 1);
    p.lineTo(r.getX() + 6, r.getY() + 1);
    p.lineTo(r.getX() + 8, r.getY() + 3);
    p.lineTo(r.getRight() - 2, r.getY() + 3);
    p.lineTo(r.getRight() - 2, r.getY() + 6);
    stroke(g, p, c);
    // The front flap is a closed, slanted shape that starts at the same bottom left corner as the
    // open back outline, so the two strokes join there.
    juce::Path lid;
    lid.startNewSubPath(r.getX(), r.getBottom());
    lid.lineTo(r.getX() + 3, r.getY() + 6);
    lid.lineTo(r.getRight() + 1, r.getY() + 6);
    lid.lineTo(r.getRight() - 2, r.getBottom());
    lid.closeSubPath();
    stroke(g, lid, c);
}

void iconDisk(Graphics& g, R r, Colour c)
{
    auto d = r.reduced(1.0f);
    g.setColour(c);
    g.drawRoundedRectangle(d, 1.5f, 1.6f);
    g.fillRect(d.getX() + 3, d.getY(), d.getWidth() - 7, 4.0f);
    g.drawRect(d.getX() + 3, d.getBottom() - 6, d.getWidth() - 6, 6.0f, 1.0f);
}

// The arrow points at the end of its line, so swapping the two end points is all that separates
// the two directions. The shaft stops 2 pixels above the tray's floor in both cases.
void iconTray(Graphics& g, R r, Colour c, bool into)
{
    juce::Path tray;
    tray.startNewSubPath(r.getX(), r.getCentreY() + 2);
    tray.lineTo(r.getX(), r.getBottom());
    tray.lineTo(r.getRight(), r.getBottom());
    tray.lineTo(r.getRight(), r.getCentreY() + 2);
    stroke(g, tray, c);
    juce::Path a;
    float cx = r.getCentreX();
    if (into)
        a.addArrow({cx, r.getY(), cx, r.getBottom() - 2}, 2.0f, 7.0f, 5.0f);
    else
        a.addArrow({cx, r.getBottom() - 2, cx, r.getY()}, 2.0f, 7.0f, 5.0f);
    g.setColour(c);
    g.fillPath(a);
}

void iconSliders(Graphics& g, R r, Colour c)
{
    for (int i = 0; i < 3; ++i)
    {
        // The three tracks are spread evenly with a 2 pixel margin: in a 14 pixel high area they
        // lie at y 2, 7 and 12.
        float y = r.getY() + 2 + i * (r.getHeight() - 4) / 2.0f;
        g.setColour(c.withAlpha(0.6f));
        g.fillRect(r.getX(), y - 0.5f, r.getWidth(), 1.5f);
        g.setColour(c);
        // (i * 2) % 3 gives 0, 2, 1, so the knobs sit at 25, 75 and 50 percent of the width and do
        // not form a plain diagonal.
        float x = r.getX() + r.getWidth() * (0.25f + 0.25f * ((i * 2) % 3));
        g.fillRoundedRectangle(x - 2.5f, y - 3, 5, 6, 1.0f);
    }
}

void iconGrid(Graphics& g, R r, Colour c)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
        {
            // The first two cells of the bottom row are faded, which leaves ten of the twelve
            // cells at full strength.
            g.setColour(col < 2 && row == 2 ? c.withAlpha(0.35f) : c);
            g.fillRoundedRectangle(r.getX() + col * r.getWidth() / 4 + 0.5f, r.getY() + row * r.getHeight() / 3 + 0.5f,
                                   r.getWidth() / 4 - 2, r.getHeight() / 3 - 2, 1.0f);
        }
}

void iconBell(Graphics& g, R r, Colour c)
{
    juce::Path p;
    for (int i = 0; i <= 24; ++i)
    {
        float t = i / 24.0f, x = r.getX() + t * r.getWidth();
        // A Gaussian that reaches 1 at 55 percent of the width and falls close to 0 at both ends.
        float bump = std::exp(-std::pow((t - 0.55f) * 5.0f, 2.0f));
        // Y grows downwards, so the bump is subtracted. In a 14 pixel high area the base line is
        // at 10 and the peak near 0.2. The last term bends the left end down, by 4.5 pixels at t =
        // 0 and by nothing from t = 0.15 on.
        float y = r.getCentreY() + 3 - bump * (r.getHeight() * 0.7f) + (t < 0.15f ? (0.15f - t) * 30 : 0);
        if (i == 0)
            p.startNewSubPath(x, y);
        else
            p.lineTo(x, y);
    }
    stroke(g, p, c, 1.8f);
}

void iconBars(Graphics& g, R r, Colour c)
{
    const float h[] = {0.4f, 0.7f, 0.5f, 0.9f, 0.6f, 0.3f, 0.55f};
    // Each bar gives up 1.5 pixels of its slot as a gap. A 16 pixel area has slots of about 2.3,
    // so bars are about 0.8 wide; at 10.5 pixels or less no bar width would remain.
    float w = r.getWidth() / 7.0f;
    g.setColour(c);
    for (int i = 0; i < 7; ++i)
        g.fillRect(r.getX() + i * w + 0.5f, r.getBottom() - h[i] * r.getHeight(), w - 1.5f, h[i] * r.getHeight());
}

void iconSpeaker(Graphics& g, R r, Colour c)
{
    juce::Path p;
    float y = r.getCentreY();
    p.startNewSubPath(r.getX(), y - 3);
    p.lineTo(r.getX() + 4, y - 3);
    p.lineTo(r.getX() + 9, y - 7);
    p.lineTo(r.getX() + 9, y + 7);
    p.lineTo(r.getX() + 4, y + 3);
    p.lineTo(r.getX(), y + 3);
    p.closeSubPath();
    g.setColour(c);
    g.fillPath(p);
    juce::Path a;
    a.addArrow({r.getX() + 12, y, r.getRight(), y}, 1.6f, 6.0f, 5.0f);
    g.fillPath(a);
}

// Two mirrored curves, one falling to the right and one to the left. The second is mixed half and
// half with a fixed blue, so the two stay distinct in both the up and the down ink.
void iconCross(Graphics& g, R r, Colour c)
{
    juce::Path lo, hi;
    lo.startNewSubPath(r.getX(), r.getY() + 3);
    lo.quadraticTo(r.getCentreX() + 2, r.getY() + 2, r.getRight() - 3, r.getBottom());
    hi.startNewSubPath(r.getRight(), r.getY() + 3);
    hi.quadraticTo(r.getCentreX() - 2, r.getY() + 2, r.getX() + 3, r.getBottom());
    stroke(g, lo, c);
    stroke(g, hi, c.interpolatedWith(pal::inputB, 0.5f));
}

void iconFader(Graphics& g, R r, Colour c)
{
    for (int i = 0; i < 3; ++i)
    {
        float x = r.getX() + 3 + i * (r.getWidth() - 6) / 2.0f;
        g.setColour(c.withAlpha(0.5f));
        g.fillRect(x - 0.75f, r.getY(), 1.5f, r.getHeight());
        g.setColour(c);
        // The knobs step down from left to right, at 30, 50 and 70 percent of the height.
        float y = r.getY() + r.getHeight() * (0.3f + 0.2f * i);
        g.fillRoundedRectangle(x - 3.5f, y - 2, 7, 4, 1.0f);
    }
}

// The axes are drawn faintly first and the curve over them. Both control points lie near the top,
// which gives the curve its broad, flat crown.
void iconResponse(Graphics& g, R r, Colour c)
{
    g.setColour(c.withAlpha(0.45f));
    g.fillRect(r.getX(), r.getBottom(), r.getWidth(), 1.0f);
    g.fillRect(r.getX(), r.getY(), 1.0f, r.getHeight());
    juce::Path p;
    p.startNewSubPath(r.getX() + 1, r.getBottom() - 1);
    p.cubicTo(r.getX() + 6, r.getY() + 2, r.getRight() - 8, r.getY() + 2, r.getRight(), r.getBottom() - 2);
    stroke(g, p, c, 1.8f);
}

// Draws one state of a button and stores it under two names. The down state differs by a sunken
// bevel, a focus ring, a brighter ink and a shift of one pixel for icon and caption.
void toolbarButton(SkinWriter& out, const juce::String& file, const juce::String& caption, const Icon& icon, bool down,
                   Colour accent)
{
    Canvas c(kBtnW, kBtnH);
    R face(1, 1, kBtnW - 2, kBtnH - 2);
    bevel(c.g, face, down ? Colour(36, 52, 60) : Colour(74, 77, 83), !down, 4.0f);
    if (down)
    {
        c.g.setColour(pal::focus.withAlpha(0.55f));
        c.g.drawRoundedRectangle(face.reduced(1.5f), 3.0f, 1.0f);
    }
    auto ink = down ? pal::focus.brighter(0.3f) : pal::text;
    // The area is centred and spans x 13 to 29, which keeps it clear of the accent dot that starts
    // at x 32. Only the icon and caption move when down; the dot stays put.
    R iconArea(kBtnW / 2 - 8.0f, 4.0f + (down ? 1 : 0), 16.0f, 14.0f);
    icon(c.g, iconArea, ink);
    // A fully transparent accent stands for no dot.
    if (accent.getAlpha() != 0)
    {
        c.g.setColour(accent);
        c.g.fillEllipse(kBtnW - 10.0f, 4.0f, 5.0f, 5.0f);
    }
    text(c.g, caption, R(2, 20 + (down ? 1 : 0), kBtnW - 4, 10), down ? ink : pal::label, condensed(8.5f, true));
    out.image("toolbarMain\\" + file, c.image);
    // The alias copies an entry already in the writer, so it has to follow the image() call.
    out.alias("toolbarMain\\" + file, file);
}
} // namespace

void drawToolbar(SkinWriter& out)
{
    {
        Canvas c(1024, 36, false);
        c.g.setGradientFill(juce::ColourGradient(Colour(86, 88, 93), 0, 0, Colour(46, 47, 51), 0, 36, false));
        c.g.fillAll();
        // The brushing must follow the gradient, whose opaque fill would cover it. The light top
        // line and dark bottom line come last, so they stay unbroken.
        brushed(c.g, R(0, 0, 1024, 36), juce::Colours::transparentBlack, 36);
        c.g.setColour(juce::Colours::white.withAlpha(0.25f));
        c.g.fillRect(0, 0, 1024, 1);
        c.g.setColour(pal::edgeDark);
        c.g.fillRect(0, 35, 1024, 1);
        out.image("toolbarMain\\toolbarBg.png", c.image);
    }

    const Colour none = juce::Colours::transparentBlack;
    // Both file names are spelled out because they cannot be built from a common stem: the SYSTEM
    // pair ends in "BlocksUp" and plain "Blocks".
    struct Btn
    {
        const char* up;
        const char* down;
        const char* caption;
        Icon icon;
        Colour accent;
    };
    // Fits iconTray(), which takes an extra flag, to the Icon signature. The inner lambda holds
    // the flag by value because it outlives the call that made it.
    auto tray = [](bool into) { return [into](Graphics& g, R r, Colour c) { iconTray(g, r, c, into); }; };
    const Btn buttons[] = {
        {"toolbarMainNewUp.png", "toolbarMainNewDown.png", "NEW", iconPage, none},
        {"toolbarMainOpenUp.png", "toolbarMainOpenDown.png", "OPEN", iconFolder, none},
        {"toolbarMainSaveUp.png", "toolbarMainSaveDown.png", "SAVE", iconDisk, none},
        {"toolbarMainStoUp.png", "toolbarMainStoDown.png", "STORE", tray(true), none},
        {"toolbarMainRclUp.png", "toolbarMainRclDown.png", "RECALL", tray(false), none},
        {"toolbarMainConfigUp.png", "toolbarMainConfigDown.png", "CONFIG", iconSliders, none},
        {"toolbarMainBlocksUp.png", "toolbarMainBlocks.png", "SYSTEM", iconGrid, none},
        {"toolbarMainInPEQUp.png", "toolbarMainInPEQDown.png", "IN PEQ", iconBell, pal::inputA},
        {"toolbarMainInGEQUp.png", "toolbarMainInGEQDown.png", "IN GEQ", iconBars, pal::inputA},
        {"toolbarMainInDelayUp.png", "toolbarMainInDelayDown.png", "IN DLY", iconSpeaker, pal::inputA},
        {"toolbarMainCrossoverUp.png", "toolbarMainCrossoverDown.png", "X-OVER", iconCross, none},
        {"toolbarMainOutPEQUp.png", "toolbarMainOutPEQDown.png", "OUT PEQ", iconBell, outputColour(0).colour},
        {"toolbarMainOutDelayUp.png", "toolbarMainOutDelayDown.png", "OUT DLY", iconSpeaker, outputColour(0).colour},
        {"toolbarMainLevelUp.png", "toolbarMainLevelDown.png", "LEVELS", iconFader, outputColour(0).colour},
        {"toolbarMainFreqRespUp.png", "toolbarMainFreqRespDown.png", "RESP", iconResponse, none},
    };
    // Each of the 15 rows gives two images, and each image is stored under two names, so the table
    // adds 60 entries to the writer.
    for (const auto& b : buttons)
    {
        toolbarButton(out, b.up, b.caption, b.icon, false, b.accent);
        toolbarButton(out, b.down, b.caption, b.icon, true, b.accent);
    }

    {
        Canvas c(1024, 22, false);
        c.g.setGradientFill(juce::ColourGradient(Colour(40, 41, 44), 0, 0, Colour(28, 29, 31), 0, 22, false));
        c.g.fillAll();
        c.g.setColour(pal::edgeDark);
        c.g.fillRect(0, 0, 1024, 1);
        c.g.setColour(juce::Colours::white.withAlpha(0.12f));
        c.g.fillRect(0, 1, 1024, 1);
        // A recessed text slot and a size grip at the right end.
        well(c.g, R(3, 4, 1024 - 30, 15), 2.0f, Colour(20, 21, 23));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j <= i; ++j)
            {
                c.g.setColour(juce::Colours::white.withAlpha(0.25f));
                // Builds a triangle of six dots in the bottom right corner: one at x 1010, two at
                // 1014 and three at 1018, with the lowest row at y 17. The text slot ends at x
                // 997, so the two do not meet.
                c.g.fillRect(1024 - 6 - j * 4, 18 - (i - j) * 4 - 1, 2, 2);
            }
        out.image("statusbarBg.png", c.image);
    }
    {
        Canvas c(64, 64, false);
        brushed(c.g, R(0, 0, 64, 64), Colour(52, 53, 56), 64);
        // A faint perforated grille, as on a rack's blank panel.
        for (int y = 4; y < 64; y += 8)
            for (int x = (y / 8) % 2 ? 8 : 4; x < 64; x += 8)
            {
                // Rows with y / 8 even start at x 4 and the others at x 8, which staggers the
                // holes by half a step. Every hole stays wholly inside the tile, so none is cut at
                // an edge.
                c.g.setColour(juce::Colours::black.withAlpha(0.35f));
                c.g.fillEllipse((float)x - 1.5f, (float)y - 1.5f, 3.0f, 3.0f);
                c.g.setColour(juce::Colours::white.withAlpha(0.06f));
                // The faint light covers only the lower half of the hole, as if its bottom rim
                // caught light from above.
                c.g.fillEllipse((float)x - 1.5f, (float)y, 3.0f, 1.5f);
            }
        out.image("backgroundTile.png", c.image);
    }
}
} // namespace skin
