/*
 * Shows the preset list in a table and keeps it current. The constructor makes the table and
 * starts watching the current preset, and Build places the table when the content is made. From
 * then on a change of that parameter, or a direct call of Refresh or ClearList, has the model's
 * rows read again.
 */
#include "windows/presets/PresetsWindow.h"

#include "device/presets/PresetsManager.h"
#include "gui/XPict.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/SkinImages.h"
#include "windows/frontpanel/CompareModeText.h"
#include "windows/frontpanel/FPModel.h"

PresetsWindow::PresetsWindow() : SubWindow(kTitle, "PresetsWindow\\PresetsWindowBg.png")
{
    currentPreset = qx::FindAppParam(qx::AppId::CurrentPreset);
    if (currentPreset != nullptr)
        currentPreset->AddWatcher(this, kCurrentPresetKey, false);

    table = std::make_unique<juce::TableListBox>("PresetsTable", &model);
    qx::fp::StyleTable(*table, 0);
    auto& header = table->getHeader();
    const int flags = juce::TableHeaderComponent::defaultFlags;
    header.addColumn("Locked", PWModel::kLockedColumn, 27, 25, 27, flags);
    header.addColumn("Visible", PWModel::kVisibleColumn, 34, 25, 34, flags);
    header.addColumn("Location", PWModel::kLocationColumn, 41, 30, -1, flags);
    header.addColumn("Name", PWModel::kNameColumn, 255, 30, -1, flags);
    header.addColumn("Config", PWModel::kConfigColumn, 315, 30, -1, flags);
    // Until the model knows its table, its Refresh does nothing.
    model.SetTable(table.get());
}

PresetsWindow::~PresetsWindow()
{
    *alive = false;
    // Covers the current preset and whatever else this window watches, so that no parameter calls
    // a destroyed window.
    XParam::RemoveWatcherEverywhere(this);
    table->setModel(nullptr);
}

void PresetsWindow::Build()
{
    XView* content = Content();
    table->setBounds(Background()->getX() + 25, Background()->getY() + 22, 757, 408);
    content->addAndMakeVisible(*table);
    qx::fp::AddCompareModeText(*content, content->getWidth() - 1, content->getHeight() - 1);
    if (XParam* lock = qx::FindAppParam(qx::AppId::lockUIForEditCompare))
        lock->Notify(PN_VALUE_CHANGED);
    Refresh();
}

void PresetsWindow::Refresh() { model.Refresh(); }

void PresetsWindow::ClearList()
{
    PresetsManager::instance().resetAll();
    Refresh();
    // The parameter keeps its value, but its watchers show data of a list that has just been
    // emptied.
    if (currentPreset != nullptr)
        currentPreset->Notify(PN_VALUE_CHANGED);
}

void PresetsWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (key == kCurrentPresetKey && (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED))
    {
        // JUCE components belong to the message thread, so a notification from another thread
        // posts the refresh instead.
        if (!juce::MessageManager::existsAndIsCurrentThread())
        {
            std::weak_ptr<bool> living = alive;
            juce::MessageManager::callAsync([this, living] {
                // The window may be gone when the posted call runs. Its flag has then expired,
                // lock() gives null and the captured this is left alone.
                if (auto a = living.lock(); a && *a)
                    Refresh();
            });
            return;
        }
        Refresh();
        return;
    }
    SubWindow::ParamChanged(code, param, key);
}
