/*
 * Turns names, paths, channel numbers and ids into skin images, fonts and parameters through the
 * shared managers and channel tables.
 */
#include "windows/base/SkinImages.h"

#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "params/XParamGroup.h"
#include "params/tables/ChannelInput.h"
#include "params/tables/ChannelOutput.h"

#include <cstdarg>
#include <cstdio>

namespace qx::win {
XImage* Image(const XString& name) { return XImageManager::Get().GetImage(name); }

XParam* Param(const char* format, ...)
{
    char path[256];
    va_list args;
    va_start(args, format);
    // There is room for 255 characters and the terminator; a longer path is cut and looked up as
    // cut.
    std::vsnprintf(path, sizeof(path), format, args);
    va_end(args);
    // Goes through a plain string format so that a percent sign in the finished path is not read
    // as a format again.
    return ::FindParam("%s", path);
}

XParam* InputParam(int input, int32_t id)
{
    XParamGroup* group = GetInputChannel(input);
    return group != nullptr ? group->FindParam(id) : nullptr;
}

XParam* OutputParam(int n, int32_t id)
{
    // Outputs count from 1 here but from 0 in the table: n = 6 asks for channel 5.
    XParamGroup* group = GetOutputChannel(n - 1);
    return group != nullptr ? group->FindParam(id) : nullptr;
}

XFont* Font(const char* key) { return XFontDictionary::Get().FindFont(key); }
} // namespace qx::win
