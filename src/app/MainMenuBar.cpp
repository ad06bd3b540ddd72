/*
 * Builds the application's menus from static tables of names and turns a chosen id back into the
 * name to run. getMenuForIndex numbers the entries by position, menuItemSelected reverses that
 * numbering, and ItemId computes the same number without a menu, so the three must change
 * together. A command's text and state are looked up each time a menu is built, so nothing here
 * has to be told when they change. MenuBarView draws the bar and acts as its own look-and-feel.
 */
#include "app/MainMenuBar.h"

#include "gui/controls/ControlSupport.h"
#include "runtime/commands/XCommandManager.h"

namespace qx::app {
const XList<MainMenuBar::Menu>& MainMenuBar::Menus()
{
    // Order matters: a menu's index is its place in this list, and an item's id is its place in
    // its menu, separators counted. In "File", "OpenDocumentCmd" is the third entry and so has id
    // 3.
    static const XList<Menu> menus = {
        {"File",
         {"NewDocumentCmd", "-", "OpenDocumentCmd", "-", "SaveDocumentCmd", "SaveDocumentAsCmd", "-", "ImportEqCmd",
          "ExportEqCmd", "-", "storePresetCmd", "-", "recallPresetCmd", "-", "EraseFlashUserPresetsCmd", "-",
          "StoreAllUserPresetCmd", "-", kExitItem}},
        {"Edit", {"undo", "redo", "-", "clearhistory"}},
        {"Window",
         {"configWndCmd", "sysOvrWndCmd", "mstrEqWndCmd", "mstrGEqWndCmd", "inputDelayWndCmd", "xOvrWndCmd",
          "chEqWndCmd", "outputDelayWndCmd", "outputLvlsWndCmd", "freqRespWndCmd", "frontPanelWndCmd", "presetsWndCmd",
          "contactClosureWndCmd", "-", "Zoom"}},
        {"Hardware",
         {"SnapshotsCmd", "KeepSnapshotsCmd", "-", "EnterBootloaderCmd", "ExitBootloaderCmd", "-", "EraseFlashCmd", "-",
          "UploadDSPCmd", "UploadFactoryPresetDataCmd", "UploadAmplifierDataCmd", "UploadAtmelCmd"}},
    };
    return menus;
}

const XList<MainMenuBar::Menu>& MainMenuBar::SubMenus()
{
    // A title here must equal the entry in Menus() that opens it; otherwise that entry is treated
    // as a command name.
    static const XList<Menu> menus = {
        {"Zoom", {"zoom100Cmd", "zoom125Cmd", "zoom150Cmd", "zoom175Cmd", "zoom200Cmd"}},
    };
    return menus;
}

const MainMenuBar::Menu* MainMenuBar::SubMenu(const XString& title)
{
    for (const Menu& m : SubMenus())
        if (title == m.title)
            return &m;
    return nullptr;
}

juce::PopupMenu::Item MainMenuBar::CommandItem(const XString& name, int id)
{
    juce::PopupMenu::Item entry;
    entry.itemID = id;
    XCommandManager* manager = XCommandManager::Get();
    // A missing manager is handled like an unknown command: the entry still appears, but disabled.
    XCommand* command = manager != nullptr ? manager->FindCommand(name) : nullptr;
    // Commands of parts not built in yet show disabled under their own names.
    entry.text = command != nullptr ? juce::String(command->Label()) : juce::String(name);
    entry.isEnabled = command != nullptr && command->IsEnabled(nullptr);
    entry.isTicked = command != nullptr && command->IsChecked();
    if (command != nullptr)
        entry.shortcutKeyDescription = juce::String(command->ShortcutText());
    return entry;
}

// Either callback may be empty; menuItemSelected tests each before calling it.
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
    const Menu& m = Menus()[size_t(index)];
    for (size_t i = 0; i < m.items.size(); ++i)
    {
        const XString& item = m.items[i];
        // Ids start at 1 because JUCE uses 0 for a menu closed without a choice.
        const int id = int(i) + 1;
        if (item == "-")
            menu.addSeparator();
        else if (item == kExitItem)
            menu.addItem(id, kExitItem);
        else if (const Menu* sub = SubMenu(item))
        {
            juce::PopupMenu items;
            // "Zoom" is entry 15 of "Window", so its second item, "zoom125Cmd", gets 15 * 1000 + 2
            // = 15002.
            for (size_t j = 0; j < sub->items.size(); ++j)
                items.addItem(CommandItem(sub->items[j], id * kSubMenuIds + int(j) + 1));
            menu.addSubMenu(sub->title, items);
        }
        else
            menu.addItem(CommandItem(item, id));
    }
    return menu;
}

