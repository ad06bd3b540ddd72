/*
 * Shows six output delays as sliders over a shared ruler, each paired with a panel. The
 * constructor looks up and watches the units, configuration and colour parameters, while Build
 * creates the controls later and hands them the delay parameters owned by the window's own group.
 * From then on a units change makes that group announce its delays again, and a configuration or
 * colour change redraws the speakers on the message thread. Notifications may therefore arrive
 * while no slider exists yet, which the colour update tolerates.
 */
#include "windows/delay/ChannelDelayWindow.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XSlider.h"
#include "params/XParam.h"
#include "params/tables/ChannelOutput.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/XMessage.h"
#include "windows/base/CompareModeText.h"
#include "windows/base/DelayUnitParams.h"
#include "windows/base/WindowWidgets.h"
#include "windows/delay/DelayLooks.h"
#include "windows/delay/DelayPanel.h"
#include "windows/delay/DelayParamIds.h"
#include "windows/delay/DelayWindowParams.h"
#include "windows/delay/LinkedOutputsView.h"
#include "windows/delay/QX1DelayGraph.h"
#include "windows/delay/TemperatureControls.h"

#include <array>
#include <cmath>

using namespace qx::delaywin;

namespace {
constexpr int kRulerRight = 660;
// 130 + 13 = 143 from the ruler's left edge, which is x = 288 in the background.
constexpr int kZeroX = 130 + kFrontMargin; // ruler coordinates
constexpr int kTrackLength = 469;
constexpr double kSpanMs = 880.0;
// Row tops run from 84 to 84 + 5 * 56 = 364, so the last row ends at 416, just inside the ruler's
// bottom at 418.
constexpr int kFirstRow = 84, kRowPitch = 56, kRowHeight = 52;
constexpr int kPanelX = 662;
// Indexed by colour value, not by output; an output's own index serves only as its starting or
// fallback colour.
const char* const kSpeakers[6] = {"OutputDelay\\Speakerred.png",   "OutputDelay\\Speakeryellow.png",
                                  "OutputDelay\\Speakerblue.png",  "OutputDelay\\Speakermagenta.png",
                                  "OutputDelay\\Speakergreen.png", "OutputDelay\\Speakerpurple.png"};
} // namespace

ChannelDelayWindow::ChannelDelayWindow()
    : SubWindow(kTitle, "OutputDelay\\OutputDelayBg.png"),
      params(std::make_unique<DelayWindowParams>(DelayWindowParams::Kind::Outputs))
{
    units = GetAppParam(qx::AppId::OutDelayUnits);
    config = GetPresetParam(qx::PresetId::CurrentConfig);
    for (int i = 0; i < kOutputs; ++i)
        colours[i] = GetPresetParam(qx::PresetId::ColorChan1 + i);
    // False means no notification at once; Build applies the initial state itself.
    units->AddWatcher(this, 0, false);
    config->AddWatcher(this, 0, false);
    for (XParam* c : colours)
        c->AddWatcher(this, 0, false);
}

// The watched parameters are not owned by this window, so they must drop their pointer to it
// before it goes.
ChannelDelayWindow::~ChannelDelayWindow() { XParam::RemoveWatcherEverywhere(this); }

void ChannelDelayWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        if (param == units)
        {
            params->RenotifyAll();
            return;
        }
        bool colourChange = param == config;
        for (XParam* c : colours)
            colourChange = colourChange || param == c;
        if (colourChange)
        {
            // The change may come from another thread, and components belong to the message
            // thread. The window can also be deleted before the queued call runs, in which case
            // the safe pointer is null and nothing happens.
            juce::Component::SafePointer<ChannelDelayWindow> safe(this);
            juce::MessageManager::callAsync([safe] {
                if (safe != nullptr)
                    safe->ApplyColours();
            });
            return;
        }
    }
    SubWindow::ParamChanged(code, param, key);
}

