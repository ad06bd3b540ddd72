#pragma once
// Window placements in the settings registry: one key per window under
// "SOFTWARE\<vendor>\<application>\windows\<window name>" with "left", "top", "right",
// "bottom", "visible", "fullscreen" and "globalCoord".

#include "runtime/XTypes.h"

class SettingsRegistry;
namespace juce {
class Component;
}

namespace qx::app {
struct Placement
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    bool fullscreen = false;
    bool globalCoord = false;
};

class WindowPlacement
{
public:
    WindowPlacement(SettingsRegistry& registry, const XString& vendor, const XString& appName);

    XString KeyFor(const XString& windowName) const;
    /** Writes a window's placement; nothing for an empty size. sizable: also right/bottom. */
    bool Save(const XString& windowName, const juce::Component& window, bool sizable, bool globalCoord);
    /** Marks a window that was placed before as not shown, keeping its place; nothing for a
        window without a key (it keeps its default placement until it is first shown). */
    bool SaveHidden(const XString& windowName);
    /** Reads a placement into out; missing values keep what out held. False when the window
        has no key. */
    bool Load(const XString& windowName, Placement& out) const;
    /** Moves (and for sizable windows sizes) the window to its remembered placement. */
    bool Restore(const XString& windowName, juce::Component& window, bool sizable) const;

private:
    SettingsRegistry& registry;
    XString base;
};
} // namespace qx::app
