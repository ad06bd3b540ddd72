#pragma once
// The picture view of the unit's display: draws the 192 x 38 display picture the device
// link mirrors from the unit, stretched over the view with hard pixel edges.

#include "gui/XView.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qx {
class UnitDisplayImage;
}

class DisplayPicture : public XView
{
public:
    static constexpr int kWidth = 192;
    static constexpr int kHeight = 38;

    /** Shows the process-wide display picture unless given another one. */
    explicit DisplayPicture(qx::UnitDisplayImage* source = nullptr);

    /** Copies the rows of the picture that changed since the last copy and repaints them;
        false when nothing changed (GUI thread). */
    bool Refresh();
    /** The copy drawn by paint. */
    const juce::Image& Picture() const { return picture; }
    /** Repaints asked for, and rows copied, since construction (tests check that a picture
        that stays the same costs nothing). */
    int RepaintRequests() const { return repaintRequests; }
    int RowsCopied() const { return rowsCopied; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    /** Scales rows [first, last] of the picture into the view-sized copy (hard pixel edges). */
    void ScaleRows(int first, int last);

    qx::UnitDisplayImage& source;
    juce::Image picture;
    juce::Image scaled; // the picture at the view's size: painting is a plain copy
    std::vector<uint8_t> pixels;
    std::array<uint32_t, kHeight> seenRows{}; // the source's row revisions copied so far
    uint32_t copiedRevision = 0;
    int repaintRequests = 0;
    int rowsCopied = 0;
};
