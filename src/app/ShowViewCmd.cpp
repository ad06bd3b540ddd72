/*
 * Toggles a window from its visibility at that moment, so the command stays right when something
 * else has shown or hidden the window.
 */
#include "app/ShowViewCmd.h"

#include "windows/base/SubWindow.h"

ShowViewCmd::ShowViewCmd(const XString& commandName, SubWindow* w) : XCommand(commandName), window(w) {}

void ShowViewCmd::Execute(XMessage*)
{
    if (window != nullptr)
        window->ShowWindow(!window->isVisible());
}

XString ShowViewCmd::Label() const { return window != nullptr ? window->Title() : name; }

bool ShowViewCmd::IsChecked() const { return window != nullptr && window->isVisible(); }
