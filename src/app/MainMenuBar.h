#pragma once
// The menu bar "QX1": the "File", "Edit", "Window" and "Hardware" menus. Items name commands; their
// text, shortcut, tick and enabled state come from the command table when the menu opens.

#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class XCommandManager;

namespace qx::app {
class MainMenuBar : public juce::MenuBarModel
{
public:
    /** A menu entry: a command name, "-" for a separator, "Exit", or the title of a sub-menu. */
    struct Menu
    {
        const char* title;
        XList<XString> items;
    };
    static const XList<Menu>& Menus();
    /** The sub-menus that menu entries name ("Zoom" in the "Window" menu). */
    static const XList<Menu>& SubMenus();
    /** Ids of a sub-menu's items: kSubMenuIds times the sub-menu entry's id plus the item's
        1-based position in the sub-menu. */
    static constexpr int kSubMenuIds = 1000;
    static constexpr const char* kExitItem = "Exit";

    /** runCommand posts a command by name; quit is the "Exit" item. */
    MainMenuBar(std::function<void(const XString&)> runCommand, std::function<void()> quit);

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected(int menuItemID, int topLevelMenuIndex) override;

    /** The item's id in its menu (1-based position, or as above inside a sub-menu), 0 when absent. */
    static int ItemId(int menuIndex, const XString& item);
    /** Runs an item as a click on it would. */
    void Select(int menuIndex, const XString& item);

private:
    static const Menu* SubMenu(const XString& title);
    static juce::PopupMenu::Item CommandItem(const XString& name, int id);

    std::function<void(const XString&)> runCommand;
    std::function<void()> quit;
};

/** The menu bar component in the dictionary's "menubarBack" and "menubarFore" colours. */
class MenuBarView : public juce::MenuBarComponent, private juce::LookAndFeel_V4
{
public:
    explicit MenuBarView(juce::MenuBarModel* model);
    ~MenuBarView() override;

private:
    // A closed menu's picture must not stay on the window below it (the display does not
    // always ask for the uncovered part again): the whole window is drawn again.
    // (The menu bar hears its model's activation as a listener of it.)
    void menuBarActivated(juce::MenuBarModel*, bool isActive) override;

    void drawMenuBarBackground(juce::Graphics&, int width, int height, bool isMouseOverBar,
                               juce::MenuBarComponent&) override;
    void drawMenuBarItem(juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                         bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont(juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
};
} // namespace qx::app