void ChannelDelayWindow::ApplyColours()
{
    for (int i = 0; i < kOutputs; ++i)
    {
        if (sliders[i] == nullptr)
            continue;
        const double v = colours[i]->GetValue();
        // Checked before the cast, since converting NaN or a huge value to int is undefined. 2.0
        // picks the third picture; 6.0, -1.0 or NaN on output 4 (i = 3) falls back to the fourth.
        const int c = std::isfinite(v) && v >= 0.0 && v < 6.0 ? int(v) : i;
        XMessage m;
        m.AddString("imagename", kSpeakers[c]);
        sliders[i]->Configure(m);
        sliders[i]->repaint();
    }
}

void ChannelDelayWindow::Build()
{
    XView& bg = *Background();
    const juce::Colour label = qx::win::Colour("windowLabel", juce::Colour(200, 200, 204));
    const juce::Colour text = qx::win::Colour("windowText", juce::Colours::white);

    qx::win::AddDropDown(bg, "UnitsDropDown", {kUnitsLeft, kUnitsTop, kUnitsWidth, kUnitsHeight},
                         "widget\\DropDown.png", "medium", label, units);
    TemperatureControls::Add(bg, 542);

    XParam* connect = params->FindParam(qx::DelayWindowId::connectLinked);
    connectBox = qx::win::AddImageButton(bg, "ConnectLinked", "widget\\CheckboxUnchecked.png",
                                         "widget\\CheckboxChecked.png", connect, 240, 21);
    connectBox->setTooltip("Show linked outputs together");
    qx::win::AddPicture(bg, "OutputDelay\\checkConnectLines.png", 258, 20);

    ruler = new QX1DelayGraph("DelayRuler", units, kZeroX, kTrackLength, kSpanMs);
    ruler->setBounds(kRulerLeft, kRulerTop, kRulerRight - kRulerLeft, kRulerBottom - kRulerTop);
    bg.AddChildView(ruler);

    for (int i = 0; i < kOutputs; ++i)
    {
        const int y = kFirstRow + kRowPitch * i;
        ChannelOutput* out = GetOutputChannel(i);
        qx::win::AddPicture(bg, "OutputDelay\\sliderTrackSingle.png", kRulerLeft, y);
        auto* slider = new XSlider("DelaySlider" + std::to_string(i + 1));
        XMessage m;
        m.AddString("imagename", kSpeakers[i]);
        m.AddBool("simplerender", true);
        slider->Configure(m);
        slider->setBounds(kRulerLeft, y, kRulerRight - kRulerLeft, kRowHeight);
        XParam* delay = params->Channel(i)->Delay();
        slider->SetParam(delay);
        // Step intervals per unit of slider travel, so the full travel covers the whole range: 101
        // steps over a travel of 50 give 2.0. The travel is read after the picture and bounds are
        // set.
        if (delay != nullptr)
            slider->SetParamDelta(float(delay->GetNumSteps() - 1) / float(slider->Travel()));
        bg.AddChildView(slider);
        sliders[i] = slider;

        qx::win::AddText(bg, "OutputName", {14, y + 20, 74, 20}, "dialogLabel", text, X_JUSTIFY_LEFT,
                         out != nullptr ? out->FindParam(qx::OutputId::label) : nullptr);

        panels[i] = new DelayPanel(i, *params->Channel(i), units);
        panels[i]->setTopLeftPosition(kPanelX, y);
        bg.AddChildView(panels[i]);
    }
    // The same parameters the sliders hold, so the linked view and the single rows act on one set
    // of delays.
    std::array<XParam*, kOutputs> delays{};
    for (int i = 0; i < kOutputs; ++i)
        delays[size_t(i)] = params->Channel(i)->Delay();
    linkedView = new LinkedOutputsView(
        connect, delays, {kFirstRow, kRowPitch, kRowHeight, kPanelX, kRulerLeft, kRulerRight - kRulerLeft});
    linkedView->setBounds(0, 0, bg.getWidth(), bg.getHeight());
    bg.AddChildView(linkedView); // above the outputs' own sliders and panels

    bg.AddChildView(new CompareModeText({8, 56, 132, 24}));
    // Replaces the by-index pictures given above with the outputs' actual colours, now that all
    // the sliders exist.
    ApplyColours();
    params->RenotifyAll();
}
