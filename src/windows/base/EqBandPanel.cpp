/*
 * Builds the rows of controls for one EQ band and moves the focus to that band when the user edits
 * one of its parameters. A derived panel finds the parameters, passes them to AddRows, which calls
 * back into its Caption, Spin and Drop for the actual controls, and then to WatchBand. Rows 1 and
 * 2 hold alternatives that share a place, and show conditions decide which is seen.
 */
#include "windows/base/EqBandPanel.h"

#include "gui/controls/XComboBox.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SpinBox.h"

#include <algorithm>

EqBandPanel::EqBandPanel(const XString& name, int bandIndex, XParam* focusParam)
    : XView(name), band(bandIndex), focus(focusParam)
{
}

EqBandPanel::~EqBandPanel() { XParam::RemoveWatcherEverywhere(this); }

EqBandPanel::Fields EqBandPanel::FindFields(XParamGroup& group, const std::function<int32_t(qx::BandField)>& idOf)
{
    using qx::BandField;
    Fields fields;
    fields.type = group.FindParam(idOf(BandField::Type));
    fields.gain = group.FindParam(idOf(BandField::Gain));
    fields.freq = group.FindParam(idOf(BandField::Freq));
    fields.q = group.FindParam(idOf(BandField::Q));
    fields.slope = group.FindParam(idOf(BandField::Slope));
    fields.bypass = group.FindParam(idOf(BandField::Bypass));
    return fields;
}

// Type 1 is the shelf, 2 the peaking type, 3 and 4 the pass types. This calls pure virtual
// functions, so it must run from the derived constructor, not from this class's own.
void EqBandPanel::AddRows(const Fields& fields, XParam* passSlope, const char* freqCaption)
{
    Caption("TYPE", 0);
    type = Drop("TypeBox", fields.type, 0);

    XText* gainCaption = Caption("GAIN", 1);
    gain = Spin("GainBox", fields.gain, 1);
    for (XView* v : {static_cast<XView*>(gainCaption), static_cast<XView*>(gain)})
    {
        v->SetShowParam(fields.type, 0);
        v->AddShowValue(1);
        v->AddShowValue(2);
    }
    XText* passQCaption = Caption("RESP / Q", 1);
    passQ = Spin("PassQBox", fields.q, 1);
    // This pair depends on passSlope alone, not on the type. That parameter must therefore read 1
    // only for a pass type, or the pair would show together with GAIN in the same row.
    for (XView* v : {static_cast<XView*>(passQCaption), static_cast<XView*>(passQ)})
        v->SetShowParam(passSlope, 1);

    XText* slopeCaption = Caption("SLOPE", 2);
    slope = Drop("SlopeBox", fields.slope, 2);
    for (XView* v : {static_cast<XView*>(slopeCaption), static_cast<XView*>(slope)})
    {
        v->SetShowParam(fields.type, 0);
        for (int t : {1, 3, 4})
            v->AddShowValue(t);
    }
    XText* qCaption = Caption("RESP / Q", 2);
    // Edits the same parameter as passQ; only the row and the show condition differ.
    q = Spin("QBox", fields.q, 2);
    for (XView* v : {static_cast<XView*>(qCaption), static_cast<XView*>(q)})
        v->SetShowParam(fields.type, 2);

    Caption(freqCaption, 3);
    freq = Spin("FreqBox", fields.freq, 3);
}

void EqBandPanel::WatchBand(const Fields& fields)
{
    for (XParam* p : {fields.type, fields.gain, fields.freq, fields.q, fields.slope, fields.bypass})
        if (p != nullptr)
        {
            p->AddWatcher(this, 0, false);
            bandParams.push_back(p);
        }
}

void EqBandPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (code == PN_VALUE_EDITED && focus != nullptr &&
        std::find(bandParams.begin(), bandParams.end(), param) != bandParams.end())
    {
        // Writes only when the focus really moves, so further edits in the same band send no focus
        // notification. Program changes of the band's values do not get here and leave the focus
        // alone.
        if (focus->GetValue() != band)
            focus->SetValueRaw(band, true);
        return;
    }
    if (code == PN_DESTROYED)
        bandParams.erase(std::remove(bandParams.begin(), bandParams.end(), param), bandParams.end());
    XView::ParamChanged(code, param, key);
}
