#pragma once
// A window-showing command: each run toggles its window; its menu item is checked while the
// window is shown and its label is the window's title.

#include "runtime/commands/XCommand.h"

class SubWindow;

class ShowViewCmd : public XCommand
{
public:
    ShowViewCmd(const XString& commandName, SubWindow* window);

    void Execute(XMessage* message) override;
    XString Label() const override;
    bool IsChecked() const override;
    SubWindow* Window() const { return window; }

private:
    SubWindow* window;
};
