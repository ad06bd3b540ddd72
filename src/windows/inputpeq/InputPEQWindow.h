#pragma once
// The "Input Parametric Eq" window: both inputs' high-pass and nine parametric bands. One
// graph area shows input A's and input B's responses (the selected input on top, with its
// balls); a tab per input selects which input the ten band panels below edit.

#include "windows/base/InputEqWindow.h"
#include "windows/inputpeq/InputPEQParams.h"

class PEQFilterPanel;
class QX1EQView;

class InputPEQWindow : private qx::win::LocalParams<InputPEQParams>, public InputEqWindow
{
public:
    static constexpr const char* kTitle = "Input Parametric Eq";
    static constexpr int kBands = 10;
    static constexpr int kBallRadius = 4;

    InputPEQWindow();
    ~InputPEQWindow() override;

    // Parts of the built window (null before the first showing).
    InputPEQParams* Params() const { return local.get(); }
    QX1EQView* Graph(int input) const;
    PEQFilterPanel* Panel(int input, int band) const;
    /** The PEQ link flag the link display follows. */
    XParam* PEQLinkFlag() const { return peqLinkFlag; }

    /** "EQ Flat": when any gain of the selected input is set, asks, and on "Yes" sets every
        gain to 0 dB and bypasses the high-pass filter. Runs the question modally: call it
        from the event loop, not from a notification. */
    void FlattenSelectedInput();

protected:
    void Build() override;
    /** Curve colours, line widths, balls and stacking of both graphs for the selected input
        and both EQ switches; graphs take input only while their EQ is on and the preset is
        not locked. */
    void ApplyStyles() override;
    void WatchedChanged(XParam* param, int32_t key) override;

private:
    void BuildGraph(int input);
    bool IsEqOn(int input) const;
    void ApplyFocus(int input);
    void ApplyRange();
    void UpdateLinkState();
    void ApplyTypeRules(int input, int band);

    QX1EQView* graphs[kInputs] = {};
    PEQFilterPanel* panels[kInputs][kBands] = {};
    XParam* peqLinkFlag = nullptr; // "InputLinkPEQ\linkOn", else the window's own PEQLinkOn
};
