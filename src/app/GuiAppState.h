#pragma once
// The editor's answers to what the generic controls and window frames ask: the preset lock of
// the unit's current preset, the on-screen modifier switches and the title's preset state.

#include "gui/AppState.h"

namespace qx::app {
class GuiAppState : public qx::gui::IAppState
{
public:
    bool AllControlsLocked() override;
    bool SparedByPresetLock(const XParam* param) override;
    int HeldModifierFlags() override;
    qx::gui::TitleState WindowTitleState() override;
};
} // namespace qx::app
