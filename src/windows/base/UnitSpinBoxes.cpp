/*
 * Keeps one spin box per delay unit, each bound to that unit's parameter, and lets the units
 * parameter decide which one shows.
 */
#include "windows/base/UnitSpinBoxes.h"

#include "params/XParam.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/SpinBox.h"

using namespace qx::delay;

UnitSpinBoxes::UnitSpinBoxes(const XString& name, DelayUnitParams& delay, XParam* units,
                             const qx::win::SpinLook& msLook, const qx::win::SpinLook& otherLook)
    : XView(name)
{
    SetTransparent(true);
    int w = 0, h = 0;
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
    {
        SpinBox* box = qx::win::AddSpinBox(*this, name + ShortName(unit), unit == kMilliseconds ? msLook : otherLook,
                                           delay.ForUnit(unit), 0, 0);
        // The view takes the largest width and height, so it holds whichever box is shown: widths
        // of 70 and 84 give 84.
        w = std::max(w, box->getWidth());
        h = std::max(h, box->getHeight());
        box->SetShowParam(units, unit);
        boxes[unit] = box;
    }
    setSize(w, h);
}

// The unit is tested before it is used as an index; one that fails the test gives null.
SpinBox* UnitSpinBoxes::ForUnit(int32_t unit) const { return IsKnownUnit(unit) ? boxes[unit] : nullptr; }

SpinBox* UnitSpinBoxes::Visible() const
{
    // The constructor fills each slot, so the boxes need no null test here.
    for (SpinBox* box : boxes)
        if (box->isVisible())
            return box;
    return nullptr;
}
