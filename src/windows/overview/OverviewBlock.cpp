/*
 * Turns mouse, keyboard and menu input on an overview block into opening a window or running a
 * copy or paste command, and calls Refresh when a followed parameter changes. The menu and the
 * shortcuts share CopyBlock and PasteBlock, which go through Run. Work left for the message loop
 * holds a weak reference to the alive flag and does nothing once the block is gone. Until
 * SetCommands supplies the commands, copy, paste and the menu do nothing.
 */
#include "windows/overview/OverviewBlock.h"

#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "params/clipboard/BlockClipboard.h"
#include "params/clipboard/CopyPasteCmd.h"
#include "params/tables/GlobalParamGroups.h"
#include "params/tables/ParamTablesHost.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/commands/XCommandManager.h"
#include "windows/base/WindowWidgets.h"

namespace {
// Numbered from 1 because JUCE reports 0 when the menu is dismissed without a choice.
enum MenuItem
{
    kMenuCopy = 1,
    kMenuPaste = 2,
};
const juce::Colour kFocusColour(0, 204, 240);
constexpr int32_t kFollowKey = 0x6f767276; // the blocks' own watcher key
} // namespace

OverviewBlock::OverviewBlock(const XString& name, int ch, bool in, Target t, int32_t s)
    : XView(name), channel(ch), input(in), target(t), slot(s)
{
    SetTransparent(true);
    setSize(kWidth, kHeight);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
    qx::win::AddPicture(*this, "block\\panelbuttonbg.png", 0, 0);
}

// Clears the flag that queued callbacks and an open menu test before they touch the block, then
// ends the watching so that no parameter keeps a pointer to it.
OverviewBlock::~OverviewBlock()
{
    *alive = false;
    XParam::RemoveWatcherEverywhere(this);
}

void OverviewBlock::Follow(XParam* param)
{
    if (param != nullptr)
        param->AddWatcher(this, kFollowKey, false);
}

void OverviewBlock::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Notices under another key, or of another kind, belong to the base class.
    if (key != kFollowKey || (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED))
    {
        XView::ParamChanged(code, param, key);
        return;
    }
    // On the message thread the display follows at once. A change from another thread is queued
    // instead, since JUCE components may be touched only on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        Refresh();
        return;
    }
    std::weak_ptr<bool> weak = alive;
    juce::MessageManager::callAsync([this, weak] {
        if (auto a = weak.lock(); a && *a)
            Refresh();
    });
}

void OverviewBlock::SetCommands(CopyCmd* copy, PasteCmd* paste)
{
    copyCmd = copy;
    pasteCmd = paste;
}

void OverviewBlock::OpenWindow()
{
    // The channel is selected before the window is shown, so that the window comes up on the right
    // one. Blocks whose window has no selector skip this.
    if (target.selectorGroup != nullptr)
        if (XParamGroup* group = FindGroup(target.selectorGroup))
            if (XParam* selector = group->FindParam(target.selectorId))
                selector->SetValue(channel, true);
    XParam* window = qx::FindAppParam(target.windowParamId);
    if (window == nullptr)
        return;
    if (window->GetValue() > 0.0)
        window->Notify(PN_VALUE_CHANGED); // shown already: its window comes to the front
    else
        window->SetValue(1.0, true);
}

void OverviewBlock::Run(XCommand* command)
{
    if (command == nullptr)
        return;
    XCommandManager* manager = XCommandManager::Get();
    // The manager runs commands by name, so it is used only if that name leads to this very
    // object. If the name is unknown, belongs to another command, or the post fails, the command
    // is run directly below.
    if (manager != nullptr && manager->FindCommand(command->name) == command &&
        !XFailed(manager->PostRunCommand(command->name)))
        return;
    XMessage message(X_RUN_COMMAND);
    // The direct path has to ask for itself whether the command is enabled.
    if (command->IsEnabled(&message))
        command->Execute(&message);
}

void OverviewBlock::CopyBlock()
{
    Run(copyCmd);
    if (copyCmd != nullptr)
        qx::GetParamTablesHost().SetStatusText(
            (copyCmd->Label() + " - " + qx::ClipboardChannelName(channel, input)).c_str());
}

void OverviewBlock::PasteBlock()
{
    if (pasteCmd == nullptr)
        return;
    // A disabled command is not run at all; the user still hears why nothing happened.
    if (qx::ClipboardEntry(slot) <= 0)
    {
        qx::GetParamTablesHost().SetStatusText((pasteCmd->Label() + " - " + pasteCmd->RefusalReason()).c_str());
        return;
    }
    Run(pasteCmd);
}

void OverviewBlock::ShowMenu()
{
    if (copyCmd == nullptr || pasteCmd == nullptr)
        return;
    // Exists only to ask whether paste is possible now, so that the item can be greyed out.
    // Nothing is run with it.
    XMessage probe(X_RUN_COMMAND);
    juce::PopupMenu menu;
    menu.addItem(kMenuCopy, juce::String(copyCmd->Label()));
    menu.addItem(kMenuPaste, juce::String(pasteCmd->Label()), pasteCmd->IsEnabled(&probe));
    std::weak_ptr<bool> weak = alive;
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this), [this, weak](int chosen) {
        if (auto a = weak.lock(); !a || !*a)
            return;
        if (chosen == kMenuCopy)
            CopyBlock();
        else if (chosen == kMenuPaste)
            PasteBlock();
    });
}

void OverviewBlock::mouseDown(const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    if (e.mods.isPopupMenu())
        ShowMenu();
}

void OverviewBlock::mouseUp(const juce::MouseEvent& e)
{
    // A click counts only if it is released inside the block without a drag. The menu button is
    // left out because mouseDown has already dealt with it.
    if (e.mods.isPopupMenu() || !getLocalBounds().contains(e.getPosition()) || e.mouseWasDraggedSinceMouseDown())
        return;
    std::weak_ptr<bool> weak = alive;
    // Opened after the click is over, so that the new window's showing does not interrupt it.
    juce::MessageManager::callAsync([this, weak] {
        if (auto a = weak.lock(); a && *a)
            OpenWindow();
    });
}

bool OverviewBlock::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    // JUCE's command modifier is Ctrl on Windows and Linux and Cmd on macOS. Shift and Alt are
    // excluded so that other shortcuts on C and V stay free.
    if (mods.isCommandDown() && !mods.isShiftDown() && !mods.isAltDown())
    {
        if (code == 'C' || code == 'c')
        {
            CopyBlock();
            // False for a block without commands, so that the key can go on to a parent component.
            return copyCmd != nullptr;
        }
        if (code == 'V' || code == 'v')
        {
            PasteBlock();
            return pasteCmd != nullptr;
        }
    }
    if (mods == juce::ModifierKeys() && (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey))
    {
        OpenWindow();
        return true;
    }
    return false;
}

void OverviewBlock::focusGained(FocusChangeType) { repaint(); }

void OverviewBlock::focusLost(FocusChangeType) { repaint(); }

void OverviewBlock::paintOverChildren(juce::Graphics& g)
{
    // With false, focus held by a child does not count, only the block's own.
    if (!hasKeyboardFocus(false))
        return;
    g.setColour(kFocusColour);
    // The 1.5 pixel line is centred 1 pixel inside the edge, so it covers 0.25 to 1.75 pixels and
    // is not clipped.
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 4.0f, 1.5f);
}
