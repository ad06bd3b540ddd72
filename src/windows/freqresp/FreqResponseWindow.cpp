/*
 * Creates the six output rows and keeps their graphs in step with the outputs' sources, the colour
 * parameters and the current configuration. The constructor finds and watches those parameters,
 * while the rows come later in Build, so a change can arrive when rows and graphs are still null.
 * ParamChanged sorts changes by watcher key: an output index rebinds that row's inputs, the colour
 * key recolours all graphs. Work that arrives on another thread is posted to the message thread,
 * guarded by a shared flag.
 */
#include "windows/freqresp/FreqResponseWindow.h"

#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/WindowWidgets.h"
#include "windows/graph/XEQView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kRowLeft = 6, kRowTop = 3, kRowPitch = 95;
// Watcher keys: an output's source is its index; colours and the configuration share one.
constexpr int32_t kColourKey = 100;

bool OnMessageThread()
{
    // With no message manager there is no queue to post to, so the caller counts as being on the
    // right thread and the work runs at once.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace

FreqResponseWindow::FreqResponseWindow()
    : detail::FreqRespParamsHolder{std::make_unique<FreqRespParams>()}, SubWindow(kTitle, "outputFreqRespBg.png")
{
    config = GetPresetParam(qx::PresetId::CurrentConfig);
    Watch(config, kColourKey);
    for (int n = 0; n < kOutputs; ++n)
    {
        ChannelOutput* out = GetOutputChannel(n);
        sources[n] = out != nullptr ? out->FindParam(qx::OutputId::source) : nullptr;
        Watch(sources[n], n);
        // Relies on the six colour ids being consecutive, starting at ColorChan1.
        colours[n] = GetPresetParam(qx::PresetId::ColorChan1 + n);
        Watch(colours[n], kColourKey);
    }
}

// The flag is cleared first, so that an update still queued by ParamChanged does nothing. The
// watchers must go before the members they would touch.
FreqResponseWindow::~FreqResponseWindow()
{
    *alive = false;
    XParam::RemoveWatcherEverywhere(this);
}

void FreqResponseWindow::Watch(XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    param->AddWatcher(this, key, false);
    watched.push_back(param);
}

void FreqResponseWindow::Build()
{
    XView& root = *Background(); // rows sit in picture coordinates
    for (int n = kOutputs - 1; n >= 0; --n)
    {
        // Output 5 is the top row at y = 3 and output 0 the bottom one at 3 + 95 * 5 = 478. The
        // pitch is one pixel more than the row height of 94.
        panels[n] = new FreqPanel(n, *local, graphs);
        panels[n]->setTopLeftPosition(kRowLeft, kRowTop + kRowPitch * (kOutputs - 1 - n));
        root.AddChildView(panels[n]);
    }
    // Has to follow the loop, since graphs is empty until the rows have entered theirs.
    ApplyColours();
    compareText = new CompareModeText(juce::Rectangle<int>::leftTopRightBottom(1, 1, 690, root.getHeight()));
    root.AddChildView(compareText);
    compareText->Update();
}

void FreqResponseWindow::ApplyColours()
{
    for (int n = 0; n < kOutputs; ++n)
    {
        if (graphs[size_t(n)] == nullptr)
            continue;
        const double v = colours[n] != nullptr ? colours[n]->GetValue() : double(n);
        // The range is tested before the cast, because converting a NaN or a huge value to int is
        // undefined. A value of 2.7 becomes 2 and picks "outputColor3"; -1 or 6 falls back to the
        // output's own index.
        const int c = std::isfinite(v) && v >= 0.0 && v < kOutputs ? int(v) : n;
        char key[32];
        std::snprintf(key, sizeof key, "outputColor%d", c + 1);
        const juce::Colour colour = qx::win::Colour(key, juce::Colours::white);
        graphs[size_t(n)]->SetCurveColor({colour.getRed(), colour.getGreen(), colour.getBlue(), 255});
    }
}

void FreqResponseWindow::Rebind(int n)
{
    if (panels[n] != nullptr && sources[n] != nullptr)
        panels[n]->BindInputs(sources[n]->GetValue());
}

void FreqResponseWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Matched by pointer and not by key, so notifications for parameters this class did not
    // register reach the base class.
    const bool mine = param != nullptr && std::find(watched.begin(), watched.end(), param) != watched.end();
    if (!mine)
    {
        SubWindow::ParamChanged(code, param, key);
        return;
    }
    // Drops each copy of the dying pointer, since Rebind and ApplyColours would otherwise read
    // through it later. They skip a null source and use the default index for a null colour.
    if (code == PN_DESTROYED)
    {
        watched.erase(std::remove(watched.begin(), watched.end(), param), watched.end());
        for (XParam*& p : sources)
            if (p == param)
                p = nullptr;
        for (XParam*& p : colours)
            if (p == param)
                p = nullptr;
        if (config == param)
            config = nullptr;
        return;
    }
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
        return;
    // Captures the key but not the value. The parameter is read when the update runs, so several
    // queued changes all end at the latest value.
    auto apply = [this, key] {
        if (key >= 0 && key < kOutputs)
            Rebind(key);
        else if (key == kColourKey)
            ApplyColours();
    };
    if (OnMessageThread())
    {
        apply();
        return;
    }
    // Graphs change only on the GUI thread.
    std::weak_ptr<bool> weak = alive;
    // The weak pointer fails to lock once the window is gone. Check and update run together on the
    // message thread, so the window must also be destroyed on that thread.
    juce::MessageManager::callAsync([weak, apply] {
        if (auto a = weak.lock(); a && *a)
            apply();
    });
}
