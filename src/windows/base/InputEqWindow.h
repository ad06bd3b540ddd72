#pragma once
// Base of the two input equaliser windows ("Input Graphic Eq", "Input Parametric Eq"): both
// inputs, the "INPUT A" / "INPUT B" tabs over their tab bar that select the input the panels
// edit, and the link indicator with the link and unlink buttons, each shown for the link
// display state.

#include "windows/base/EqWindow.h"

class XButton;
class XParamGroup;

class InputEqWindow : public EqWindow
{
public:
    static constexpr int kInputs = 2;

    XButton* Tab(int input) const;
    XPict* LinkedIndicator() const { return linkedIndicator; }
    XButton* LinkButton() const { return linkButton; }
    XButton* UnlinkButton() const { return unlinkButton; }

protected:
    using EqWindow::EqWindow;

    /** Finds both inputs, watches the preset lock and finds the inputs' link switch; false
        (the window stays empty) when there are no inputs to edit. */
    bool FindInputs();
    /** A parameter of the application group "QX1" (null: none). */
    XParam* AppParam(int32_t id) const;
    XParam* InputsLinked() const { return inputsLinked; }
    /** The tab bar at (barX, barY) and both tabs at tabY, selecting the input through selector. */
    void AddInputTabs(XParam* selector, int barX, int barY, int tabY);
    /** The input the tabs select: 0 = A, 1 = B. */
    int SelectedInput() const;
    /** The link pieces at (x, y). eq: "GEQ" / "PEQ", naming the buttons and their pictures;
        linkWindow: the flag the buttons open the input linking window with. */
    void AddLinkControls(const XString& eq, XParam* linkWindow, XParam* linkState, int x, int y);
    /** Sets state to 2 while the inputs are linked, else 1 while linkFlag is on, else 0. */
    void ShowLinkState(XParam* state, XParam* linkFlag);

    XParamGroup* inputs[kInputs] = {};

private:
    XParam* inputsLinked = nullptr;
    XParam* selector = nullptr;
    XButton* tabs[kInputs] = {};
    XPict* linkedIndicator = nullptr;
    XButton* linkButton = nullptr;
    XButton* unlinkButton = nullptr;
};
