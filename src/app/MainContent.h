#pragma once
// The main window's contents, top to bottom: menu bar, toolbar, tiled background with the
// front panel and the slave panel, the compare labels and the status bar.

#include "runtime/XTypes.h"

#include <functional>
#include <memory>

class DisplayPicture;
class QX1Panel;
class QX1SlavePanel;
class XButton;
class XPict;
class XText;
class XView;
namespace juce {
class MenuBarComponent;
}

namespace qx::app {
class MainMenuBar;

struct MainContentActions
{
    std::function<void(const XString&)> runCommand; // a command by name
    std::function<void()> quit;                     // the "Exit" item
    std::function<void()> compareClicked;           // the compare button
};

class MainContent
{
public:
    static constexpr int kMenuBarHeight = 24;
    static constexpr int kToolbarHeight = 36;
    static constexpr int kStatusBarHeight = 22;

    /** Lays out everything in view (the main window's content). */
    MainContent(XView& view, DisplayPicture* display, MainContentActions actions);
    ~MainContent();

    juce::MenuBarComponent* MenuBar() const { return menuBar; }
    MainMenuBar& Menus() { return *menus; }
    XView* Toolbar() const { return toolbar; }
    XPict* Background() const { return background; }
    XView* StatusBar() const { return statusBar; }
    XText* StatusText() const { return statusText; }
    /** The right end of the status bar: the unit the link is connected to. */
    XText* UnitText() const { return unitText; }
    /** Names the connected unit by its device folder's name; empty when none is connected. */
    void SetUnitName(const XString& name);
    QX1Panel* Panel() const { return panel; }
    QX1SlavePanel* SlavePanel() const { return slavePanel; }
    XButton* CompareButton() const { return compareButton; }
    XText* BusyLabel() const { return busyLabel; }
    /** The toolbar button of a tooltip text, or null. */
    XButton* ToolbarButton(const XString& tooltip) const;
    const XList<XView*>& CompareLabels() const { return compareLabels; }

private:
    void BuildToolbar(XView& view);
    void BuildCompareLabels(XView& view);

    MainContentActions actions;
    std::unique_ptr<MainMenuBar> menus;
    juce::MenuBarComponent* menuBar = nullptr;
    XView* toolbar = nullptr;
    XPict* background = nullptr;
    XView* statusBar = nullptr;
    XText* statusText = nullptr;
    XText* unitText = nullptr;
    XString unitName;
    QX1Panel* panel = nullptr;
    QX1SlavePanel* slavePanel = nullptr;
    XButton* compareButton = nullptr;
    XText* busyLabel = nullptr;
    XList<XButton*> toolbarButtons;
    XList<XView*> compareLabels;
};
} // namespace qx::app
