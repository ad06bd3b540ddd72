#include "gui/ViewHost.h"

namespace qx::gui
{
namespace
{
XLooper* gLooper = nullptr;
XHandler* gApplication = nullptr;
} // namespace

void SetApplication(XLooper* looper, XHandler* application)
{
    gLooper = looper;
    gApplication = application;
}

XLooper* ApplicationLooper() { return gLooper; }
XHandler* ApplicationHandler() { return gApplication; }
} // namespace qx::gui
