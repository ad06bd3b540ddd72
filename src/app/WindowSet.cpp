/*
 * Builds the editor windows from one table and keeps them inside the area they may cover. Create
 * fills the window and command lists in table order, so one index serves the table, both lists and
 * MakeWindow. From then on this object listens to each window: becoming visible leads to Place,
 * and a change of size while visible leads to a move back inside. SetPlacing must come before the
 * first show for its rules to apply to it. Destroy must run while the parent view still lives,
 * since it calls the windows that view owns.
 */
#include "app/WindowSet.h"

#include "app/ShowViewCmd.h"
#include "app/WindowFit.h"
#include "gui/controls/XText.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/ParamIds.h"
#include "params/tables/GlobalParamGroups.h"
#include "runtime/XLog.h"
#include "runtime/commands/XCommandManager.h"
#include "windows/EditorWindows.h"
#include "windows/frontpanel/InputParameterLinkWindow.h"

#include <algorithm>

namespace qx::app {
// The row order is binding: row i describes the window MakeWindow(i) returns and the one at
// windows[i]. Moving a row alone would give a window another one's command, shortcut and
// parameter.
const WindowSet::Entry WindowSet::kEntries[13] = {
    {"Creating Configuration Window", "configWndCmd", "F2", qx::AppId::WndConfig},
    {"Creating Crossover Window", "xOvrWndCmd", "F7", qx::AppId::WndCrossover},
    {"Creating Master EQ Window", "mstrEqWndCmd", "F4", qx::AppId::WndMasterEQ},
    {"Creating Master Graphic EQ Window", "mstrGEqWndCmd", "F5", qx::AppId::WndGraphicEQ},
    {"Creating Input Delay Window", "inputDelayWndCmd", "F6", qx::AppId::WndInputDelay},
    {"Creating Output Delay Window", "outputDelayWndCmd", "F9", qx::AppId::WndChanDelay},
    {"Creating System Overview Window", "sysOvrWndCmd", "F3", qx::AppId::WndOverview},
    {"Creating Output Eq Window", "chEqWndCmd", "F8", qx::AppId::WndChanEQ},
    {"Creating Output Levels Window", "outputLvlsWndCmd", "F10", qx::AppId::WndOutputLevels},
    {"Creating Frequency Response Window", "freqRespWndCmd", "F11", qx::AppId::WndOutputFreqResp},
    {"Creating Front Panel Access Window", "frontPanelWndCmd", "F12", 0},
    {"Creating Presets Window", "presetsWndCmd", "", 0},
    {"Creating Contact Closure Window", "contactClosureWndCmd", "", 0},
};

namespace {
SubWindow* MakeWindow(int index)
{
    switch (index)
    {
    case 0: return new ConfigWindow();
    case 1: return new CrossOverWindow();
    case 2: return new InputPEQWindow();
    case 3: return new MasterGraphicEqWindow();
    case 4: return new InputDelayWindow();
    case 5: return new ChannelDelayWindow();
    case 6: return new SystemOverviewWindow();
    case 7: return new ChannelEqWindow();
    case 8: return new OutputLevelsWindow();
    case 9: return new FreqResponseWindow();
    case 10: return new FrontPanelWindow();
    case 11: return new PresetsWindow();
    // Takes index 12, the last row; a new row needs its own case above or it would produce a
    // second window of this type.
    default: return new ContactClosureWindow();
    }
}

XParam* WindowParam(int32_t id)
{
    if (id == 0)
        return nullptr;
    return qx::FindAppParam(id);
}
} // namespace

WindowSet::WindowSet() = default;

WindowSet::~WindowSet()
{
    // The list is empty after Destroy. If Destroy did not run, the windows must still be alive
    // here.
    for (SubWindow* w : windows)
        w->removeComponentListener(this);
}

void WindowSet::Create(XView& parent, XCommandManager& manager)
{
    parentView = &parent;
    for (int i = 0; i < 13; ++i)
    {
        const Entry& e = kEntries[i];
        LogBoot("%s", e.bootLine);
        SubWindow* window = MakeWindow(i);
        // Hidden until first shown, which builds it; placed then, from the size its content
        // gives it.
        parent.AddChildView(window, false);
        window->addComponentListener(this);
        window->SetWindowParam(WindowParam(e.windowParamId));
        windows.push_back(window);
        auto command = std::make_unique<ShowViewCmd>(e.commandName, window);
        // The manager is handed a raw pointer while commands keeps ownership, so a command has to
        // be unregistered before it is deleted.
        manager.Register(command.get(), "Windows", e.shortcut);
        commands.push_back(std::move(command));
    }
    for (int mode = 0; mode < 3; ++mode)
    {
        auto* link = new InputParameterLinkWindow(mode);
        parent.AddChildView(link, false);
        // Centred, but not left of the parent's edge. In a parent 768 high, a link window of 300
        // would get 446 and is held to 232, one of 600 gets 146, and one of 700 would get 46 and
        // is held to 60.
        link->setTopLeftPosition(std::max(0, (parent.getWidth() - link->getWidth()) / 2),
                                 std::clamp(parent.getHeight() - 22 - link->getHeight(), 60, 232));
        linkWindows.push_back(link);
    }
    // The delay linking window keeps the input delay window's own link flag, which the delay
    // window's link indicators follow.
    if (auto* delays = dynamic_cast<InputDelayWindow*>(FindByParamId(qx::AppId::WndInputDelay)))
        linkWindows[InputParameterLinkWindow::kDelay]->SetOwnerLinkFlag(delays->LinkFlag());
    LogBoot("Creating Downloader Output Window");
    downloader = new XText("DownloaderOutput");
    downloader->SetMultiline(true);
    downloader->SetTransparent(true);
    downloader->setBounds(parent.getLocalBounds().reduced(10));
    parent.AddChildView(downloader, false);
    // As the last child added it would otherwise lie in front of the editor windows.
    downloader->toBack();
}

void WindowSet::Destroy(XCommandManager* manager)
{
    // Unregistering comes before the clear below, which deletes the commands.
    for (auto it = commands.rbegin(); it != commands.rend(); ++it)
        if (manager != nullptr)
            manager->Unregister(it->get());
    commands.clear();
    for (auto it = linkWindows.rbegin(); it != linkWindows.rend(); ++it)
        (*it)->setVisible(false);
    linkWindows.clear();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    {
        (*it)->removeComponentListener(this);
        (*it)->setVisible(false);
    }
    windows.clear(); // the parent view deletes them with itself
    // Entries are plain addresses; a later window at a reused address would otherwise count as
    // already shown and miss its first placement.
    placed.clear();
}

InputParameterLinkWindow* WindowSet::LinkWindow(int mode) const
{
    return mode >= 0 && mode < int(linkWindows.size()) ? linkWindows[size_t(mode)] : nullptr;
}

void WindowSet::PresetListChanged()
{
    for (SubWindow* w : windows)
    {
        if (auto* presets = dynamic_cast<PresetsWindow*>(w))
            presets->Refresh();
        else if (auto* access = dynamic_cast<FrontPanelWindow*>(w))
            access->PresetListChanged();
    }
}

void WindowSet::RefreshFlagWindows()
{
    for (SubWindow* w : windows)
        if (auto* access = dynamic_cast<FrontPanelWindow*>(w))
            access->RefreshTables();
    for (InputParameterLinkWindow* w : linkWindows)
        w->RefreshTables();
}

SubWindow* WindowSet::At(int32_t index) const
{
    return index >= 0 && index < Count() ? windows[size_t(index)] : nullptr;
}

SubWindow* WindowSet::FindByCommand(const XString& commandName) const
{
    // Bounded by the windows that exist, not by the table, so before Create and after Destroy
    // nothing is found.
    for (size_t i = 0; i < windows.size(); ++i)
        if (juce::String(kEntries[i].commandName).equalsIgnoreCase(juce::String(commandName)))
            return windows[i];
    return nullptr;
}

SubWindow* WindowSet::FindByParamId(int32_t id) const
{
    // Three rows carry id 0 for "no parameter"; without the second test, a search for 0 would
    // return the front panel access window.
    for (size_t i = 0; i < windows.size(); ++i)
        if (kEntries[i].windowParamId == id && id != 0)
            return windows[i];
    return nullptr;
}

juce::Rectangle<int> WindowSet::AreaFor(const SubWindow& window) const
{
    if (parentView == nullptr)
        return {};
    const auto largest = parentView->getLocalBounds().withTrimmedTop(placing.menuBarHeight);
    if (!placing.clientArea)
        return largest;
    // Only the window's height decides whether the client area is extended.
    return WindowFit::AreaFor(window.getBounds(), placing.clientArea(), largest);
}

void WindowSet::Place(SubWindow& window)
{
    const auto area = AreaFor(window);
    // Returning before the insert below keeps the first placement unspent, so a later show with a
    // usable area still gets it.
    if (area.isEmpty())
        return;
    // The insert succeeds only on the first show, and only then is restore tried. If it applies a
    // placement, control falls through to Into, as the remembered position may reach outside the
    // present area. Later shows also go straight to Into and so keep the position the user chose.
    if (placed.insert(&window).second && !(placing.restore && placing.restore(window)))
    {
        const int top = placing.preferredTop ? placing.preferredTop() : area.getY();
        window.setBounds(WindowFit::Default(window.getBounds(), area, top));
        return;
    }
    window.setBounds(WindowFit::Into(window.getBounds(), area));
}

void WindowSet::componentVisibilityChanged(juce::Component& component)
{
    // Hiding raises this callback too and needs no placing.
    if (!component.isVisible())
        return;
    for (SubWindow* w : windows)
        if (w == &component)
            Place(*w);
}

void WindowSet::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // A shown window that grows (a panel opening) stays wholly inside; moves are the user's.
    if (!wasResized || !component.isVisible())
        return;
    // This setBounds can call back into this method, but Into leaves the size alone, so the nested
    // call sees no resize and returns.
    for (SubWindow* w : windows)
        if (w == &component)
            w->setBounds(WindowFit::Into(w->getBounds(), AreaFor(*w)));
}

bool WindowSet::Show(int32_t paramId, bool show)
{
    SubWindow* w = FindByParamId(paramId);
    if (w == nullptr)
        return false;
    // When this makes the window visible, componentVisibilityChanged places it.
    w->ShowWindow(show);
    return true;
}
} // namespace qx::app
