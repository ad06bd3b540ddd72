#pragma once
// The "Input Parametric Eq" window: both inputs' high-pass and nine parametric bands. One
// graph area shows input A's and input B's responses (the selected input on top, with its
// balls); a tab per input selects which input the ten band panels below edit.

#include "windows/base/SubWindow.h"
#include "windows/inputpeq/InputPEQParams.h"

#include <memory>

class PEQFilterPanel;
class QX1EQView;
class XButton;
class XEQViewBg;
class XParamGroup;
class CompareModeText;

namespace detail {
/** Holds the window's parameters; a base listed before SubWindow, so that they outlive the
    window's views, which watch them. */
struct InputPEQParamsHolder
{
    std::unique_ptr<InputPEQParams> local;
};
} // namespace detail

class InputPEQWindow : private detail::InputPEQParamsHolder, public SubWindow
{
public:
    static constexpr const char* kTitle = "Input Parametric Eq";
    static constexpr int kInputs = 2;
    static constexpr int kBands = 10;
    /** dB range of the graphs for the two positions of the range toggle. */
    static constexpr double kWideRange = 25.5;
    static constexpr double kNarrowRange = 12.75;
    static constexpr int kBallRadius = 4;

    InputPEQWindow();
    ~InputPEQWindow() override;

    // Parts of the built window (null before the first showing).
    InputPEQParams* Params() const { return local.get(); }
    QX1EQView* Graph(int input) const;
    XEQViewBg* GraphBackground() const { return graphBg; }
    PEQFilterPanel* Panel(int input, int band) const;
    XButton* Tab(int input) const;
    XPict* TabBar() const { return tabBar; }
    XButton* RangeButton() const { return rangeButton; }
    XButton* EqOnButton(int input) const;
    XButton* FlatButton() const { return flatButton; }
    XPict* LinkedIndicator() const { return linkedIndicator; }
    XButton* LinkButton() const { return linkButton; }
    XButton* UnlinkButton() const { return unlinkButton; }
    /** The PEQ link flag the link display follows. */
    XParam* PEQLinkFlag() const { return peqLinkFlag; }
    CompareModeText* CompareText(int index) const;

    /** The colour of an input ("inputA" / "inputB" of the colour dictionary). */
    static XRGB InputColour(int input);
    /** A colour with red, green and blue scaled by factor (kept to 255). */
    static XRGB Scaled(const XRGB& colour, double factor);

    /** "EQ Flat": when any gain of the selected input is set, asks, and on "Yes" sets every
        gain to 0 dB and bypasses the high-pass filter. Runs the question modally: call it
        from the event loop, not from a notification. */
    void FlattenSelectedInput();

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;

protected:
    void Build() override;

private:
    void BuildGraph(int input);
    void Watch(XParam* param, int32_t key);
    int SelectedInput() const;
    bool IsEqOn(int input) const;
    /** Curve colours, line widths, balls and stacking of both graphs for the selected input
        and both EQ switches; graphs take input only while their EQ is on and the preset is
        not locked. */
    void ApplyInputStyles();
    void ApplyFocus(int input);
    void ApplyRange();
    void UpdateLinkState();
    void ApplyTypeRules(int input, int band);

    XParamGroup* inputs[kInputs] = {};
    QX1EQView* graphs[kInputs] = {};
    PEQFilterPanel* panels[kInputs][kBands] = {};
    XButton* tabs[kInputs] = {};
    XButton* eqOn[kInputs] = {};
    XEQViewBg* graphBg = nullptr;
    XPict* tabBar = nullptr;
    XButton* rangeButton = nullptr;
    XButton* flatButton = nullptr;
    XPict* linkedIndicator = nullptr;
    XButton* linkButton = nullptr;
    XButton* unlinkButton = nullptr;
    CompareModeText* compareTexts[2] = {};
    XParam* presetLock = nullptr;
    XParam* inputsLinked = nullptr;
    XParam* peqLinkFlag = nullptr; // "InputLinkPEQ\linkOn", else the window's own PEQLinkOn
    XList<XParam*> watchedParams;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
