// Window chrome: title bar pieces and buttons, content border pieces, scroll bar
// parts (both the PNG set and the older BMP set) and the cursor images.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// These pixel sizes are shared by pieces that must fit together: the title height by all three
// title pieces, the cap width by both ends. kBorder is also the length of the colour lists in
// contentPieces, which hold three entries: a larger value leaves the added entries at the default
// colour, a smaller one does not compile.
constexpr int kTitle = 30;
constexpr int kCap = 14;
constexpr int kBorder = 3;

// Paints the bar's face so that it changes only from top to bottom. The left, middle and right
// pieces all take it from here, which is why they join without a visible seam.
void titleFace(Graphics& g, R r, bool active)
{
    auto top = active ? Colour(92, 95, 102) : Colour(70, 71, 74);
    auto bottom = active ? Colour(40, 42, 46) : Colour(46, 47, 49);
    g.setGradientFill(juce::ColourGradient(top, 0, r.getY(), bottom, 0, r.getBottom(), false));
    g.fillRect(r);
    g.setColour(juce::Colours::white.withAlpha(active ? 0.28f : 0.12f));
    // At a height of 30 the light line is row 1, just under the dark edge on row 0. The lower dark
    // edge is row 29, and the active bar's focus line is row 27.
    g.fillRect(r.getX(), r.getY() + 1, r.getWidth(), 1.0f);
    g.setColour(pal::edgeDark);
    g.fillRect(r.getX(), r.getY(), r.getWidth(), 1.0f);
    g.fillRect(r.getX(), r.getBottom() - 1, r.getWidth(), 1.0f);
    if (active)
    {
        g.setColour(pal::focus.withAlpha(0.55f));
        g.fillRect(r.getX(), r.getBottom() - 3, r.getWidth(), 1.0f);
    }
}

void titlePieces(SkinWriter& out, bool active)
{
    const juce::String state = active ? "Active" : "Disabled";
    {
        Canvas c(kCap, kTitle);
        // The face is drawn 8 pixels wider than the canvas and the surplus is cut off on the inner
        // side. Only the outer side gets a dark column, so no line appears where the middle piece
        // begins.
        titleFace(c.g, R(0, 0, kCap + 8, kTitle), active);
        c.g.setColour(pal::edgeDark);
        c.g.fillRect(0, 0, 1, kTitle);
        // Grip dots mark the draggable bar.
        for (int y = 9; y <= 19; y += 4)
            for (int x = 5; x <= 9; x += 4)
            {
                // The loops visit x = 5 and 9 and y = 9, 13 and 17, giving six dots. Each is a
                // light pixel directly above a dark 2 by 2 block, so it looks raised.
                c.g.setColour(juce::Colours::black.withAlpha(0.6f));
                c.g.fillRect(x, y + 1, 2, 2);
                c.g.setColour(juce::Colours::white.withAlpha(active ? 0.35f : 0.15f));
                c.g.fillRect(x, y, 1, 1);
            }
        out.image("subwindow\\TitleBarLeft" + state + ".png", c.image);
    }
    {
        Canvas c(1, kTitle);
        titleFace(c.g, R(0, 0, 1, kTitle), active);
        // The two names are spelled out because their case differs, Titlebar when active and
        // TitleBar when disabled, and so cannot be built from the state suffix.
        out.image(active ? "subwindow\\TitlebarMidActive.png" : "subwindow\\TitleBarMidDisabled.png", c.image);
    }
    {
        Canvas c(kCap, kTitle);
        // Starting at -8 with a width of 22 makes the face end exactly at the canvas edge of 14;
        // here the surplus falls off the left, inner side.
        titleFace(c.g, R(-8, 0, kCap + 8, kTitle), active);
        c.g.setColour(pal::edgeDark);
        c.g.fillRect(kCap - 1, 0, 1, kTitle);
        out.image("subwindow\\TitlebarRight" + state + ".png", c.image);
    }
}

enum class Glyph
{
    close,
    minimise,
    restore
};

