#pragma once
// The editor's EQ graph: remembers the band last clicked as its highlighted band and mirrors
// it into a focus parameter, so that the band panel below the graph follows the selection.

#include "windows/graph/XEQView.h"

class QX1EQView : public XEQView
{
public:
    explicit QX1EQView(const XString& name = "QX1EQView");
    ~QX1EQView() override;

    /** The parameter that receives the clicked band (may be null). */
    void SetFocusParam(XParam* param);
    XParam* FocusParam() const { return focusParam; }
    /** The highlighted band; the owning window sets it when its focus parameter changes. */
    void SetHighlightedBand(int band) { SetFocusBand(band); }
    int HighlightedBand() const { return FocusBand(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void DeliverParamChange(int32_t code, XParam* param, int32_t key) override;

private:
    XParam* focusParam = nullptr;
};
