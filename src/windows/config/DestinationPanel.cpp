/*
 * Shows each output's number, colour and editable name, and passes a typed name along a channel
 * link. Six colour pictures lie on one spot per output, and the output's colour parameter selects
 * the visible one. The panel watches the label parameters: an edit reaches ParamChanged, which
 * finds the output by pointer and calls CopyNameToLinkedOutput.
 */
#include "windows/config/DestinationPanel.h"

#include "gui/XPict.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/linking/LinkRules.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/SkinImages.h"
#include "windows/base/SkinnedParts.h"
#include "windows/config/ConfigLayout.h"

#include <cmath>

using qx::ConfigLayout::RowTop;

namespace {
// The order is the colour parameter's index and the words are picture file names, so neither can
// be changed alone.
const char* const kColourNames[DestinationPanel::kColourCount] = {"red",     "yellow", "blue",
                                                                  "magenta", "green",  "purple"};
constexpr int32_t kLabelKey = 1;
} // namespace

DestinationPanel::DestinationPanel(juce::Rectangle<int> windowArea) : XView("DestinationPanel")
{
    SetTransparent(true);
    setBounds(windowArea);
    setInterceptsMouseClicks(false, true);

    for (int k = 0; k < kOutputCount; ++k)
    {
        const int top = RowTop(k);
        const int n = k + 1;
        qx::win::AddCaption(*this, std::to_string(n), {505, top, 18, qx::ConfigLayout::kRowHeight}, "large",
                            {179, 179, 179, 255}, X_JUSTIFY_CENTER);
        // Relies on the six colour ids being consecutive: output 3 uses ColorChan1 + 2.
        XParam* colour = GetPresetParam(qx::PresetId::ColorChan1 + k);
        for (int c = 0; c < kColourCount; ++c)
        {
            blocks[k][c] =
                qx::win::AddPicture(*this, ("colorblocks\\" + XString(kColourNames[c]) + ".png").c_str(), 527, top + 7);
            blocks[k][c]->SetShowParam(colour, c);
        }
        names[k] = qx::win::AddTextField(*this, "widget\\SpinnerTextFieldLarge.png", 554, top + 2,
                                         qx::win::Param("Output%d\\label", n), "medium");
        names[k]->setName("Output" + std::to_string(n) + " name");
        labels[k] = names[k]->Param();
        if (labels[k] != nullptr)
            labels[k]->AddWatcher(this, kLabelKey, false);
    }
}

// The label parameters are not owned by the panel and would otherwise keep notifying a deleted
// view.
DestinationPanel::~DestinationPanel() { XParam::RemoveWatcherEverywhere(this); }

void DestinationPanel::CopyNameToLinkedOutput(int n)
{
    if (!::ChannelLinkingEnabled())
        return;
    XParam* linked = qx::win::Param("Output%d\\linkedChannel", n);
    const int m = linked != nullptr ? int(std::lround(linked->GetValue())) : 0;
    // Names travel only to a later output: a link of 3 on output 1 copies to output 3, while 0,
    // the output itself, an earlier one or a number above 6 copies nothing. As each step goes
    // upwards, a chain of copies cannot loop.
    if (m <= n || m > kOutputCount)
        return;
    XParam* from = qx::win::Param("Output%d\\label", n);
    XParam* to = qx::win::Param("Output%d\\label", m);
    if (from != nullptr && to != nullptr)
    {
        const XString name = from->GetValueText();
        to->SetValueFromText(name.c_str(), true);
    }
}

void DestinationPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key == kLabelKey && param != nullptr)
    {
        // All labels share one watch key, so the pointer tells which output it was. A destroyed
        // label is cleared to keep a stale pointer from matching later.
        for (int k = 0; k < kOutputCount; ++k)
            if (labels[k] == param)
            {
                if (code == PN_DESTROYED)
                    labels[k] = nullptr;
                else if (code == PN_VALUE_EDITED)
                    CopyNameToLinkedOutput(k + 1);
                return;
            }
        return;
    }
    XView::ParamChanged(code, param, key);
}