// Writes three images for one button. The state word serves twice, to choose the look and to end
// the file name, so renaming a state means changing the comparisons below as well.
void titleButton(SkinWriter& out, Glyph glyph, const juce::String& name)
{
    for (auto state : {"Active", "Pressed", "Dim"})
    {
        juce::String s(state);
        Canvas c(20, 20);
        bool pressed = s == "Pressed", dim = s == "Dim";
        // Dim is tested first, so a dim close button is grey like the others and loses its red.
        auto base = dim ? Colour(62, 63, 66) : (glyph == Glyph::close ? Colour(150, 56, 50) : Colour(84, 88, 96));
        bevel(c.g, R(1, 1, 18, 18), base, !pressed, 4.0f);
        auto ink = dim ? pal::dim : juce::Colours::white.withAlpha(0.92f);
        c.g.setColour(ink);
        // The glyph's box is 8 by 8, centred in the 20 by 20 image. When pressed it moves down one
        // pixel, and since every glyph is placed relative to it, they all move with it.
        R in(6, 6, 8, 8);
        if (pressed)
            in.translate(0.0f, 1.0f);
        if (glyph == Glyph::close)
        {
            c.g.drawLine(in.getX(), in.getY(), in.getRight(), in.getBottom(), 2.0f);
            c.g.drawLine(in.getX(), in.getBottom(), in.getRight(), in.getY(), 2.0f);
        }
        else if (glyph == Glyph::minimise)
            c.g.fillRect(in.getX(), in.getBottom() - 2, in.getWidth(), 2.0f);
        else
        {
            // Two overlapping 6 by 6 windows. The rear one is moved up and right to x 8.5 to 14.5,
            // y 5.5 to 11.5; the front one covers 6 to 12 and 8 to 14, with its top two rows
            // filled as a title strip.
            c.g.drawRect(in.translated(1.5f, -1.5f).withSizeKeepingCentre(6, 6), 1.0f);
            c.g.fillRect(in.translated(-1.0f, 1.0f).withSizeKeepingCentre(6, 6).withHeight(2.0f));
            c.g.drawRect(in.translated(-1.0f, 1.0f).withSizeKeepingCentre(6, 6), 1.0f);
        }
        out.image("subwindow\\" + name + s + ".png", c.image);
    }
}

// Draws the frame's sides, bottom and lower corners. Sides are one pixel high and the bottom piece
// one pixel wide, as the frame does not vary along its length; the corners are squares of the
// border width.
void contentPieces(SkinWriter& out)
{
    auto side = [](Graphics& g, bool left) {
        // Outer dark line, mid steel, inner light line: a bevelled frame edge.
        Colour cols[kBorder] = {pal::edgeDark, Colour(84, 86, 90), Colour(34, 35, 37)};
        for (int i = 0; i < kBorder; ++i)
        {
            g.setColour(cols[i]);
            // The right side mirrors the left: colour 0, the dark outer line, lands in column 0 on
            // the left and column 2 on the right.
            g.fillRect(left ? i : kBorder - 1 - i, 0, 1, 1);
        }
    };
    {
        Canvas c(kBorder, 1);
        side(c.g, true);
        out.image("windowPieces\\contentLeft.png", c.image);
    }
    {
        Canvas c(kBorder, 1);
        side(c.g, false);
        out.image("windowPieces\\contentRight.png", c.image);
    }
    auto bottom = [](Graphics& g, int w) {
        // The colours run in reverse compared with the sides, because row 0 touches the content
        // and the last row is the outer edge.
        Colour cols[kBorder] = {Colour(34, 35, 37), Colour(84, 86, 90), pal::edgeDark};
        for (int i = 0; i < kBorder; ++i)
        {
            g.setColour(cols[i]);
            g.fillRect(0, i, w, 1);
        }
    };
    {
        Canvas c(1, kBorder);
        bottom(c.g, 1);
        out.image("windowPieces\\contentBottomMid.png", c.image);
    }
    for (bool left : {true, false})
    {
        Canvas c(kBorder, kBorder);
        bottom(c.g, kBorder);
        Colour cols[kBorder] = {pal::edgeDark, Colour(84, 86, 90), Colour(34, 35, 37)};
        for (int i = 0; i < kBorder; ++i)
        {
            c.g.setColour(cols[i]);
            // The side columns are laid over the bottom rows, each one pixel shorter than the one
            // outside it: 3, 2 and 1 high. This mitres the corner, so each of the three lines
            // turns from side to bottom without a break.
            c.g.fillRect(left ? i : kBorder - 1 - i, 0, 1, kBorder - i);
        }
        out.image(left ? "windowPieces\\contentBottomLeft.png" : "windowPieces\\contentBottomRight.png", c.image);
    }
}

