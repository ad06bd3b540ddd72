#include "windows/crossover/CrossOverWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XComboBox.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareLabel.h"
#include "windows/base/WindowWidgets.h"
#include "windows/crossover/CrossoverParams.h"
#include "windows/crossover/XOverPanel.h"

namespace
{
constexpr int kPanelLeft = 13, kPanelPitch = 131, kPanelTop = 229;
} // namespace

CrossOverWindow::CrossOverWindow()
    : SubWindow(kTitle, "xover\\CrossoverBg.png"), params(std::make_unique<CrossoverParams>())
{
    units = GetAppParam(qx::AppId::XOverDelayUnits);
    rangeParam = params->DbRange();
    units->AddWatcher(this, 0, false);
    rangeParam->AddWatcher(this, 0, false);
}

CrossOverWindow::~CrossOverWindow()
{
    for (XParam* p : {units, rangeParam})
        if (p != nullptr)
            p->RemoveWatcher(this);
}

void CrossOverWindow::ToggleDbRange()
{
    dbRange = wideNext ? kWideDbRange : kNarrowDbRange;
    wideNext = !wideNext;
}

void CrossOverWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        if (param == units)
        {
            params->RenotifyDelays();
            return;
        }
        if (param == rangeParam)
        {
            // Each press alternates 25.5 and 12.75 dB, starting from the initial 24.
            if (code == PN_VALUE_EDITED)
                ToggleDbRange();
            return;
        }
    }
    if (code == PN_DESTROYED && (param == units || param == rangeParam))
    {
        (param == units ? units : rangeParam) = nullptr;
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

void CrossOverWindow::Build()
{
    XView& bg = *Background();
    rangeButton = qx::win::AddImageButton(bg, "DbRange", "buttons\\btnEqRange24Medium.png",
                                          "buttons\\btnEqRange12Medium.png", rangeParam, 11, 7);
    rangeButton->setTooltip("dB range toggle");

    for (int i = 0; i < kOutputs; ++i)
    {
        panels[i] = new XOverPanel(i, *params->Delay(i + 1), units);
        panels[i]->setTopLeftPosition(kPanelLeft + kPanelPitch * i, kPanelTop);
        bg.AddChildView(panels[i]);
    }
    unitsDropDown = qx::win::AddDropDown(bg, "DelayUnits", {660, 610, 129, 27}, "widget\\DropDown.png", "medium",
                                         qx::win::Colour("windowLabel", juce::Colour(200, 200, 204)), units);

    auto* top = new CompareLabel();
    top->setBounds(560, 14, 220, 24);
    bg.AddChildView(top);
    auto* bottom = new CompareLabel("medium");
    bottom->setBounds(13, 600, 400, 40);
    bg.AddChildView(bottom);

    params->RenotifyDelays();
}
