/*
 * Lets the user lock or hide the current preset, and the regions and parameters listed in two
 * tables, where the selected region decides what the second table shows. An edit of either preset
 * switch runs from PresetSwitchHook to PresetSwitchesEdited, which stores the flags for
 * currentPreset; flags reported for that preset come back through PresetFlagsReported into the
 * same switches. CurrentPresetChanged keeps currentPreset and the title in step with the
 * application's preset parameter. The constructor sets up parameters and watchers, but the tables
 * exist only after Build, so code that can run earlier tests their pointers.
 */
#include "windows/frontpanel/FrontPanelWindow.h"

#include "device/presets/PresetsManager.h"
#include "device/sync/DeviceLink.h"
#include "device/dispatch/DeviceCommWatcher.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/controls/ControlSupport.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XText.h"
#include "params/ParamSupport.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/linking/RegionsManager.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/XMessage.h"
#include "windows/base/SkinImages.h"
#include "windows/base/WindowLink.h"
#include "windows/frontpanel/CompareModeText.h"
#include "windows/frontpanel/FrontPanelIds.h"

#include <cstdio>
#include <vector>

namespace fp = qx::fp;

namespace {
// The hook column is empty because the constructor attaches the hooks: the switches' hook needs
// the window's address, and titleText gets its shown text from TitleHook.
const ParamDesc kFrontPanelTable[] = {
    // id, name, type, min, max, default, steps, flags, hooks
    {qx::FrontPanelId::presetLocked, "presetLocked", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {qx::FrontPanelId::presetHidden, "presetHidden", 2, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {qx::FrontPanelId::titleText, "titleText", 1001, 0.0, 1.0, 0.0, 1, 0x1, nullptr},
    {0, "", 0, 0.0, 0.0, 0.0, 0, 0, nullptr},
};

// The windows alive (the application's one, and any a test makes), for the preset lock's
// question about their switches. GUI thread.
std::vector<FrontPanelWindow*>& Windows()
{
    static std::vector<FrontPanelWindow*> windows;
    return windows;
}

XString TextOf(XParam* p) { return p != nullptr ? XString(p->GetValueText()) : XString(); }

XToggleSwitch* PresetSwitch(const char* name, const char* offImage, const char* onImage)
{
    auto* button = new XToggleSwitch(name);
    XMessage m;
    m.AddString("imagename", offImage);
    m.AddString("imagename", onImage);
    button->Configure(m);
    const XImage* image = qx::win::Image(offImage);
    button->setSize(image != nullptr ? image->Width() : 22, image != nullptr ? image->Height() : 20);
    return button;
}
} // namespace

FrontPanelWindow::FrontPanelWindow() : SubWindow(kTitle, "FrontPanelAccess\\frontPanelAccessBg.png")
{
    params = std::make_unique<XParamGroup>("FrontPanelAccess");
    params->AddParams(kFrontPanelTable, "FrontPanelAccess");
    // Listed only after params exists, because IsPresetSwitch looks into the params of the listed
    // windows.
    Windows().push_back(this);
    if (XParam* p = TitleParam())
        p->SetFormatHook(&FrontPanelWindow::TitleHook, 0);
    for (XParam* p : {PresetLockedSwitch(), PresetHiddenSwitch()})
        if (p != nullptr)
            p->SetValidateHook(&FrontPanelWindow::PresetSwitchHook, reinterpret_cast<ParamUserWord>(this));

    if (XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset))
    {
        currentPreset = int32_t(current->GetValue());
        current->AddWatcher(this, kCurrentPresetKey, false);
        watched.push_back(current);
    }
    for (XParam* p : {qx::FindPresetParam(qx::PresetId::CurrentConfig), qx::FindPresetParam(qx::PresetId::programName)})
        if (p != nullptr)
        {
            // These two parameters share the second key, which refreshes the title alone; a new
            // CurrentPreset also asks for the preset's flags.
            p->AddWatcher(this, kCurrentPresetKey + 1, false);
            watched.push_back(p);
        }

    regionsModel.onRegionSelected = [this](int region) {
        parametersModel.SetRegion(region);
        if (parametersTable)
        {
            // The selected row belonged to the previous region's list.
            parametersTable->deselectAllRows();
            parametersModel.Refresh();
        }
    };
    regionsModel.onFlagsChanged = [this] { parametersModel.Refresh(); };
    parametersModel.onFlagsChanged = [this] { regionsModel.Refresh(); };
}

FrontPanelWindow::~FrontPanelWindow()
{
    // Leaving the list and clearing the alive flag come first, so that neither IsPresetSwitch nor
    // a queued ParamChanged call uses a window that is being torn down.
    std::erase(Windows(), this);
    *alive = false;
    XParam::RemoveWatcherEverywhere(this);
    // The tables keep a plain pointer to their model, and the models are members of this window,
    // so the link is cut before the members are destroyed.
    if (regionsTable)
        regionsTable->setModel(nullptr);
    if (parametersTable)
        parametersTable->setModel(nullptr);
}

XParam* FrontPanelWindow::PresetLockedSwitch() const { return params->FindParam(qx::FrontPanelId::presetLocked); }
XParam* FrontPanelWindow::PresetHiddenSwitch() const { return params->FindParam(qx::FrontPanelId::presetHidden); }
XParam* FrontPanelWindow::TitleParam() const { return params->FindParam(qx::FrontPanelId::titleText); }

bool FrontPanelWindow::IsPresetSwitch(const XParam* param)
{
    // Without this test a null would match a window whose switch lookup returned null.
    if (param == nullptr)
        return false;
    for (const FrontPanelWindow* w : Windows())
        if (param == w->PresetLockedSwitch() || param == w->PresetHiddenSwitch())
            return true;
    return false;
}

XString FrontPanelWindow::FormatTitle(int32_t n)
{
    char preset[16];
    // Numbers run through the user presets first and continue into the P ones. If there were 50
    // user presets, 7 would give U07 and 53 would give P03.
    if (n <= PresetsManager::kUserPresetCount)
        std::snprintf(preset, sizeof preset, "%c%02d", 'U', n);
    else
        std::snprintf(preset, sizeof preset, "%c%02d", 'P', n - PresetsManager::kUserPresetCount);
    return "[" + XString(preset) + "] " + TextOf(qx::FindPresetParam(qx::PresetId::programName)) + "  -  " +
           TextOf(qx::FindPresetParam(qx::PresetId::CurrentConfig));
}

const char* FrontPanelWindow::TitleHook(XParam*, double, ParamUserWord)
{
    XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset);
    const XString title = FormatTitle(current != nullptr ? int32_t(current->GetValue()) : 1);
    // The local title ends with this function, so its text is copied into a buffer that outlives
    // the call.
    return qx::CopyToTextBuffer(qx::TextKind::Hook, title.c_str());
}

