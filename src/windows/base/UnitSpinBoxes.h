#pragma once
// One delay's spin boxes, one per display unit, stacked at the same place; the one of the
// unit chosen by the units parameter is visible.

#include "gui/XView.h"
#include "windows/base/DelayUnits.h"
#include "windows/base/SpinLook.h"

class DelayUnitParams;
class SpinBox;

class UnitSpinBoxes : public XView
{
public:
    /** msLook: the look of the ms box; otherLook: the other units'. */
    UnitSpinBoxes(const XString& name, DelayUnitParams& delay, XParam* units, const qx::win::SpinLook& msLook,
                  const qx::win::SpinLook& otherLook);

    SpinBox* ForUnit(int32_t unit) const;
    /** The box shown now, or null for an unknown unit. */
    SpinBox* Visible() const;

private:
    SpinBox* boxes[qx::delay::kUnitCount] = {};
};
