// qx1ctl-paths: every parameter path a preset file holds, one a line, with "/" for "\" (as
// qx1ctl get and set take them on a shell's command line without quoting). The build writes
// them into qx1ctl's bash completion.
#include "ParamModel.h"

#include <cstdio>

int main()
{
    qx::ctl::ParamModel model;
    for (const qx::ctl::ParamEntry& entry : model.snapshot())
    {
        XString path = entry.path;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
