#pragma once
// The "Input Graphic Eq" window: both inputs' 31-band graphic equalisers. One graph area shows
// input A's and input B's responses (the selected input on top), each the sum of the 31
// graphic bands and, with "SHOW PEQ" on, the input's ten parametric bands; a tab per input
// selects which input the 31 faders below edit.

#include "windows/base/SubWindow.h"
#include "windows/inputgeq/GEQFlatRun.h"
#include "windows/inputgeq/GraphicEqParams.h"

#include <memory>

class CompareModeText;
namespace qx {
class ScopedEditStep;
}
class GEQFilterPanel;
class XButton;
class XEQView;
class XEQViewBg;
class XParamGroup;

namespace detail {
/** Holds the window's parameters; a base listed before SubWindow, so that they outlive the
    window's views, which watch them. */
struct GraphicEqParamsHolder
{
    std::unique_ptr<GraphicEqParams> local;
};
} // namespace detail

class MasterGraphicEqWindow : private detail::GraphicEqParamsHolder, public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Graphic Eq";
    static constexpr int kInputs = 2;
    static constexpr int kGraphicBands = GraphicEqParams::kGraphicBands;
    static constexpr int kParametricBands = GraphicEqParams::kParametricBands;
    /** Graph bands: the parametric overlay first, then the graphic bands. */
    static constexpr int kGraphBands = kParametricBands + kGraphicBands;
    static constexpr double kWideRange = 25.5;
    static constexpr double kNarrowRange = 12.75;

    MasterGraphicEqWindow();
    ~MasterGraphicEqWindow() override;

    // Parts of the built window (null before the first showing).
    GraphicEqParams* Params() const { return local.get(); }
    XEQView* Graph(int input) const;
    XEQViewBg* GraphBackground() const { return graphBg; }
    GEQFilterPanel* Panel(int input, int band) const;
    XButton* Tab(int input) const;
    XPict* TabBar() const { return tabBar; }
    XButton* RangeButton() const { return rangeButton; }
    XButton* EqOnButton(int input) const;
    XButton* FlatButton() const { return flatButton; }
    XButton* ShowPEQButton() const { return showPeqButton; }
    XPict* LinkedIndicator() const { return linkedIndicator; }
    XButton* LinkButton() const { return linkButton; }
    XButton* UnlinkButton() const { return unlinkButton; }
    CompareModeText* CompareText(int index) const;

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

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void visibilityChanged() override;

protected:
    void Build() override;

private:
    void BuildGraph(int input);
    void Watch(XParam* param, int32_t key);
    int SelectedInput() const;
    bool IsEqOn(int input) const;
    bool IsFlatLinked(int input) const;
    void ApplyInputStyles();
    void ApplyRange();
    void UpdateLinkState();
    void ApplyDrawQ(int input, int band);
    void ApplyOverlay(int input);
    void ApplyOverlayDraw(int input, int band);

    XParamGroup* inputs[kInputs] = {};
    XEQView* graphs[kInputs] = {};
    GEQFilterPanel* panels[kInputs][kGraphicBands] = {};
    XButton* tabs[kInputs] = {};
    XButton* eqOn[kInputs] = {};
    XEQViewBg* graphBg = nullptr;
    XPict* tabBar = nullptr;
    XButton* rangeButton = nullptr;
    XButton* flatButton = nullptr;
    XButton* showPeqButton = nullptr;
    XPict* linkedIndicator = nullptr;
    XButton* linkButton = nullptr;
    XButton* unlinkButton = nullptr;
    CompareModeText* compareTexts[2] = {};
    XParam* presetLock = nullptr;
    XParam* inputsLinked = nullptr;
    XParam* linkWindowFlag = nullptr; // the input linking window's own flag
    XList<XParam*> watchedParams;
    std::unique_ptr<GEQFlatRun> flatRun;
    std::unique_ptr<qx::ScopedEditStep> flatStep; // the run is one step of the edit history
    GEQFlatRun::End lastFlatEnd = GEQFlatRun::End::Done;
    int flatRunsEnded = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
