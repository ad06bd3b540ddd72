#pragma once
// One block of the system overview: a button on the block picture that summarises one
// processing block of one channel. A click opens the block's window with the channel selected;
// the block's copy and paste commands are offered by its context menu (right click) and by
// Ctrl+C / Ctrl+V while it has the keyboard focus.

#include "gui/XView.h"

#include <memory>

class CopyCmd;
class PasteCmd;
class XCommand;

class OverviewBlock : public XView
{
public:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 48;

    /** Where a click leads: the window-state parameter's id (qx::AppId::Wnd...) and, when that
        window selects a channel, its selector (the window group's name and the id in it). */
    struct Target
    {
        int32_t windowParamId = 0;
        const char* selectorGroup = nullptr;
        int32_t selectorId = 0;
    };

    /** channel: 0-based input or output; slot: the block clipboard slot (-1: no copy and paste). */
    OverviewBlock(const XString& name, int channel, bool input, Target target, int32_t slot);
    ~OverviewBlock() override;

    int Channel() const { return channel; }
    bool IsInput() const { return input; }
    int32_t Slot() const { return slot; }
    /** The block's commands (null for a block without copy and paste); the window owns them. */
    void SetCommands(CopyCmd* copy, PasteCmd* paste);
    CopyCmd* Copy() const { return copyCmd; }
    PasteCmd* Paste() const { return pasteCmd; }

    /** Selects the channel in the block's window and shows that window. */
    void OpenWindow();
    /** Runs the block's copy / paste command as a menu does. An empty slot only says so in the
        status line. */
    void CopyBlock();
    void PasteBlock();
    /** The context menu, shown without waiting for it. */
    void ShowMenu();

    /** The block takes its channel's colour again (the window calls it when a colour changes). */
    virtual void ApplyColour() {}

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void paintOverChildren(juce::Graphics& g) override;

protected:
    /** Watches param: a change calls Refresh on the GUI thread. */
    void Follow(XParam* param);
    /** Shows the followed parameters' state again. */
    virtual void Refresh() {}

private:
    /** Through the application as every command runs; directly when there is none. */
    void Run(XCommand* command);

    int channel;
    bool input;
    Target target;
    int32_t slot;
    CopyCmd* copyCmd = nullptr;
    PasteCmd* pasteCmd = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
