/*
 * Keeps the application's looper and handler, as pointers it does not own, and the status line
 * function for the whole process.
 */
#include "gui/ViewHost.h"

namespace qx::gui {
namespace {
XLooper* gLooper = nullptr;
XHandler* gApplication = nullptr;

// Built on first use, so it is ready even for calls made during static initialisation.
std::function<void(const XString&)>& StatusLine()
{
    static std::function<void(const XString&)> show;
    return show;
}
} // namespace

void SetApplication(XLooper* looper, XHandler* application)
{
    gLooper = looper;
    gApplication = application;
}

XLooper* ApplicationLooper() { return gLooper; }
XHandler* ApplicationHandler() { return gApplication; }

void SetStatusLine(std::function<void(const XString&)> show) { StatusLine() = std::move(show); }

void ShowStatus(const XString& text)
{
    if (StatusLine())
        StatusLine()(text);
}
} // namespace qx::gui
