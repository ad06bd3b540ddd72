#pragma once
// Small value types carried by messages and used by the views: rectangle, point and colour.

#include <cstdint>

/** Rectangle given by its four edges (right and bottom exclusive). */
struct XRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const XRect&) const = default;
};

/** Point of two int32 coordinates. */
struct XPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const XPoint&) const = default;
};

/** Colour as red, green, blue and alpha bytes, in that order in memory. */
struct XRGB
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    bool operator==(const XRGB&) const = default;
};
