#pragma once
// What the generic views and controls need to know about the application's state, handed to
// them by the application instead of being looked up by parameter name: whether all controls
// are locked, which modifier keys the application holds down on the user's behalf, and the
// state a window title shows. The application installs its answers at start-up; without them
// nothing is locked, no key is held and the title shows the first preset.

#include "runtime/XTypes.h"

class XParam;

namespace qx::gui {

/** What a window title shows besides the window's name. */
struct TitleState
{
    int presetNumber = 1; // 1 ... 20 user presets, 21 ... 80 factory presets
    XString program;      // the programme name, empty for none
    XString config;       // the configuration's text
};

class IAppState
{
public:
    virtual ~IAppState() = default;

    /** True while every control is locked as a whole (the unit's current preset is locked). */
    virtual bool AllControlsLocked() { return false; }
    /** True for a parameter the preset lock leaves usable although it locks all controls: one
        that chooses rather than edits (which preset to recall). */
    virtual bool SparedByPresetLock(const XParam* /*param*/) { return false; }
    /** Modifier keys held on the user's behalf on top of the keyboard's (juce::ModifierKeys raw
        flags, 0 for none). */
    virtual int HeldModifierFlags() { return 0; }
    /** The state window titles show. */
    virtual TitleState WindowTitleState() { return {}; }
};

/** Installs the application's answers (null: the defaults). */
void SetAppState(IAppState* state);
IAppState& GetAppState();

} // namespace qx::gui
