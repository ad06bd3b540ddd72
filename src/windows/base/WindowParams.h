#pragma once
// The window-local parameter group of an editor window, built from the window's table of
// transient rows and registered under the group's name (the windows that open this one on a
// channel find it so), and further groups of the window built from tables of their own.

#include "params/XParamGroup.h"

#include <memory>

class WindowParams
{
public:
    XParamGroup& Group() { return *group; }
    /** A parameter of the window group by its id. */
    XParam* Param(int32_t id) const { return group->FindParam(id); }

protected:
    /** name: the group's name and path; table: its rows. */
    WindowParams(const char* name, const ParamDesc* table);
    ~WindowParams();

    /** A group of the window's own, named name, with the rows of table (not registered). */
    static std::unique_ptr<XParamGroup> MakeGroup(const XString& name, const ParamDesc* table);

private:
    std::unique_ptr<XParamGroup> group;
};
