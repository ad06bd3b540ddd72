/*
 * Ties the configuration sections together and runs the work that must go on before the window is
 * shown. The constructor starts the text follower, the edit-mode watch and the lights; Build later
 * lays the panels over the background and binds the lamps to those same lights. A change of edit
 * mode comes back through ParamChanged, which carries out the switch to Standard-Edit. The
 * destructor undoes the looper and watcher registrations before the members go.
 */
#include "windows/config/ConfigWindow.h"

#include "gui/ViewHost.h"
#include "gui/XPict.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/linking/EditModes.h"
#include "params/presettext/PresetTextFollower.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamIds.h"
#include "runtime/XLooper.h"
#include "windows/base/SkinnedParts.h"
#include "windows/config/ConfigLayout.h"
#include "windows/config/ConfigLights.h"
#include "windows/config/ConfigLightsPanel.h"
#include "windows/config/ConfigurationPanel.h"
#include "windows/config/DestinationPanel.h"
#include "windows/config/ProgramPanel.h"
#include "windows/config/RoutingPanel.h"

namespace {
constexpr int32_t kEditModeKey = 0x65646d64; // 'edmd'
const XRGB kTitleColour{179, 179, 179, 255};
} // namespace

ConfigWindow::ConfigWindow()
    : SubWindow(kTitle, "Configuration\\configbg.png"), lights(std::make_unique<ConfigLights>())
{
    // Without parameter groups no follower is made, so texts can stay null for the window's whole
    // life.
    if (qx::GlobalParamGroups* groups = qx::GlobalParamGroups::Current())
    {
        texts = std::make_unique<qx::PresetTextFollower>(groups->Preset());
        // The unit's numbers arrive on the link's receive thread; on the application's looper
        // the texts are only ever written on the GUI thread.
        if (XLooper* looper = qx::gui::ApplicationLooper())
            looper->AddHandler(texts.get());
    }
    editMode = GetAppParam(qx::AppId::globalEditMode);
    editMode->AddWatcher(this, kEditModeKey, false);
    lights->Update();
}

ConfigWindow::~ConfigWindow()
{
    // The looper holds a plain pointer to the follower, so it must let go before the unique_ptr
    // deletes it. Looper() is null when the follower was never added to one.
    if (texts != nullptr)
        if (XLooper* looper = texts->Looper())
            looper->RemoveHandler(texts.get());
    XParam::RemoveWatcherEverywhere(this);
}

void ConfigWindow::Build()
{
    // Local bounds start at (0, 0), so every panel shares the background picture's coordinates.
    // The panels fully overlap, and each must let clicks on its empty areas through, or the last
    // one added would block those below.
    XView& area = *Background();
    const auto bounds = area.getLocalBounds();
    const struct
    {
        const char* text;
        int x;
    } titles[] = {
        {"PROGRAM", 11}, {"CONFIGURATION", 175}, {"ROUTING", 344}, {"DESTINATION", 501}, {"CONFIG LEDS", 659}};
    for (const auto& t : titles)
        qx::win::AddCaption(area, t.text, {t.x, qx::ConfigLayout::kTitleY, 150, qx::ConfigLayout::kTitleHeight},
                            "dialogLabel", kTitleColour, X_JUSTIFY_LEFT);

    program = new ProgramPanel(bounds);
    area.AddChildView(program);
    configuration = new ConfigurationPanel(bounds);
    area.AddChildView(configuration);
    routing = new RoutingPanel(bounds);
    area.AddChildView(routing);
    destination = new DestinationPanel(bounds);
    area.AddChildView(destination);
    // The lamps bind to parameters owned by lights, which the constructor has already created.
    lightsPanel = new ConfigLightsPanel(bounds, *lights);
    area.AddChildView(lightsPanel);

    compareMode = qx::win::AddCaption(area, "Compare Mode", {175, 232, 158, 18}, "dialogLabel", {178, 178, 178, 255},
                                      X_JUSTIFY_CENTER);
    compareMode->setName("Compare Mode");
    compareMode->SetShowParam(GetAppParam(qx::AppId::lockUIForEditCompare), 0);
    lights->Update();
}

void ConfigWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Both key and pointer must match. Once the parameter is destroyed editMode is null, so it is
    // not touched again from here.
    if (key == kEditModeKey && param == editMode)
    {
        // Value 0 is Standard-Edit, 1 is Full-Edit, which needs no action here. EditModeButton
        // holds the user mark only while it handles the click, so EnterStandardEdit has to be
        // reached within that click to take effect.
        if (code == PN_DESTROYED)
            editMode = nullptr;
        else if ((code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED) && param->GetValue() == 0.0)
            qx::EnterStandardEdit(); // runs only when the change was the user's, here
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}
