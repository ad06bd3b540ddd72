#include "filters/DrawType.h"

#include <cmath>

namespace qx {

int designCodeFor(double typeValue)
{
    // Compare before converting: a NaN or huge value must not reach the integer cast.
    if (!(typeValue > -1.0 && typeValue < DrawType::Last + 1.0))
        return DrawType::Peaking;
    return static_cast<int>(typeValue);
}

XString drawTypeName(double typeValue)
{
    static const char* const names[] = {"Low Shelf", "High Shelf", "Peaking",  "Low Pass",
                                        "High Pass", "Band Pass",  "Band Stop"};
    if (!(typeValue > -1.0 && typeValue < 7.0))
        return "error";
    return names[static_cast<int>(typeValue)];
}

} // namespace qx
