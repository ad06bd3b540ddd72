#pragma once
// The editor windows of the main window: created once, hidden, at start-up, each with its
// window-showing command and (for ten of them) its window-state parameter; destroyed at
// shutdown. Each window stands wholly inside the main window's client area: placed when it
// is shown (its remembered placement the first time, else the default placement for the size
// it has then, content built) and moved back inside whenever it is shown again or grows.

#include "runtime/XTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>

class InputParameterLinkWindow;
class ShowViewCmd;
class SubWindow;
class XCommandManager;
class XText;
class XView;

namespace qx::app {
class WindowSet : private juce::ComponentListener
{
public:
    struct Entry
    {
        const char* bootLine;
        const char* commandName;
        const char* shortcut;  // empty: none
        int32_t windowParamId; // 0: none
    };
    /** The windows in creation order. */
    static const Entry kEntries[13];

    /** How windows are placed: the client area and the preferred top (below the front
        panel) in the parent's coordinates, and the remembered placement (true when one was
        applied). A window taller than the client area may cover the status bar and the
        toolbar: it stands in the parent's bounds below the menu bar (menuBarHeight). Unset
        parts: the parent's bounds, the area's top, no memory. */
    struct Placing
    {
        std::function<juce::Rectangle<int>()> clientArea;
        int menuBarHeight = 0;
        std::function<int()> preferredTop;
        std::function<bool(SubWindow&)> restore;
    };

    WindowSet();
    ~WindowSet() override;

    void SetPlacing(Placing how) { placing = std::move(how); }

    /** Creates every window as a hidden child of parent and registers its command in the
        context "Windows"; then the firmware download output view behind all others. */
    void Create(XView& parent, XCommandManager& commands);
    /** Hides and deletes the windows, last created first (the commands go with them). */
    void Destroy(XCommandManager* commands);

    int32_t Count() const { return int32_t(windows.size()); }
    SubWindow* At(int32_t index) const;
    SubWindow* FindByCommand(const XString& commandName) const;
    /** The window whose state parameter has this id, or null. */
    SubWindow* FindByParamId(int32_t id) const;
    /** Shows or hides the window of a window-state parameter id; false when none. */
    bool Show(int32_t paramId, bool show);
    XText* DownloaderOutput() const { return downloader; }

    /** The input linking windows of the input parametric EQ, graphic EQ and delay windows
        (modes 0, 1, 2), shown through their window switches; null before Create. */
    InputParameterLinkWindow* LinkWindow(int mode) const;
    /** The preset list changed: the presets window and the front-panel access window follow. */
    void PresetListChanged();
    /** The flag tables of the front-panel access and input linking windows show the flags again. */
    void RefreshFlagWindows();

private:
    void componentVisibilityChanged(juce::Component& component) override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    /** Places a window being shown: the first time as remembered or by default, then inside. */
    void Place(SubWindow& window);
    /** Where this window may stand. */
    juce::Rectangle<int> AreaFor(const SubWindow& window) const;

    Placing placing;
    std::set<SubWindow*> placed;                  // shown at least once
    XList<SubWindow*> windows;                    // owned by the parent view
    XList<InputParameterLinkWindow*> linkWindows; // owned by the parent view
    XList<std::unique_ptr<ShowViewCmd>> commands;
    XText* downloader = nullptr;
    XView* parentView = nullptr;
};
} // namespace qx::app
