/*
 * Trades the live parameters with their compare copies in two passes. SwapGroups() exchanges
 * values and flags and collects the live parameters that differed; SwapCompareState() announces
 * those once all groups are done, so a watcher called from there finds the whole exchange
 * finished.
 */
#include "device/sync/CompareSwap.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"

namespace qx {
namespace {

// Parameters are paired by index, so both groups must hold them in the same order. The shorter
// group ends the loop: with 40 against 38, the last two keep their values.
void SwapGroups(XParamGroup* live, XParamGroup* compare, XList<XParam*>& changed)
{
    if (live == nullptr || compare == nullptr)
        return;
    for (int32_t k = 0;; ++k)
    {
        XParam* l = live->GetParamAt(k);
        XParam* c = compare->GetParamAt(k);
        if (l == nullptr || c == nullptr)
            break;
        const bool tracking = l->IsTrackingChanges();
        l->TrackChanges(false);
        bool differs;
        if (l->GetValueKind() == PVK_TEXT)
        {
            const XString lt = l->GetValueText(); // the text buffer is reused by the next request
            const XString ct = c->GetValueText();
            differs = lt != ct;
            l->SetValueFromText(ct.c_str(), false);
            c->SetValueFromText(lt.c_str(), false);
        }
        else
        {
            const double lv = l->GetValue();
            const double cv = c->GetValue();
            differs = lv != cv;
            l->SetValueRaw(cv, false);
            c->SetValueRaw(lv, false);
        }
        const uint32_t lf = l->GetFlags();
        const uint32_t cf = c->GetFlags();
        // Equal values with different flags still count as a change, so watchers hear of it.
        if (lf != cf)
        {
            l->SetFlags(cf);
            c->SetFlags(lf);
            differs = true;
        }
        l->TrackChanges(tracking);
        if (differs)
            changed.push_back(l);
    }
}

} // namespace

void SwapCompareState(XHandler* except)
{
    XList<XParam*> changed;
    for (int i = 0; i < GetInputChannelCount(); ++i)
        SwapGroups(GetInputChannel(i), GetCompareInputChannel(i), changed);
    for (int i = 0; i < GetOutputChannelCount(); ++i)
        SwapGroups(GetOutputChannel(i), GetCompareOutputChannel(i), changed);
    if (GlobalParamGroups* groups = GlobalParamGroups::Current())
        SwapGroups(&groups->Preset(), &groups->ComparePreset(), changed);
    // Compare copies are not in this list, so only watchers of the live side are called.
    for (XParam* p : changed)
    {
        const bool tracking = p->IsTrackingChanges();
        p->TrackChanges(false);
        p->NotifyWatchers(PN_VALUE_CHANGED, except);
        p->TrackChanges(tracking);
    }
}

} // namespace qx