void FrontPanelWindow::Build()
{
    XView* content = Content();
    const int ox = Background()->getX();
    const int oy = Background()->getY();

    lockedButton = PresetSwitch("PresetLocked", "FrontPanelAccess\\Blank.png", "FrontPanelAccess\\Lock.png");
    lockedButton->setTopLeftPosition(ox + 25, oy + 21);
    lockedButton->setTooltip("Lock the current preset on the unit");
    content->AddChildView(lockedButton);
    lockedButton->SetParam(PresetLockedSwitch());
    // The parameter means hidden, so the blank picture stands for on here and not for off as with
    // the lock: 0 shows Visible.png and 1 shows Blank.png.
    hiddenButton = PresetSwitch("PresetHidden", "FrontPanelAccess\\Visible.png", "FrontPanelAccess\\Blank.png");
    hiddenButton->setTopLeftPosition(ox + 52, oy + 21);
    hiddenButton->setTooltip("Show or hide the current preset on the unit");
    content->AddChildView(hiddenButton);
    hiddenButton->SetParam(PresetHiddenSwitch());

    titleView = new XText("PresetTitle");
    titleView->SetFont(qx::win::Font("listText"));
    const juce::Colour textColour = qx::gui::KeyColour("listRowText", juce::Colour(220, 220, 224));
    titleView->SetTextColor(XRGB{textColour.getRed(), textColour.getGreen(), textColour.getBlue(), 255});
    titleView->SetTransparent(true);
    titleView->SetJustification(X_JUSTIFY_LEFT);
    titleView->setBounds(ox + 80, oy + 23, 775 - 80, 45 - 23);
    content->AddChildView(titleView);
    titleView->SetParam(TitleParam());

    regionsTable = std::make_unique<juce::TableListBox>("RegionsTable", &regionsModel);
    fp::StyleTable(*regionsTable, 22);
    // These titles are also the names that FlagTableLook::TitlePicture matches, so a reworded one
    // would lose its picture.
    fp::AddFixedColumn(*regionsTable, "Locked", fp::kLockedColumn, 27, 25, 27);
    fp::AddFixedColumn(*regionsTable, "Visible", fp::kVisibleColumn, 27, 25, 27);
    fp::AddColumn(*regionsTable, "Name", fp::kNameColumn, 315, 30);
    regionsTable->setBounds(ox + 25, oy + 82, 373, 347);
    regionsModel.SetTable(regionsTable.get());
    content->addAndMakeVisible(*regionsTable);

    parametersTable = std::make_unique<juce::TableListBox>("RegionsTable", &parametersModel);
    fp::StyleTable(*parametersTable, 22);
    fp::AddFixedColumn(*parametersTable, "Locked", fp::kLockedColumn, 27, 25, 27);
    fp::AddFixedColumn(*parametersTable, "Visible", fp::kVisibleColumn, 27, 25, 27);
    fp::AddColumn(*parametersTable, "Channel", fp::kChannelColumn, 70, 30);
    fp::AddColumn(*parametersTable, "Name", fp::kNameColumn, 120, 30);
    fp::AddColumn(*parametersTable, "Value", fp::kValueColumn, 100, 30);
    parametersTable->setBounds(ox + 407, oy + 82, 373, 347);
    parametersModel.SetTable(parametersTable.get());
    content->addAndMakeVisible(*parametersTable);

    // The text starts at (1, 1), so one pixel less each way ends it at the content's edges.
    fp::AddCompareModeText(*content, content->getWidth() - 1, content->getHeight() - 1);
    // Selected only once both tables exist, because onRegionSelected works on the parameters
    // table.
    if (RegionsManager::Instance().GetRegionCount() > 0)
        regionsTable->selectRow(0);
    CurrentPresetChanged();
}

