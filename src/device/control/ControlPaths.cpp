#include "device/control/ControlPaths.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace qx::control {

XString runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
        return XString(runtime) + "/qorvex";
    return "/tmp/qorvex-" + std::to_string(::getuid());
}

XString socketPath(const XString& owner) { return runtimeFolder() + "/control-" + owner + ".sock"; }

XList<XString> socketPaths()
{
    XList<XString> out;
    const XString folder = runtimeFolder();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return out;
    while (const dirent* entry = readdir(dir))
    {
        const XString name = entry->d_name;
        if (name.rfind("control-", 0) == 0 && name.size() > 13 && name.compare(name.size() - 5, 5, ".sock") == 0)
            out.push_back(folder + "/" + name);
    }
    closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace qx::control