// The first match wins, and an entry is compared by its own name before its sub-menu is searched.
int MainMenuBar::ItemId(int menuIndex, const XString& item)
{
    if (menuIndex < 0 || menuIndex >= int(Menus().size()))
        return 0;
    const auto& items = Menus()[size_t(menuIndex)].items;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == item)
            return int(i) + 1;
        if (const Menu* sub = SubMenu(items[i]))
            for (size_t j = 0; j < sub->items.size(); ++j)
                if (sub->items[j] == item)
                    return (int(i) + 1) * kSubMenuIds + int(j) + 1;
    }
    return 0;
}

void MainMenuBar::menuItemSelected(int id, int menuIndex)
{
    if (menuIndex < 0 || menuIndex >= int(Menus().size()))
        return;
    const auto& items = Menus()[size_t(menuIndex)].items;
    // Undoes the numbering: 15002 / 1000 gives entry 15, and the remainder 2 gives the sub-menu
    // position. This holds while each menu and sub-menu has fewer than 1000 entries.
    const int entry = id >= kSubMenuIds ? id / kSubMenuIds : id;
    if (entry < 1 || entry > int(items.size()))
        return;
    XString item = items[size_t(entry - 1)];
    if (id >= kSubMenuIds)
    {
        const Menu* sub = SubMenu(item);
        const int position = id % kSubMenuIds;
        // Rejects ids that no built menu contains, such as 15000 (position 0) or 3001 in "File",
        // whose third entry has no sub-menu.
        if (sub == nullptr || position < 1 || position > int(sub->items.size()))
            return;
        item = sub->items[size_t(position - 1)];
    }
    else if (SubMenu(item) != nullptr)
        return; // the sub-menu's own entry runs nothing
    if (item == kExitItem)
    {
        if (quit)
            quit();
    }
    else if (runCommand)
        runCommand(item);
}

// An absent item gives id 0, which menuItemSelected ignores.
void MainMenuBar::Select(int menuIndex, const XString& item) { menuItemSelected(ItemId(menuIndex, item), menuIndex); }

// ---- MenuBarView

MenuBarView::MenuBarView(juce::MenuBarModel* model) : juce::MenuBarComponent(model) { setLookAndFeel(this); }

// The look-and-feel base is destroyed before the component base, so the component must let go of
// it first.
MenuBarView::~MenuBarView() { setLookAndFeel(nullptr); }

void MenuBarView::menuBarActivated(juce::MenuBarModel*, bool isActive)
{
    if (!isActive)
        if (juce::Component* top = getTopLevelComponent())
            top->repaint();
}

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
        // Stops one pixel short so that the dark line along the bar's bottom edge stays visible
        // under a highlighted item.
        g.fillRect(0, 0, width, height - 1);
    }
    g.setColour(fore);
    g.setFont(getMenuBarFont(bar, 0, itemText));
    g.drawFittedText(itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

juce::Font MenuBarView::getMenuBarFont(juce::MenuBarComponent&, int, const juce::String&)
{
    // JUCE also measures the item widths with this font, so a larger size widens the items too.
    return juce::Font(15.0f, juce::Font::plain);
}
} // namespace qx::app
