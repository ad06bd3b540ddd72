#pragma once
// A step of Window > Zoom ("zoom150Cmd"): sets the interface's zoom and remembers it; its menu
// item is checked while that zoom is in effect.

#include "runtime/commands/XCommand.h"

namespace qx::app {
class UiZoom;
}

class ZoomCmd : public XCommand
{
public:
    ZoomCmd(qx::app::UiZoom& zoom, int percent);

    static XString NameFor(int percent);

    void Execute(XMessage* message) override;
    XString Label() const override;
    bool IsChecked() const override;

private:
    qx::app::UiZoom& zoom;
    int percent;
};
