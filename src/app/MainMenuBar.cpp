#include "app/MainMenuBar.h"

#include "gui/controls/ControlSupport.h"
#include "runtime/commands/XCommandManager.h"

namespace qx::app {
const XList<MainMenuBar::Menu>& MainMenuBar::Menus()
{
    static const XList<Menu> menus = {
        {"File",
         {"NewDocumentCmd", "-", "OpenDocumentCmd", "-", "SaveDocumentCmd", "SaveDocumentAsCmd", "-", "ImportEqCmd",
          "ExportEqCmd", "-", "storePresetCmd", "-", "recallPresetCmd", "-", "EraseFlashUserPresetsCmd", "-",
          "StoreAllUserPresetCmd", "-", kExitItem}},
        {"Edit", {"undo", "redo", "-", "clearhistory"}},
        {"Window",
         {"configWndCmd", "sysOvrWndCmd", "mstrEqWndCmd", "mstrGEqWndCmd", "inputDelayWndCmd", "xOvrWndCmd",
          "chEqWndCmd", "outputDelayWndCmd", "outputLvlsWndCmd", "freqRespWndCmd", "frontPanelWndCmd", "presetsWndCmd",
          "contactClosureWndCmd"}},
        {"Hardware",
         {"SnapshotsCmd", "KeepSnapshotsCmd", "-", "EnterBootloaderCmd", "ExitBootloaderCmd", "-", "EraseFlashCmd", "-",
          "UploadDSPCmd", "UploadFactoryPresetDataCmd", "UploadAmplifierDataCmd", "UploadAtmelCmd"}},
    };
    return menus;
}

MainMenuBar::MainMenuBar(std::function<void(const XString&)> run, std::function<void()> q)
    : runCommand(std::move(run)), quit(std::move(q))
{
}

juce::StringArray MainMenuBar::getMenuBarNames()
{
    juce::StringArray names;
    for (const Menu& m : Menus())
        names.add(m.title);
    return names;
}

juce::PopupMenu MainMenuBar::getMenuForIndex(int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index < 0 || index >= int(Menus().size()))
        return menu;
    XCommandManager* manager = XCommandManager::Get();
    const Menu& m = Menus()[size_t(index)];
    for (size_t i = 0; i < m.items.size(); ++i)
    {
        const XString& item = m.items[i];
        if (item == "-")
        {
            menu.addSeparator();
            continue;
        }
        juce::PopupMenu::Item entry;
        entry.itemID = int(i) + 1;
        if (item == kExitItem)
            entry.text = kExitItem;
        else
        {
            XCommand* command = manager != nullptr ? manager->FindCommand(item) : nullptr;
            // Commands of parts not built in yet show disabled under their own names.
            entry.text = command != nullptr ? juce::String(command->Label()) : juce::String(item);
            entry.isEnabled = command != nullptr && command->IsEnabled(nullptr);
            entry.isTicked = command != nullptr && command->IsChecked();
            if (command != nullptr)
                entry.shortcutKeyDescription = juce::String(command->ShortcutText());
        }
        menu.addItem(entry);
    }
    return menu;
}

int MainMenuBar::ItemId(int menuIndex, const XString& item)
{
    if (menuIndex < 0 || menuIndex >= int(Menus().size()))
        return 0;
    const auto& items = Menus()[size_t(menuIndex)].items;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == item)
            return int(i) + 1;
    return 0;
}

void MainMenuBar::menuItemSelected(int id, int menuIndex)
{
    if (menuIndex < 0 || menuIndex >= int(Menus().size()))
        return;
    const auto& items = Menus()[size_t(menuIndex)].items;
    if (id < 1 || id > int(items.size()))
        return;
    const XString& item = items[size_t(id - 1)];
    if (item == kExitItem)
    {
        if (quit)
            quit();
    }
    else if (runCommand)
        runCommand(item);
}

void MainMenuBar::Select(int menuIndex, const XString& item) { menuItemSelected(ItemId(menuIndex, item), menuIndex); }

// ---- MenuBarView

MenuBarView::MenuBarView(juce::MenuBarModel* model) : juce::MenuBarComponent(model) { setLookAndFeel(this); }

MenuBarView::~MenuBarView() { setLookAndFeel(nullptr); }

void MenuBarView::drawMenuBarBackground(juce::Graphics& g, int width, int height, bool, juce::MenuBarComponent&)
{
    g.fillAll(qx::gui::KeyColour("menubarBack", juce::Colour(46, 47, 50)));
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    g.drawHorizontalLine(height - 1, 0.0f, float(width));
}

void MenuBarView::drawMenuBarItem(juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                  bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& bar)
{
    const auto fore = qx::gui::KeyColour("menubarFore", juce::Colour(226, 226, 229));
    if (isMenuOpen || isMouseOverItem)
    {
        g.setColour(qx::gui::KeyColour("menuItem", juce::Colour(30, 118, 146)));
        g.fillRect(0, 0, width, height - 1);
    }
    g.setColour(fore);
    g.setFont(getMenuBarFont(bar, 0, itemText));
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

juce::Font MenuBarView::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    return juce::Font(15.0f, juce::Font::plain);
}
} // namespace qx::app
