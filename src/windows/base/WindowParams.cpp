/*
 * Builds a window's parameter group from its table and only then registers it, so the group is
 * filled before others find it.
 */
#include "windows/base/WindowParams.h"

WindowParams::WindowParams(const char* name, const ParamDesc* table) : group(MakeGroup(name, table))
{
    RegisterGroup(group.get(), name);
}

WindowParams::~WindowParams() = default;

std::unique_ptr<XParamGroup> WindowParams::MakeGroup(const XString& name, const ParamDesc* table)
{
    auto g = std::make_unique<XParamGroup>(name);
    g->AddParams(table, name.c_str());
    return g;
}