void scrollParts(SkinWriter& out)
{
    for (bool pressed : {false, true})
    {
        // The PNG set marks a pressed image with this suffix, whereas the BMP set further down
        // appends L.
        juce::String suffix = pressed ? "_Pressed" : "";
        for (bool top : {true, false})
        {
            Canvas c(16, 16);
            bevel(c.g, R(0, 0, 16, 16), pressed ? Colour(60, 96, 110) : Colour(82, 85, 90), !pressed, 2.0f);
            arrow(c.g, R(0, 0, 16, 16), top, pressed ? pal::focus : pal::text);
            out.image(juce::String("scrollbars\\vScrollbarButton") + (top ? "Top" : "Bottom") + suffix + ".png",
                      c.image);
        }
        // One base colour serves all three slices of the thumb; the top is lightened and the
        // bottom darkened slightly.
        auto thumb = pressed ? Colour(70, 120, 140) : Colour(96, 99, 106);
        {
            Canvas c(16, 6);
            c.g.setColour(thumb.brighter(0.1f));
            // The shape is 10 high but starts at 1 in a canvas of 6, so its lower curve is cut off
            // and the sides run straight into the middle slice. The bottom slice does the reverse
            // by starting at -5.
            c.g.fillRoundedRectangle(2, 1, 12, 10, 4.0f);
            c.g.setColour(pal::edgeDark);
            c.g.drawRoundedRectangle(2.5f, 1.5f, 11, 10, 4.0f, 1.0f);
            out.image("scrollbars\\vScrollbarSliderTop" + suffix + ".png", c.image);
        }
        {
            Canvas c(16, 1);
            c.g.setColour(thumb);
            c.g.fillRect(2, 0, 12, 1);
            c.g.setColour(pal::edgeDark);
            // The dark columns 2 and 13 continue the outlines of the end slices, whose lines are
            // centred on 2.5 and 13.5. Moving one without the other would put a step in the
            // thumb's edge.
            c.g.fillRect(2, 0, 1, 1);
            c.g.fillRect(13, 0, 1, 1);
            c.g.setColour(juce::Colours::white.withAlpha(0.2f));
            c.g.fillRect(3, 0, 1, 1);
            out.image("scrollbars\\vScrollbarSliderMiddle" + suffix + ".png", c.image);
        }
        {
            Canvas c(16, 6);
            c.g.setColour(thumb.darker(0.1f));
            c.g.fillRoundedRectangle(2, -5, 12, 10, 4.0f);
            c.g.setColour(pal::edgeDark);
            c.g.drawRoundedRectangle(2.5f, -5.5f, 11, 10, 4.0f, 1.0f);
            out.image("scrollbars\\vScrollbarSliderBottom" + suffix + ".png", c.image);
        }
    }

    // The framework's BMP scroll bar set: "L" marks the pressed form.
    struct Part
    {
        const char* name;
        int dir;
    }; // dir: 0 up 1 down 2 left 3 right, -1 thumb
    const Part parts[] = {{"scrollup", 0}, {"scrolldown", 1}, {"scrollleft", 2}, {"scrollright", 3}};
    for (auto p : parts)
        for (bool pressed : {false, true})
        {
            Canvas c(16, 16, false);
            // The tile is filled completely before the bevel goes on, so no pixel is left
            // unpainted.
            c.g.fillAll(pal::window);
            bevel(c.g, R(0, 0, 16, 16), pressed ? Colour(60, 96, 110) : Colour(82, 85, 90), !pressed, 0.0f);
            juce::Path tri;
            float m = 8.0f;
            // Each triangle has its base 8 long and its tip 5 away, centred on m across the tile.
            // For direction 0 the base lies at y = 10 and the tip at (8, 5). Right is handled by
            // the default case.
            switch (p.dir)
            {
            case 0: tri.addTriangle(4, 10, 12, 10, m, 5); break;
            case 1: tri.addTriangle(4, 6, 12, 6, m, 11); break;
            case 2: tri.addTriangle(10, 4, 10, 12, 5, m); break;
            default: tri.addTriangle(6, 4, 6, 12, 11, m); break;
            }
            c.g.setColour(pressed ? pal::focus : pal::text);
            c.g.fillPath(tri);
            out.image(juce::String("winframe\\") + p.name + (pressed ? "L" : "") + ".bmp", c.image);
        }
    for (bool horizontal : {false, true})
    {
        Canvas c(16, 16, false);
        c.g.fillAll(Colour(34, 35, 37));
        bevel(c.g, R(1, 1, 14, 14), Colour(96, 99, 106), true, 0.0f);
        c.g.setColour(juce::Colours::black.withAlpha(0.5f));
        // i takes 5, 7 and 9, giving three grip lines with a gap of one pixel between them. They
        // run across the direction of travel: upright on the horizontal thumb, level on the
        // vertical one.
        for (int i = 5; i <= 10; i += 2)
        {
            if (horizontal)
                c.g.fillRect(i, 5, 1, 6);
            else
                c.g.fillRect(5, i, 6, 1);
        }
        out.image(horizontal ? "winframe\\scrollthumbh.bmp" : "winframe\\scrollthumb.bmp", c.image);
    }
}