void FrontPanelWindow::RefreshTables()
{
    regionsModel.Refresh();
    parametersModel.Refresh();
}

void FrontPanelWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if ((key == kCurrentPresetKey || key == kCurrentPresetKey + 1) &&
        (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        // Values from the unit arrive on the link's thread: the window answers on its own.
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            // The queued call may run after the window is gone, so the weak pointer and the flag
            // behind it are tested before the window is used. On that second pass the thread test
            // succeeds and the change is handled below.
            std::weak_ptr<bool> living = alive;
            juce::MessageManager::callAsync([this, living, code, param, key] {
                if (auto a = living.lock(); a && *a)
                    ParamChanged(code, param, key);
            });
            return;
        }
        if (key == kCurrentPresetKey)
            CurrentPresetChanged();
        else if (XParam* title = TitleParam())
            title->Notify(PN_VALUE_CHANGED);
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}

void FrontPanelWindow::CurrentPresetChanged()
{
    // currentPreset is updated before the request goes out, because PresetFlagsReported compares
    // each answer with it. Without a link nothing is asked.
    if (XParam* current = qx::FindAppParam(qx::AppId::CurrentPreset))
        currentPreset = int32_t(current->GetValue());
    if (qx::win::DeviceLinkUp())
        qx::win::CurrentDeviceLink()->watcher().sendPresetFlagsRequest(currentPreset);
    if (XParam* title = TitleParam())
        title->Notify(PN_VALUE_CHANGED);
    if (regionsTable)
        regionsTable->repaint();
}

void FrontPanelWindow::PresetFlagsReported(int32_t presetNum, int32_t flags)
{
    // An answer can arrive after the preset has changed again: flags for 12 are dropped once 13 is
    // current.
    if (presetNum != currentPreset)
        return;
    auto follow = [](XParam* p, bool on) {
        // Writes only on a difference, so a repeated report leaves the switch untouched.
        if (p != nullptr && (p->GetValue() != 0.0) != on)
            p->SetValueRaw(on ? 1.0 : 0.0, true);
    };
    follow(PresetHiddenSwitch(), (flags & PresetsManager::kFlagHidden) != 0);
    follow(PresetLockedSwitch(), (flags & PresetsManager::kFlagLocked) != 0);
}

void FrontPanelWindow::PresetListChanged()
{
    int32_t flags = 0;
    // When flagsOf reports no flags for the preset, the switches stay as they are; the tables are
    // refreshed either way.
    if (PresetsManager::instance().flagsOf(currentPreset, flags))
        PresetFlagsReported(currentPreset, flags);
    RefreshTables();
}

bool FrontPanelWindow::PresetSwitchHook(XParam*, double*, ParamUserWord user, int32_t phase)
{
    // Acts only at the end of an edit, and returns true in every phase, so it never refuses a
    // value.
    if (phase == PEP_END && user != 0)
        reinterpret_cast<FrontPanelWindow*>(user)->PresetSwitchesEdited();
    return true;
}

void FrontPanelWindow::PresetSwitchesEdited()
{
    const bool locked = PresetLockedSwitch() != nullptr && PresetLockedSwitch()->GetValue() != 0.0;
    const bool hidden = PresetHiddenSwitch() != nullptr && PresetHiddenSwitch()->GetValue() != 0.0;
    int32_t flags = 0;
    // The two bits are cleared and then set anew from the switches. If locked were 1 and hidden 2,
    // flags of 9 with only hidden on would become 8 and then 10.
    PresetsManager::instance().flagsOf(currentPreset, flags);
    // The unit's other flag bits stay as they are.
    flags = (flags & ~(PresetsManager::kFlagLocked | PresetsManager::kFlagHidden)) |
            (locked ? PresetsManager::kFlagLocked : 0) | (hidden ? PresetsManager::kFlagHidden : 0);
    qx::win::StorePresetFlags(currentPreset, flags);
    // The order matters: the new flags are stored, then the lock is applied, then the lock mode's
    // watchers are told, and the tables are refreshed last to show the outcome.
    RegionsManager::Instance().ApplyPresetLock();
    if (XParam* lockMode = qx::FindAppParam(qx::AppId::currentPresetLockMode))
        lockMode->Notify(PN_STATE_CHANGED);
    RefreshTables();
}
