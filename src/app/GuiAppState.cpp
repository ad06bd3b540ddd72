#include "app/GuiAppState.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/frontpanel/FrontPanelWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qx::app {
namespace {
bool NonZero(XParam* p) { return p != nullptr && p->GetValue() != 0.0; }

XString TextOf(XParam* p)
{
    const char* text = p != nullptr ? p->GetValueText() : nullptr;
    return text != nullptr ? XString(text) : XString();
}
} // namespace

bool GuiAppState::AllControlsLocked() { return NonZero(qx::FindAppParam(qx::AppId::currentPresetLockMode)); }

bool GuiAppState::SparedByPresetLock(const XParam* param)
{
    // The recall and store dialogs choose another preset to go to or to store into: that changes
    // nothing of the locked one, and a lock that blocked them would keep the user on the locked
    // preset until he unlocked it. A store into a locked preset is refused by the command.
    // The front-panel access window's preset switches are the way out of the lock.
    return param != nullptr &&
           (param == qx::FindAppParam(qx::AppId::recallMemLocation) ||
            param == qx::FindAppParam(qx::AppId::storeMemLocation) || FrontPanelWindow::IsPresetSwitch(param));
}

int GuiAppState::HeldModifierFlags()
{
    // The framework's on-screen modifier switches: no table of this editor has them, so they
    // are found by the framework's path when something registered them.
    int flags = 0;
    if (NonZero(::FindParam("dca\\shift")))
        flags |= juce::ModifierKeys::shiftModifier;
    if (NonZero(::FindParam("dca\\alt")))
        flags |= juce::ModifierKeys::altModifier;
    if (NonZero(::FindParam("dca\\control")))
        flags |= juce::ModifierKeys::ctrlModifier;
    return flags;
}

qx::gui::TitleState GuiAppState::WindowTitleState()
{
    qx::gui::TitleState state;
    if (XParam* preset = qx::FindAppParam(qx::AppId::CurrentPreset))
        state.presetNumber = static_cast<int>(preset->GetValue());
    state.program = TextOf(qx::FindPresetParam(qx::PresetId::programName));
    state.config = TextOf(qx::FindPresetParam(qx::PresetId::CurrentConfig));
    return state;
}
} // namespace qx::app
