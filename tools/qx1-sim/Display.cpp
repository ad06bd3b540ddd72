/*
 * Draws the unit's screen into a packed bitmap and hands out the parts an editor still lacks.
 * render clears and redraws the whole bitmap through text, bar and set, which clips; takeBlocks
 * then compares it with sent_, the copy kept from its previous call, and returns the changed
 * blocks. Call render first, since takeBlocks draws nothing itself.
 */
#include "Display.h"

#include "BitmapFont.h"

#include <algorithm>
#include <cstring>

namespace qx::sim {

XString configurationName(int config)
{
    static const char* const kNames[7] = {"2-Way Stereo + FR",    "3-Way Stereo",       "4-Way + FR",
                                          "5-way + FR",           "Free Configuration", "3W Stereo-Mono Sub+FR",
                                          "4W Stereo-Mono Sub/LF"};
    return config >= 0 && config < 7 ? kNames[config] : "---";
}

void Display::clear() { bits.fill(0); }

void Display::set(int x, int y)
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return;
    bits[size_t(y * kBytesPerRow + x / 8)] |= uint8_t(0x80 >> (x % 8));
}

bool Display::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
        return false;
    return (bits[size_t(y * kBytesPerRow + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Draws whole glyphs only, stopping before one would cross maxX, and returns where the next would
// start; render uses that to place the name after the code.
int Display::text(int x, int y, const XString& s, int maxX)
{
    for (char c : s)
    {
        if (x + kGlyphWidth > maxX)
            break;
        const uint8_t* rows = glyphRows(c);
        for (int r = 0; r < kGlyphHeight; ++r)
            for (int b = 0; b < kGlyphWidth; ++b)
                if (rows[r] & (0x10 >> b))
                    set(x + b, y + r);
        x += kGlyphAdvance;
    }
    return x;
}

void Display::bar(int x, int y, int w, int h, float level)
{
    const int lit = int(std::clamp(level, 0.0f, 1.0f) * float(w) + 0.5f);
    for (int i = 0; i < w; ++i)
        for (int r = 0; r < h; ++r)
            // Unlit part keeps a dotted baseline so an empty bar is still visible.
            if (i < lit || (r == h - 1 && i % 4 == 0))
                set(x + i, y + r);
}

void Display::render(const DisplayContent& c)
{
    clear();
    // Line 1 stops short of the marker column.
    const int afterCode = text(1, 1, c.presetCode, kMarkerX - 4);
    text(afterCode + kGlyphAdvance, 1, c.presetName, kMarkerX - 4);
    if (c.unsaved)
    {
        set(kMarkerX, kMarkerY0);
        set(kMarkerX, kMarkerY1);
    }
    const int statusWidth = int(c.status.size()) * kGlyphAdvance;
    text(1, 10, c.configName, kWidth - statusWidth - 6);
    text(kWidth - statusWidth, 10, c.status, kWidth);
    for (int i = 0; i < 8; ++i)
    {
        // Levels 0 to 3 fill the left column and 4 to 7 the right: i = 5 gives col 1, row 1, so
        // its bar starts at x 97, y 23.
        const int col = i / 4, row = i % 4;
        bar(1 + col * 96, 19 + row * 4, 90, 3, c.levels[size_t(i)]);
    }
}

XList<XList<uint8_t>> Display::takeBlocks(bool all)
{
    XList<XList<uint8_t>> out;
    const size_t blockBytes = size_t(kBytesPerRow * kRowsPerBlock);
    bool any = false;
    for (int b = 0; b < kBlocks; ++b)
    {
        const size_t off = size_t(b) * blockBytes;
        const bool changed = all || !sentValid || std::memcmp(&bits[off], &sent_[off], blockBytes) != 0;
        any = any || changed;
        // The last block goes along whenever an earlier one changed: if only block 5 differs,
        // blocks 5 and 16 are returned; if none differs, the list stays empty.
        if (!changed && !(b == kBlocks - 1 && any))
            continue;
        XList<uint8_t> p = {uint8_t(b), uint8_t(kBlocks - 1), 0, 0, uint8_t(kBytesPerRow), uint8_t(kRowsPerBlock)};
        p.insert(p.end(), bits.begin() + std::ptrdiff_t(off), bits.begin() + std::ptrdiff_t(off + blockBytes));
        out.push_back(std::move(p));
    }
    // The whole frame is recorded as sent here, so a caller that discards the result must ask for
    // all blocks next time.
    sent_ = bits;
    sentValid = true;
    return out;
}

} // namespace qx::sim
