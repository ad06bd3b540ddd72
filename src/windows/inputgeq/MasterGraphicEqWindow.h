#pragma once
// The "Input Graphic Eq" window: both inputs' 31-band graphic equalisers. One graph area shows
// input A's and input B's responses (the selected input on top), each the sum of the 31
// graphic bands and, with "SHOW PEQ" on, the input's ten parametric bands; a tab per input
// selects which input the 31 faders below edit.

#include "windows/base/InputEqWindow.h"
#include "windows/inputgeq/GEQFlatRun.h"
#include "windows/inputgeq/GraphicEqParams.h"

#include <memory>

namespace qx {
class ScopedEditStep;
}
class GEQFilterPanel;
class XButton;
class XEQView;

class MasterGraphicEqWindow : private qx::win::LocalParams<GraphicEqParams>, public InputEqWindow
{
public:
    static constexpr const char* kTitle = "Input Graphic Eq";
    static constexpr int kGraphicBands = GraphicEqParams::kGraphicBands;
    static constexpr int kParametricBands = GraphicEqParams::kParametricBands;
    /** Graph bands: the parametric overlay first, then the graphic bands. */
    static constexpr int kGraphBands = kParametricBands + kGraphicBands;

    MasterGraphicEqWindow();
    ~MasterGraphicEqWindow() override;

    // Parts of the built window (null before the first showing).
    GraphicEqParams* Params() const { return local.get(); }
    XEQView* Graph(int input) const;
    GEQFilterPanel* Panel(int input, int band) const;
    XButton* ShowPEQButton() const { return showPeqButton; }

    /** "EQ Flat": when any gain of the selected input is set, asks, and on "Yes" starts the
        paced run. Runs the question modally: call it from the event loop. */
    void FlattenSelectedInput();
    /** Starts the paced run on the selected input without asking (false: one runs already). */
    bool StartFlatRun();
    /** The paced run, while one runs. */
    GEQFlatRun* FlatRun() const { return flatRun.get(); }
    /** How the last paced run ended. */
    GEQFlatRun::End LastFlatEnd() const { return lastFlatEnd; }
    int FlatRunsEnded() const { return flatRunsEnded; }

    void visibilityChanged() override;

protected:
    void Build() override;
    void ApplyStyles() override;
    void WatchedChanged(XParam* param, int32_t key) override;
    void WatchedDestroyed(XParam* param) override;

private:
    void BuildGraph(int input);
    bool IsEqOn(int input) const;
    bool IsFlatLinked(int input) const;
    void ApplyRange();
    void UpdateLinkState();
    void ApplyDrawQ(int input, int band);
    void ApplyOverlay(int input);
    void ApplyOverlayDraw(int input, int band);

    XEQView* graphs[kInputs] = {};
    GEQFilterPanel* panels[kInputs][kGraphicBands] = {};
    XButton* showPeqButton = nullptr;
    XParam* linkWindowFlag = nullptr; // the input linking window's own flag
    std::unique_ptr<GEQFlatRun> flatRun;
    std::unique_ptr<qx::ScopedEditStep> flatStep; // the run is one step of the edit history
    GEQFlatRun::End lastFlatEnd = GEQFlatRun::End::Done;
    int flatRunsEnded = 0;
};
