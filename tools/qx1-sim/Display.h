#pragma once
// The unit's 192 x 34 monochrome display and its transfer as DisplayBlocks: 24 bytes per row
// (bit 7 = leftmost pixel), two rows per block so that 17 blocks cover rows 0 ... 33 exactly.

#include "runtime/XTypes.h"

#include <array>
#include <cstdint>

namespace qx::sim {

/** What the unit shows. Levels run 0 (silent) ... 1 (full scale). */
struct DisplayContent
{
    XString presetCode; // "U03", "F12"
    XString presetName;
    XString configName;
    XString status;                // right-hand side of the second line, e.g. "COMPARE", "LOCKED"
    std::array<float, 8> levels{}; // inputs A, B, outputs 1 ... 6
    bool unsaved = false;
};

class Display
{
public:
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 34;
    static constexpr int kBytesPerRow = kWidth / 8;
    static constexpr int kRowsPerBlock = 2;
    static constexpr int kBlocks = kHeight / kRowsPerBlock;
    /** Pixels that show the unsaved-changes marker. */
    static constexpr int kMarkerX = 185, kMarkerY0 = 2, kMarkerY1 = 3;

    void render(const DisplayContent& c);
    bool pixel(int x, int y) const;

    /** DisplayBlock payloads for the blocks that changed since the last call (every block
        when `all`); the last block is always included when anything is sent, because the
        editor repaints on it. */
    XList<XList<uint8_t>> takeBlocks(bool all);

private:
    void clear();
    void set(int x, int y);
    int text(int x, int y, const XString& s, int maxX);
    void bar(int x, int y, int w, int h, float level);

    std::array<uint8_t, kBytesPerRow * kHeight> bits{};
    std::array<uint8_t, kBytesPerRow * kHeight> sent_{};
    bool sentValid = false;
};

/** Names of the configurations 0 ... 6 as the unit shows them. */
XString configurationName(int config);

} // namespace qx::sim
