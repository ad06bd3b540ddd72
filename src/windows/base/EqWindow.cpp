/*
 * Supplies the shared pieces of the equaliser windows and sorts their parameter notifications. A
 * derived window registers parameters through Watch; ParamChanged then sends preset lock changes
 * to ApplyStyles, other value changes to WatchedChanged with the key given at registration, and
 * unregistered parameters to SubWindow. The alive flag links the window to calls queued on the
 * event loop, which must test it before touching the window.
 */
#include "windows/base/EqWindow.h"

#include "gui/XColorDictionary.h"
#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/dialogs/MessageDialogs.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/SkinControls.h"
#include "windows/graph/XEQViewBg.h"

#include <algorithm>
#include <cmath>

using qx::win::AddImageButton;

EqWindow::EqWindow(const XString& windowName, const XString& backgroundImage) : SubWindow(windowName, backgroundImage)
{
}

EqWindow::~EqWindow() { StopWatching(); }

XButton* EqWindow::EqOnButton(int channel) const
{
    return channel >= 0 && channel < int(eqOn.size()) ? eqOn[size_t(channel)] : nullptr;
}

CompareModeText* EqWindow::CompareText(int index) const
{
    return index >= 0 && index < int(compareTexts.size()) ? compareTexts[size_t(index)] : nullptr;
}

XRGB EqWindow::InputColour(int input) { return XColorDictionary::Get().Color(input == 0 ? "inputA" : "inputB"); }

XRGB EqWindow::Scaled(const XRGB& c, double factor)
{
    // Limits the product before the cast, since a value above 255 does not fit the byte. With
    // factor 1.5, 178 gives 267 and is held at 255, while 101 gives 151.
    auto s = [factor](uint8_t v) { return uint8_t(std::min(255.0, std::trunc(v * factor))); };
    return {s(c.red), s(c.green), s(c.blue), c.alpha};
}

double EqWindow::Range(XParam* toggle)
{
    return toggle != nullptr && toggle->GetValue() >= 1.0 ? kNarrowRange : kWideRange;
}

void EqWindow::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    param->AddWatcher(this, key, false);
    // The list is what ParamChanged uses to recognise its own parameters; one watched without
    // being listed would go to SubWindow instead.
    watchedParams.push_back(param);
}

// Clears the flag's value, not just the pointer, because the window object may live on after this
// call and a weak pointer alone would still lock. Calling it again is harmless, which the
// destructor relies on.
void EqWindow::StopWatching()
{
    *alive = false;
    // Through the subscription index: a parameter may have died while the editor shut down.
    XParam::RemoveWatcherEverywhere(this);
    watchedParams.clear();
}

void EqWindow::WatchPresetLock()
{
    presetLock = qx::FindAppParam(qx::AppId::currentPresetLockMode);
    Watch(presetLock, 0);
}

bool EqWindow::PresetLocked() const { return presetLock != nullptr && presetLock->GetValue() == 1.0; }

XEQViewBg* EqWindow::AddGraphBackground(juce::Rectangle<int> area)
{
    graphBg = new XEQViewBg(area);
    Background()->AddChildView(graphBg);
    return graphBg;
}

XButton* EqWindow::AddRangeButton(XParam* toggle, int x, int y)
{
    rangeButton = AddImageButton(*Background(), "RangeButton", "buttons\\btnEqRange24Large.png",
                                 "buttons\\btnEqRange12Large.png", x, y);
    rangeButton->setTooltip("dB range toggle");
    rangeButton->SetParam(toggle);
    return rangeButton;
}

XButton* EqWindow::AddEqOnButton(const char* name, XParam* bypass, XParam* selected)
{
    XButton* b = AddImageButton(*Background(), name, "InputParametricEq\\eqOnLit.png",
                                "InputParametricEq\\EqOffDim.png", 560, 9);
    b->SetParam(bypass);
    // The number of switches so far is the new one's channel: the first shows at 0, the second at
    // 1. Calls must therefore follow channel order. All the switches lie at the same spot, and
    // selected decides which is seen.
    b->SetShowParam(selected, int(eqOn.size()));
    eqOn.push_back(b);
    return b;
}

void EqWindow::AddFlatButton(std::function<void()> flatten)
{
    flatButton = AddImageButton(*Background(), "EqFlat", "InputParametricEq\\eqFlat.png", {}, 676, 9);
    // The callbacks hold a weak pointer, so they neither keep the flag alive nor need the window
    // to reach it.
    std::weak_ptr<bool> weak = alive;
    flatButton->onClick = [weak, flatten = std::move(flatten)] {
        // The question runs its own loop: not inside the click.
        juce::MessageManager::callAsync([weak, flatten] {
            // Tested when the queued call runs, as the window may have closed since the click.
            // Both conditions count: the flag must still exist and still be true.
            if (auto a = weak.lock(); a && *a)
                flatten();
        });
    };
}

void EqWindow::AddCompareTexts(std::initializer_list<juce::Rectangle<int>> areas)
{
    for (const auto& area : areas)
    {
        compareTexts.push_back(new CompareModeText(area));
        Background()->AddChildView(compareTexts.back());
    }
}

bool EqWindow::ConfirmFlat(const std::vector<XParam*>& gains)
{
    // With an empty list, or gains that are all null or exactly 0, there is nothing to lose: the
    // answer is false and no question appears.
    if (std::none_of(gains.begin(), gains.end(), [](XParam* g) { return g != nullptr && g->GetValue() != 0.0; }))
        return false;
    const XMessageDialogOptions options{"Yes", "No", {}, {}, this, 0};
    return ShowMessageDialog(XMessageKind::OKCancel, "EQ Flat", "Are you sure? All EQ settings will be lost.",
                             options) == X_DIALOG_OK;
}

void EqWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    const bool mine =
        param != nullptr && std::find(watchedParams.begin(), watchedParams.end(), param) != watchedParams.end();
    if (!mine)
    {
        SubWindow::ParamChanged(code, param, key);
        return;
    }
    if (code == PN_DESTROYED)
    {
        // Removed before the hook runs, so WatchedDestroyed already sees a list without the dying
        // parameter.
        watchedParams.erase(std::remove(watchedParams.begin(), watchedParams.end(), param), watchedParams.end());
        WatchedDestroyed(param);
        return;
    }
    if (param == presetLock)
    {
        // For the preset lock a state change counts as well; for the other watched parameters only
        // a changed or edited value is passed on.
        if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED || code == PN_STATE_CHANGED)
            ApplyStyles();
        return;
    }
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        WatchedChanged(param, key);
}
