/*
 * Copies both inputs, all six outputs and the preset header between the live and the compare
 * setting, in the direction given by toLive.
 */
#include "params/linking/CopyCompare.h"

#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

namespace {

void CopyEntry(XParam* from, XParam* to, bool notify)
{
    // Text has no numeric value to carry over, so it travels as a string; other kinds go through
    // the raw setter.
    if (from->GetValueKind() == PVK_TEXT)
    {
        const XString text = from->GetValueText(); // the returned buffer is reused by the next request
        to->SetValueFromText(text.c_str(), notify);
    }
    else
    {
        to->SetValueRaw(from->GetValue(), notify);
    }
    to->SetFlags(from->GetFlags());
}

void CopyPresetHeader(XParamGroup& live, XParamGroup& compare, bool toLive)
{
    // Parameters are paired by position, so both groups need the same order; the walk ends where
    // either runs out.
    for (int k = 0;; ++k)
    {
        XParam* liveParam = live.GetParamAt(k);
        XParam* compareParam = compare.GetParamAt(k);
        if (liveParam == nullptr || compareParam == nullptr)
            break;
        // Tracking is switched off around the copy and then put back as found.
        const bool wasTracking = liveParam->IsTrackingChanges();
        liveParam->TrackChanges(false);
        if (toLive)
            CopyEntry(compareParam, liveParam, false);
        else
            CopyEntry(liveParam, compareParam, true);
        liveParam->TrackChanges(wasTracking);
    }
}

} // namespace

void CopyCompare(bool toLive)
{
    for (int i = 0; i < 2; ++i)
        CopyInputCompare(i, toLive);
    for (int i = 0; i < 6; ++i)
        CopyOutputCompare(i, toLive);
    if (qx::GlobalParamGroups* groups = qx::GlobalParamGroups::Current())
        CopyPresetHeader(groups->Preset(), groups->ComparePreset(), toLive);
}
