// qx1ctl: the editor's device and preset work from a terminal.

#include "Commands.h"

int main(int argc, char** argv) { return qx::ctl::RunQx1ctl(argc, argv); }
