/*
 * Stores window bounds and visibility as numbers in the settings registry and applies them again
 * later. Saving records whether the bounds are in screen or parent coordinates, and restoring uses
 * that flag to convert them back. Restoring starts from the window's current bounds, overlays what
 * was stored, then limits the position to the parent's area. It changes bounds only: the stored
 * visible and fullscreen values are left to callers of Load.
 */
#include "app/WindowPlacement.h"

#include "platform/SettingsRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
// The base ends in a backslash, so KeyFor only appends the window name. The registry is kept by
// reference and must outlive this object.
WindowPlacement::WindowPlacement(SettingsRegistry& r, const XString& vendor, const XString& appName)
    : registry(r), base("HKEY_LOCAL_MACHINE\\SOFTWARE\\" + vendor + "\\" + appName + "\\windows\\")
{
}

XString WindowPlacement::KeyFor(const XString& windowName) const { return base + windowName; }

bool WindowPlacement::Save(const XString& windowName, const juce::Component& window, bool sizable, bool globalCoord)
{
    const auto b = globalCoord ? window.getScreenBounds() : window.getBounds();
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
        return false;
    const XString key = KeyFor(windowName);
    bool ok = registry.writeNumber(key, "left", b.getX());
    // The write stands before "&& ok" so that an earlier failure doesn't skip it.
    ok = registry.writeNumber(key, "top", b.getY()) && ok;
    if (sizable)
    {
        ok = registry.writeNumber(key, "right", b.getRight()) && ok;
        ok = registry.writeNumber(key, "bottom", b.getBottom()) && ok;
    }
    ok = registry.writeNumber(key, "visible", window.isVisible() ? 1 : 0) && ok;
    ok = registry.writeNumber(key, "fullscreen", 0) && ok;
    ok = registry.writeNumber(key, "globalCoord", globalCoord ? 1 : 0) && ok;
    return ok;
}

bool WindowPlacement::SaveHidden(const XString& windowName)
{
    const XString key = KeyFor(windowName);
    return registry.keyExists(key) && registry.writeNumber(key, "visible", 0);
}

bool WindowPlacement::Load(const XString& windowName, Placement& out) const
{
    const XString key = KeyFor(windowName);
    if (!registry.keyExists(key))
        return false;
    out.left = registry.readNumber(key, "left", out.left);
    out.top = registry.readNumber(key, "top", out.top);
    out.right = registry.readNumber(key, "right", out.right);
    out.bottom = registry.readNumber(key, "bottom", out.bottom);
    out.visible = registry.readNumber(key, "visible", out.visible ? 1 : 0) != 0;
    out.fullscreen = registry.readNumber(key, "fullscreen", out.fullscreen ? 1 : 0) != 0;
    out.globalCoord = registry.readNumber(key, "globalCoord", out.globalCoord ? 1 : 0) != 0;
    return true;
}

bool WindowPlacement::Restore(const XString& windowName, juce::Component& window, bool sizable) const
{
    const auto current = window.getBounds();
    Placement p{current.getX(), current.getY(), current.getRight(), current.getBottom()};
    if (!Load(windowName, p))
        return false;
    juce::Rectangle<int> b(p.left, p.top, current.getWidth(), current.getHeight());
    // Empty or inverted stored edges fall back to the window's current size.
    if (sizable && p.right > p.left && p.bottom > p.top)
        b = juce::Rectangle<int>::leftTopRightBottom(p.left, p.top, p.right, p.bottom);
    // A null source means screen coordinates; without a parent the bounds are screen coordinates
    // already.
    if (p.globalCoord && window.getParentComponent() != nullptr)
        b = window.getParentComponent()->getLocalArea(nullptr, b);
    // A placement from a larger screen must not hide the window out of reach.
    if (auto* parent = window.getParentComponent())
    {
        const auto area = parent->getLocalBounds();
        // In an 800 x 600 parent, x is held to 0..760 and y to 0..570, so a stored left of 1500
        // becomes 760. The inner jmax keeps the upper limit from going negative in a tiny parent.
        b.setPosition(juce::jlimit(0, juce::jmax(0, area.getWidth() - 40), b.getX()),
                      juce::jlimit(0, juce::jmax(0, area.getHeight() - 30), b.getY()));
    }
    window.setBounds(b);
    return true;
}
} // namespace qx::app
