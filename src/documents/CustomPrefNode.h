#pragma once
// One named custom value of the preferences document.

#include "documents/PosixNames.h"
#include <cstdint>

#include "runtime/XTypes.h"

struct CustomPrefNode
{
    /** Kind letters and the text form each is written in. */
    enum Kind : char
    {
        kInt = 'c',    // "%d"
        kText = 'd',   // the text between quotes
        kBool = 'm',   // "true" / "false"
        kRect = 'n',   // "%d,%d,%d,%d" left, top, right, bottom
        kPoint = 'o',  // "%d,%d"
        kColour = 'p', // "r:%d,g:%d,b:%d,a:%d"
        kFloat = 'q',  // "%f"
    };

    XString name;
    char kind = kInt;
    int32_t intValue = 0;
    XString text;
    bool boolValue = false;
    int32_t rect[4] = {0, 0, 0, 0};
    int32_t point[2] = {0, 0};
    uint8_t colour[4] = {0, 0, 0, 255};
    float floatValue = 0.0f;

    bool operator==(const CustomPrefNode& other) const;
};
