// Captioned push and toggle buttons, tabs and tab bars, band headers, small icons
// and caption plates. Lit forms glow in the colour of what they switch.
#include "Families.h"
#include "Paint.h"

namespace skin {
namespace {
// A hardware-style key: dark when off; when lit, a coloured lamp strip and caption.
juce::Image key(int w, int h, const juce::String& caption, bool lit, Colour litColour, float fontPx = 0)
{
    Canvas c(w, h);
    // Insetting by half a pixel puts the edges on pixel centres, where a thin line fills whole
    // pixels instead of blurring over two. At w = 60 the face runs from 0.5 to 59.5.
    R face(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    // litColour counts only when lit; an unlit key is the same grey whatever colour the caller
    // passes. The !lit flag takes the place that !pressed has in the title bar and scroll bar
    // buttons, so a lit key gets the bevel of a pressed one.
    bevel(c.g, face, lit ? scaled(litColour, 0.42f) : Colour(70, 72, 77), !lit, 3.0f);
    if (lit)
    {
        c.g.setColour(litColour.withAlpha(0.85f));
        c.g.drawRoundedRectangle(face.reduced(1.0f), 2.5f, 1.2f);
    }
    // A fontPx of zero or less means "derive it from the height": 55 percent of h, held between 8
    // and 13. A height of 18 gives 9.9, while 25 would give 13.75 and is cut to 13.
    float px = fontPx > 0 ? fontPx : juce::jlimit(8.0f, 13.0f, h * 0.55f);
    text(c.g, caption, face.reduced(3.0f, 0.0f), lit ? litColour.brighter(0.6f) : pal::label, sans(px, true));
    return c.image;
}

// Draws both forms from the same size, caption and font, so swapping one image for the other moves
// nothing but the lighting. The unlit image goes to the first name and the lit one to the second.
void keyPair(SkinWriter& out, const juce::String& off, const juce::String& on, int w, int h,
             const juce::String& caption, Colour litColour, float fontPx = 0)
{
    out.image(off, key(w, h, caption, false, litColour, fontPx));
    out.image(on, key(w, h, caption, true, litColour, fontPx));
}

void chain(Graphics& g, R r, Colour c, bool broken)
{
    // Each link takes 42 percent of the width, which leaves a gap of 16 percent in the middle. For
    // a rectangle 22 wide and 14 high the links are 9.24 wide and 7.7 high, the cap of 8 not being
    // reached. A corner radius of h / 2 rounds the ends fully.
    float cy = r.getCentreY(), w = r.getWidth() * 0.42f, h = juce::jmin(8.0f, r.getHeight() * 0.55f);
    g.setColour(c);
    g.drawRoundedRectangle(R(r.getX(), cy - h / 2, w, h), h / 2, 1.8f);
    g.drawRoundedRectangle(R(r.getRight() - w, cy - h / 2, w, h), h / 2, 1.8f);
    // The joining bar starts 60 percent into the left link and ends at the mirrored point of the
    // right one, so it bridges the gap and overlaps both. A broken chain leaves the gap open and
    // gets two short slanted ticks, one above and one below the centre.
    if (!broken)
        g.drawLine(r.getX() + w * 0.6f, cy, r.getRight() - w * 0.6f, cy, 1.8f);
    else
    {
        g.drawLine(r.getCentreX() - 2, cy - h / 2 - 2, r.getCentreX() - 4, cy - h / 2 - 5, 1.2f);
        g.drawLine(r.getCentreX() + 2, cy + h / 2 + 2, r.getCentreX() + 4, cy + h / 2 + 5, 1.2f);
    }
}

void linkButtons(SkinWriter& out, const juce::String& block)
{
    // Four images per block, one for each mix of linked and bright. The linked state picks the
    // chain, the caption and the file name; brightness picks the face and ink.
    for (bool linked : {true, false})
        for (bool bright : {true, false})
        {
            Canvas c(96, 22);
            R face(0.5f, 0.5f, 95, 21);
            bevel(c.g, face, bright ? Colour(58, 70, 76) : Colour(62, 63, 66), true, 3.0f);
            // The focus colour is kept for a bright linked button. Both dim forms share one ink,
            // so there only the chain and the caption tell linked from unlinked.
            auto ink = bright ? (linked ? pal::focus : pal::text) : pal::dim;
            chain(c.g, R(6, 4, 22, 14), ink, !linked);
            text(c.g, (linked ? "LINKED " : "LINK ") + block, R(30, 0, 62, 22), ink, sans(10.0f, true),
                 juce::Justification::centredLeft);
            juce::String name = "buttons\\Input" + block + (linked ? "Link" : "Unlink");
            // The suffix differs in case between the two states: PEQ gives InputPEQLinkDim.png but
            // InputPEQUnlinkdim.png. Bright forms have no suffix.
            name += bright ? "" : (linked ? "Dim" : "dim");
            out.image(name + ".png", c.image);
        }
}

// A tab: rounded top, open bottom, joining the tab bar below it.
juce::Image tab(int w, int h, Colour colour, bool selected)
{
    Canvas c(w, h);
    juce::Path p;
    // The shape is made 6 pixels taller than needed and runs off the canvas, so its bottom outline
    // is cut away and the sides reach the last row. That is what leaves the tab open. The four
    // flags round the two top corners only.
    p.addRoundedRectangle(0.5f, 0.5f, w - 1.0f, (float)h + 6, 6.0f, 6.0f, true, true, false, false);
    // The colour argument is used only for a selected tab. An unselected one is a fixed grey, so
    // the colour passed with it has no effect on the image.
    auto top = selected ? colour.brighter(0.25f) : Colour(78, 80, 86);
    auto bottom = selected ? colour.darker(0.15f) : Colour(50, 51, 55);
    c.g.setGradientFill(juce::ColourGradient(top, 0, 0, bottom, 0, (float)h, false));
    c.g.fillPath(p);
    c.g.setColour(pal::edgeDark);
    c.g.strokePath(p, juce::PathStrokeType(1.0f));
    c.g.setColour(juce::Colours::white.withAlpha(selected ? 0.4f : 0.15f));
    // The highlight stops 6 pixels short of each side, the corner radius, so it stays on the
    // straight part of the top edge.
    c.g.drawLine(6, 1.5f, w - 6.0f, 1.5f, 1.0f);
    return c.image;
}

// Fills the bar with a gradient that darkens downwards, then lays a light row on top and a dark
// row at the bottom. The light row leaves out the first and last pixel, where the corners are
// rounded.
juce::Image tabBar(int w, int h, Colour colour)
{
    Canvas c(w, h);
    c.g.setGradientFill(juce::ColourGradient(colour.darker(0.1f), 0, 0, scaled(colour, 0.45f), 0, (float)h, false));
    c.g.fillRoundedRectangle(0, 0, (float)w, (float)h, 2.0f);
    c.g.setColour(juce::Colours::white.withAlpha(0.3f));
    c.g.fillRect(1, 0, w - 2, 1);
    c.g.setColour(juce::Colours::black.withAlpha(0.6f));
    c.g.fillRect(0, h - 1, w, 1);
    return c.image;
}

// Draws a band's header with a small lamp left of its caption. Lit and unlit forms share one
// layout, so switching between them shifts neither the lamp nor the text.
juce::Image bandHeader(int w, int h, const juce::String& caption, bool lit)
{
    Canvas c(w, h);
    R face(0.5f, 0.5f, w - 1.0f, h - 1.0f);
    bevel(c.g, face, lit ? Colour(30, 92, 110) : Colour(66, 68, 73), true, 3.0f);
    if (lit)
    {
        c.g.setColour(pal::focus);
        c.g.drawRoundedRectangle(face.reduced(0.5f), 3.0f, 1.2f);
    }
    // Dividing by 2.0f keeps the half pixel that integer division would drop: at h = 19 the lamp
    // spans 6.5 to 12.5, centred on 9.5. The caption's box is trimmed by 10 on the left to make
    // room for it.
    lamp(c.g, R(5, h / 2.0f - 3, 6, 6), pal::focus, lit, true);
    text(c.g, caption, face.withTrimmedLeft(10), lit ? juce::Colours::white : pal::label, sans(11.0f, true));
    return c.image;
}

// Draws one of four pictures on a common 22 by 20 canvas, chosen by kind. Values 0 to 2 have their
// own branch, and anything else falls through to the chain.
void icon(SkinWriter& out, const juce::String& name, int kind)
{
    Canvas c(22, 20);
    if (kind == 0) // blank: an empty socket
    {
        c.g.setColour(juce::Colours::white.withAlpha(0.08f));
        c.g.drawRoundedRectangle(R(3.5f, 3.5f, 15, 13), 2.0f, 1.0f);
    }
    else if (kind == 1) // visible: an eye
    {
        juce::Path eye;
        eye.startNewSubPath(2, 10);
        // A quadratic curve reaches only halfway to its control point. With the ends at y = 10 and
        // controls at 1 and 19, the lids peak at 5.5 and 14.5, which leaves room for the pupil
        // from 7 to 13.
        eye.quadraticTo(11, 1, 20, 10);
        eye.quadraticTo(11, 19, 2, 10);
        c.g.setColour(Colour(120, 220, 140));
        c.g.strokePath(eye, juce::PathStrokeType(1.6f));
        c.g.fillEllipse(8, 7, 6, 6);
    }
    else if (kind == 2) // lock: a padlock
    {
        c.g.setColour(pal::ledYellow);
        c.g.drawRoundedRectangle(R(7, 3, 8, 9), 3.5f, 1.8f);
        // The body is filled after the shackle and starts at y = 9, so it hides the lower end of
        // the shackle's outline, which reaches down to 12.
        c.g.fillRoundedRectangle(R(4, 9, 14, 9), 1.5f);
        c.g.setColour(juce::Colours::black.withAlpha(0.7f));
        c.g.fillRect(10, 12, 2, 3);
    }
    else // link: a chain
        chain(c.g, R(1, 3, 20, 14), pal::focus, false);
    out.image(name, c.image);
}

// Draws the caption alone, with no face or frame behind it.
juce::Image plate(int w, int h, const juce::String& caption, Colour ink, float px)
{
    Canvas c(w, h);
    text(c.g, caption, R(0, 0, (float)w, (float)h), ink, sans(px, true));
    return c.image;
}
} // namespace

// Writes the whole button family. Names, including their mixed upper and lower case, are passed on
// as written, so a change here must be matched wherever an image is loaded by name.
void drawButtons(SkinWriter& out)
{
    const Colour amber(250, 176, 40), mute(236, 56, 44), green(80, 226, 100);
    keyPair(out, "buttons\\bypassDim.png", "buttons\\bypassLit.png", 60, 18, "BYPASS", amber);
    keyPair(out, "buttons\\bypassNarrowDim.png", "buttons\\bypassNarrowLit.png", 44, 16, "BYP", amber);
    keyPair(out, "buttons\\buttonMute.png", "buttons\\buttonMuteLit.png", 65, 25, "MUTE", mute);
    keyPair(out, "buttons\\buttonCompareDim.png", "buttons\\buttonCompareLit.png", 90, 26, "COMPARE", amber);
    // Only a lit form is written. Its 96 by 22 size equals that of the link buttons drawn next.
    out.image("buttons\\inputsLinkedLit.png", key(96, 22, "A = B LINKED", true, pal::focus, 10.0f));
    for (auto block : {"PEQ", "GEQ", "Delay"})
        linkButtons(out, block);
    struct Range
    {
        const char* size;
        int w, h;
        float px;
    };
    // Three sizes by two ranges give six images, such as btnEqRange24Large.png. Only the 12 dB
    // form gets the tinted face and focus-coloured figure.
    for (auto r : {Range{"Large", 26, 24, 9.5f}, Range{"Medium", 24, 20, 9.0f}, Range{"Small", 22, 18, 8.0f}})
        for (auto db : {24, 12})
        {
            Canvas c(r.w, r.h);
            bevel(c.g, R(0.5f, 0.5f, r.w - 1.0f, r.h - 1.0f), db == 12 ? Colour(40, 74, 86) : Colour(70, 72, 77), true,
                  3.0f);
            // The two bytes are the UTF-8 form of the plus-minus sign. They need fromUTF8, because
            // a plain juce::String built from char data expects ASCII.
            text(c.g, juce::String::fromUTF8("\xc2\xb1") + juce::String(db), R(0, 1, (float)r.w, r.h * 0.55f),
                 db == 12 ? pal::focus.brighter(0.3f) : pal::text, condensed(r.px + 1, true));
            text(c.g, "dB", R(0, r.h * 0.5f, (float)r.w, r.h * 0.45f), pal::label, condensed(r.px - 1.0f));
            out.image(juce::String("buttons\\btnEqRange") + juce::String(db) + r.size + ".png", c.image);
        }

    const juce::String peq = "InputParametricEq\\";
    // On and off have different captions, so they are drawn one by one and not through keyPair.
    out.image(peq + "eqOnLit.png", key(116, 28, "EQ ON", true, green, 13.0f));
    out.image(peq + "EqOffDim.png", key(116, 28, "EQ OFF", false, green, 13.0f));
    out.image(peq + "eqFlat.png", key(116, 28, "EQ FLAT", false, amber, 13.0f));
    keyPair(out, peq + "showPEQUp.png", peq + "showPEQDown.png", 110, 28, "SHOW PEQ", pal::focus, 12.0f);
    keyPair(out, peq + "bypassSmallDim.png", peq + "bypassSmallLit.png", 60, 16, "BYPASS", amber, 9.0f);
    // Band 0 is captioned HPF and bands 1 to 9 carry their own index, so here file number and
    // caption agree.
    for (int k = 0; k < 10; ++k)
        for (bool lit : {false, true})
            out.image(peq + "ParametricBand" + juce::String(k) + (lit ? "Lit" : "Dim") + ".png",
                      bandHeader(72, 19, k == 0 ? "HPF" : "BAND " + juce::String(k), lit));
    out.image(peq + "InputTabBarOrange.png", tabBar(780, 13, pal::inputA));
    out.image(peq + "InputEqTabBarCyan.png", tabBar(780, 13, pal::inputB));
    out.image(peq + "InputEqTabGrey.png", tab(115, 25, pal::edgeLight, false));
    out.image(peq + "InputEqTabOrange.png", tab(115, 25, pal::inputA, true));
    out.image(peq + "InputEqTabCyan.png", tab(115, 25, pal::inputB, true));
    // The grey tab is also made available under a name without the folder, after the image itself
    // has been written.
    out.alias(peq + "InputEqTabGrey.png", "InputEqTabGrey.png");

    const juce::String ch = "ChannelEq\\";
    for (int i = 0; i < kOutputColours; ++i)
    {
        auto oc = outputColour(i);
        out.image(ch + "ChannelEqTabBar" + oc.name + ".png", tabBar(780, 13, oc.colour));
        out.image(ch + "ChannelEqTab" + oc.name + ".png", tab(85, 25, oc.colour, true));
    }
    out.image(ch + "ChannelEqTabDim.png", tab(85, 25, pal::edgeLight, false));
    out.alias(ch + "ChannelEqTabDim.png", "ChannelEqTabDim.png");
    // Files count from 0 but captions from 1: Band0Lit.png reads BAND 1. This differs from the
    // parametric bands above.
    for (int k = 0; k < 5; ++k)
        for (bool lit : {false, true})
            out.image(ch + "Band" + juce::String(k) + (lit ? "Lit" : "Dim") + ".png",
                      bandHeader(146, 19, "BAND " + juce::String(k + 1), lit));

    keyPair(out, "Configuration\\editModeStandard_dim.png", "Configuration\\editModeStandard_lit.png", 97, 20,
            "STANDARD", pal::focus, 10.5f);
    keyPair(out, "Configuration\\editModeFullEdit_dim.png", "Configuration\\editModeFullEdit_lit.png", 97, 20,
            "FULL EDIT", amber, 10.5f);

    out.image("xover\\hipassLabel.png", plate(80, 14, "HIGH PASS", pal::label, 10.5f));
    out.image("xover\\lopassLabel.png", plate(80, 14, "LOW PASS", pal::label, 10.5f));

    icon(out, "FrontPanelAccess\\Blank.png", 0);
    icon(out, "FrontPanelAccess\\Visible.png", 1);
    icon(out, "FrontPanelAccess\\Lock.png", 2);
    icon(out, "FrontPanelAccess\\Link.png", 3);

    for (bool open : {false, true})
    {
        Canvas c(20, 18);
        // The lamp is lit in both states. Besides the colour, the closed state gets a dark dot on
        // the lamp's centre at (10, 9), so the two can be told apart without relying on hue.
        lamp(c.g, R(3, 2, 14, 14), open ? pal::ledRed : pal::ledGreen, true, true);
        if (!open)
        {
            c.g.setColour(juce::Colours::black.withAlpha(0.5f));
            c.g.fillEllipse(7, 6, 6, 6);
        }
        out.image(open ? "RS232Configuration\\RS232StateOpen.png" : "RS232Configuration\\RS232StateClosed.png",
                  c.image);
    }

    for (int n = 1; n <= 6; ++n)
    {
        Canvas c(40, 28);
        bevel(c.g, R(0.5f, 0.5f, 39, 27), Colour(40, 41, 44), false, 4.0f);
        text(c.g, juce::String(n), R(0, 0, 40, 28), pal::text, sans(22.0f, true));
        out.image("text\\label" + juce::String(n) + ".png", c.image);
    }

    struct Assign
    {
        const char* name;
        const char* caption;
        Colour colour;
    };
    for (auto a : {Assign{"A", "IN A", pal::inputA}, Assign{"B", "IN B", pal::inputB},
                   Assign{"AB", "IN A+B", pal::inputA.interpolatedWith(pal::inputB, 0.5f)}})
    {
        Canvas c(48, 18);
        c.g.setColour(scaled(a.colour, 0.3f));
        // A radius of 8.5 is half the height of 17, which turns the ends into full half circles.
        c.g.fillRoundedRectangle(0.5f, 0.5f, 47, 17, 8.5f);
        c.g.setColour(a.colour);
        c.g.drawRoundedRectangle(0.5f, 0.5f, 47, 17, 8.5f, 1.2f);
        text(c.g, a.caption, R(0, 0, 48, 18), a.colour.brighter(0.4f), sans(10.0f, true));
        out.image(juce::String("OutputDelay\\DelayInputAssign") + a.name + ".png", c.image);
    }
    {
        Canvas c(130, 14);
        text(c.g, "CONNECT LINKED", R(0, 0, 130, 14), pal::label, sans(10.5f, true), juce::Justification::centredLeft);
        out.image("OutputDelay\\checkConnectLines.png", c.image);
    }
}
} // namespace skin