// Cursor images: 32 x 32, drawn so their tip sits on the hot spot the views use.
void cursors(SkinWriter& out)
{
    // The outline is stroked after the fill and centred on the path, so it reaches 0.6 pixel
    // beyond it. Where a shape touches coordinate 0, that outer part falls off the image.
    auto outlined = [](Graphics& g, const juce::Path& p, Colour fill) {
        g.setColour(fill);
        g.fillPath(p);
        g.setColour(juce::Colours::black);
        g.strokePath(p, juce::PathStrokeType(1.2f));
    };
    {
        Canvas c(32, 32); // eraser, hot spot (1, 2)
        juce::Path p;
        // The path starts on the hot spot itself, so moving this corner would separate the visible
        // tip from the point that acts.
        p.startNewSubPath(1, 2);
        p.lineTo(9, 0);
        p.lineTo(22, 13);
        p.lineTo(14, 21);
        p.closeSubPath();
        outlined(c.g, p, Colour(236, 150, 160));
        c.g.setColour(Colour(90, 120, 200));
        c.g.drawLine(5, 1, 18, 14, 3.0f);
        out.cursor("eraser.png", c.image);
    }
    for (bool grow : {true, false})
    {
        Canvas c(32, 32); // magnify / shrink, hot spot (5, 5)
        c.g.setColour(juce::Colours::black);
        // The handle is drawn first, so the lens covers its upper end. The lens spans 0 to 11 and
        // its centre, 5.5, lies in the middle of pixel 5, which is the hot spot.
        c.g.drawLine(9, 9, 20, 20, 4.0f);
        c.g.setColour(juce::Colours::white.withAlpha(0.85f));
        c.g.fillEllipse(0, 0, 11, 11);
        c.g.setColour(juce::Colours::black);
        c.g.drawEllipse(0.5f, 0.5f, 10, 10, 1.5f);
        // Both forms get the level bar; growing adds an upright one, turning the minus into a
        // plus.
        c.g.drawLine(3, 5.5f, 8, 5.5f, 1.5f);
        if (grow)
            c.g.drawLine(5.5f, 3, 5.5f, 8, 1.5f);
        out.cursor(grow ? "magnify.png" : "shrink.png", c.image);
    }
    {
        Canvas c(32, 32); // pencil, hot spot (0, 0)
        juce::Path p;
        p.startNewSubPath(0, 0);
        p.lineTo(5, 2);
        p.lineTo(20, 17);
        p.lineTo(17, 20);
        p.lineTo(2, 5);
        p.closeSubPath();
        outlined(c.g, p, Colour(250, 206, 60));
        out.cursor("pencil.png", c.image);
    }
    // Both arrows use the same shaft, from y = 4 to 26, with its ends swapped. Its midpoint is 15,
    // so the hot spot is the centre of the arrow either way.
    auto arrowCursor = [&](const char* name, bool up) {
        Canvas c(32, 32); // hot spot (15, 15)
        juce::Path p;
        if (up)
            p.addArrow({15, 26, 15, 4}, 3.0f, 11.0f, 8.0f);
        else
            p.addArrow({15, 4, 15, 26}, 3.0f, 11.0f, 8.0f);
        outlined(c.g, p, juce::Colours::white);
        out.cursor(name, c.image);
    };
    arrowCursor("down.png", false);
    arrowCursor("up.png", true);
    auto ramp = [&](const char* name, bool rising) {
        Canvas c(32, 32); // fades: hot spot (15, 15) and (15, 16)
        juce::Path p;
        if (rising)
            p.addTriangle(4, 24, 28, 24, 28, 6);
        else
            p.addTriangle(4, 24, 28, 24, 4, 6);
        outlined(c.g, p, Colour(140, 220, 240).withAlpha(0.9f));
        c.g.setColour(juce::Colours::black);
        // A 3 by 3 mark covering pixels 14 to 16, centred on (15, 15), shows the acting point
        // inside the slope.
        c.g.fillRect(14, 14, 3, 3);
        out.cursor(name, c.image);
    };
    ramp("fadeIn.png", true);
    ramp("fadeOut.png", false);
    auto ibeam = [&](const char* name, bool left) {
        Canvas c(32, 32); // hot spot (15, 15)
        c.g.setColour(juce::Colours::black);
        c.g.fillRect(14, 5, 3, 21);
        c.g.setColour(juce::Colours::white);
        c.g.fillRect(15, 6, 1, 19);
        c.g.setColour(juce::Colours::black);
        // The bars at top and bottom go to one side only: columns 9 to 14 on the left or 16 to 21
        // on the right. Either way they share one column with the stem and leave its white centre
        // line at 15 untouched.
        c.g.fillRect(left ? 9 : 16, 5, 6, 2);
        c.g.fillRect(left ? 9 : 16, 24, 6, 2);
        out.cursor(name, c.image);
    };
    ibeam("ibeamL.png", true);
    ibeam("ibeamR.png", false);
}
} // namespace

void drawChrome(SkinWriter& out)
{
    titlePieces(out, true);
    titlePieces(out, false);
    titleButton(out, Glyph::close, "buttonTitleClose");
    titleButton(out, Glyph::minimise, "buttonTitleMinimize");
    titleButton(out, Glyph::restore, "buttonTitleRestore");
    contentPieces(out);
    scrollParts(out);
    cursors(out);
}
} // namespace skin
