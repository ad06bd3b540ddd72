/*
 * Turns one zoom percentage into a menu command whose name, label, action and check mark all
 * derive from that number.
 */
#include "app/ZoomCmd.h"

#include "app/UiZoom.h"

ZoomCmd::ZoomCmd(qx::app::UiZoom& z, int p) : XCommand(NameFor(p)), zoom(z), percent(p) {}

XString ZoomCmd::NameFor(int percent) { return "zoom" + std::to_string(percent) + "Cmd"; }

void ZoomCmd::Execute(XMessage*) { zoom.Choose(percent); }

XString ZoomCmd::Label() const { return std::to_string(percent) + "%"; }

bool ZoomCmd::IsChecked() const { return zoom.Current() == percent; }
