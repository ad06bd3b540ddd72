/*
 * Adds what the equaliser windows of the two inputs share: the channel lookup, the tabs that
 * choose an input, and the link controls. The tabs write the selector that SelectedInput reads
 * back. The link controls follow a separate state parameter of 0, 1 or 2, which ShowLinkState
 * computes from the two link flags, so it has to be called whenever one of those changes.
 */
#include "windows/base/InputEqWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinControls.h"

using qx::win::AddImageButton;
using qx::win::AddPicture;

XButton* InputEqWindow::Tab(int input) const { return input >= 0 && input < kInputs ? tabs[input] : nullptr; }

bool InputEqWindow::FindInputs()
{
    for (int c = 0; c < kInputs; ++c)
        inputs[c] = GetInputChannel(c);
    // Both inputs are required. On false nothing has been watched and inputsLinked is not set, so
    // the caller should not go on building the window.
    if (inputs[0] == nullptr || inputs[1] == nullptr)
        return false;
    WatchPresetLock();
    inputsLinked = AppParam(qx::AppId::inputChansLinked);
    return true;
}

XParam* InputEqWindow::AppParam(int32_t id) const { return qx::FindAppParam(id); }

void InputEqWindow::AddInputTabs(XParam* selectorParam, int barX, int barY, int tabY)
{
    selector = selectorParam;
    XView& root = *Background();
    SetTabBar(AddPicture(root, "TabBar",
                         {"InputParametricEq\\InputTabBarOrange.png", "InputParametricEq\\InputEqTabBarCyan.png"}, barX,
                         barY));
    const char* tabLit[2] = {"InputParametricEq\\InputEqTabOrange.png", "InputParametricEq\\InputEqTabCyan.png"};
    for (int c = 0; c < kInputs; ++c)
    {
        tabs[c] = AddImageButton(root, c == 0 ? "TabInputA" : "TabInputB", "InputParametricEq\\InputEqTabGrey.png",
                                 tabLit[c], c == 0 ? 20 : 140, tabY);
        qx::win::StyleTabCaption(*tabs[c]);
        tabs[c]->SetLabel(c == 0 ? "INPUT A" : "INPUT B");
        tabs[c]->SetDrawLabel(true);
        // Both tabs share the selector and differ in their match value, 0 for input A and 1 for B,
        // the same numbering SelectedInput uses.
        tabs[c]->SetMatchValue(c);
        tabs[c]->SetParam(selector);
    }
}

// Without a selector, or with a value below 1, input A is taken, so the result is a valid index
// into the inputs.
int InputEqWindow::SelectedInput() const { return selector != nullptr && selector->GetValue() >= 1.0 ? 1 : 0; }

// The three pieces lie on one spot and each shows for a different linkState, so one is visible at
// a time. The text eq becomes part of the picture file names and must match their spelling.
void InputEqWindow::AddLinkControls(const XString& eq, XParam* linkWindow, XParam* linkState, int x, int y)
{
    XView& root = *Background();
    linkedIndicator = AddPicture(root, "InputsLinked", {"buttons\\inputsLinkedLit.png"}, x, y);
    linkedIndicator->SetShowParam(linkState, 2);
    linkButton = AddImageButton(root, (eq + "Link").c_str(), "buttons\\Input" + eq + "LinkDim.png",
                                "buttons\\Input" + eq + "Link.png", x, y);
    linkButton->SetParam(linkWindow);
    linkButton->SetShowParam(linkState, 1);
    unlinkButton = AddImageButton(root, (eq + "Unlink").c_str(), "buttons\\Input" + eq + "Unlinkdim.png",
                                  "buttons\\Input" + eq + "Unlink.png", x, y);
    unlinkButton->SetParam(linkWindow);
    unlinkButton->SetShowParam(linkState, 0);
}

void InputEqWindow::ShowLinkState(XParam* state, XParam* linkFlag)
{
    // The link of the whole inputs outranks the EQ's own: with both flags at 1 the state is 2,
    // with only linkFlag at 1 it is 1, otherwise 0. A null flag counts as not linked.
    const double v = inputsLinked != nullptr && inputsLinked->GetValue() == 1.0 ? 2.0
                     : linkFlag != nullptr && linkFlag->GetValue() == 1.0       ? 1.0
                                                                                : 0.0;
    // Skips the write when nothing changed, which spares the watching controls a notification.
    if (state != nullptr && state->GetValue() != v)
        state->SetValueRaw(v, true);
}
