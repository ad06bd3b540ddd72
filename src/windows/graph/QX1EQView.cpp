#include "windows/graph/QX1EQView.h"

#include "params/XParam.h"

QX1EQView::QX1EQView(const XString& name) : XEQView(name) {}

QX1EQView::~QX1EQView()
{
    if (focusParam != nullptr)
        focusParam->RemoveWatcher(this);
}

void QX1EQView::SetFocusParam(XParam* param)
{
    if (focusParam == param)
        return;
    if (focusParam != nullptr)
        focusParam->RemoveWatcher(this);
    focusParam = param;
    // Watched only to hear of its destruction; its value reaches the graph through the window.
    if (focusParam != nullptr)
        focusParam->AddWatcher(this, -1, false);
}

void QX1EQView::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && param == focusParam)
    {
        if (code == PN_DESTROYED)
            focusParam = nullptr;
        return;
    }
    XEQView::DeliverParamChange(code, param, key);
}

void QX1EQView::mouseDown(const juce::MouseEvent& e)
{
    XEQView::mouseDown(e);
    if (!AcceptsInput() || !e.mods.isLeftButtonDown())
        return;
    const int band = ActiveBand();
    SetFocusBand(band);
    // A click beside every ball clears the highlight but leaves the panel's band as it is:
    // the focus parameter has no value for "none".
    if (focusParam != nullptr && band >= 0 && band != int(focusParam->GetValue()))
        focusParam->SetValue(band, true);
}
