/*
 * Runs the life of an editor window: it sizes the window round its background, builds the content
 * once and keeps visibility and window parameter equal. Either side can start a change: a new
 * parameter value leads through ParamChanged to ShowWindow, and a window shown or hidden by other
 * means writes the parameter in visibilityChanged. Both compare first, so a change settles instead
 * of going round. The first-build hook is shared by all windows.
 */
#include "windows/base/SubWindow.h"

#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/XStyle.h"
#include "params/XParam.h"
#include "params/tables/GlobalParamGroups.h"
#include "windows/base/SkinImages.h"

#include <cmath>
#include <utility>

namespace {
// A function-local static is made on first use, so the hook can be set whatever order the
// program's globals start in.
SubWindow::FirstBuildHook& FirstBuild()
{
    static SubWindow::FirstBuildHook hook;
    return hook;
}
constexpr int kTitleRepaintHeight = 28;
} // namespace

void SubWindow::SetFirstBuildHook(FirstBuildHook hook) { FirstBuild() = std::move(hook); }

SubWindow::SubWindow(const XString& windowName, const XString& backgroundImage)
    : XPopupWindow(windowName, X_WIN_CANMOVE | X_WIN_HIDEONCLOSE)
{
    SetOptions(Options() & ~uint32_t(X_WIN_NOTITLE));
    SetTitle(windowName);
    background = new XPict("Background", qx::win::Image(backgroundImage));
    background->SetTransparent(true);
    const XImage* image = background->ImageAt(0);
    const int w = image != nullptr ? image->Width() : 400;
    const int h = image != nullptr ? image->Height() : 200;
    background->setBounds(2 - BorderWidth(), 2, w, h);
    Content()->SetTransparent(true); // the frame shows around the picture
    Content()->AddChildView(background);
    const XStyle* style = Style();
    const int titleHeight = style != nullptr ? style->TitleBarHeight() : TitleHeight();
    // With the fallback size of 400 by 200 and a title bar of 24, the window becomes 406 by 228.
    setSize(w + 6, h + titleHeight + 4);
    setVisible(false);

    for (XParam* p : {qx::FindPresetParam(qx::PresetId::CurrentConfig), qx::FindPresetParam(qx::PresetId::programName),
                      qx::FindAppParam(qx::AppId::CurrentPreset)})
        if (p != nullptr)
        {
            p->AddWatcher(this, 0, false);
            titleParams.push_back(p);
        }
}

// Drops the watches on the window and title parameters together, so none of them calls a destroyed
// window.
SubWindow::~SubWindow() { XParam::RemoveWatcherEverywhere(this); }

// The old parameter is unwatched before the new one is taken. The new value is not read here: the
// window follows it from its next change on.
void SubWindow::SetWindowParam(XParam* param)
{
    if (windowParam != nullptr)
        windowParam->RemoveWatcher(this);
    windowParam = param;
    if (windowParam != nullptr)
        windowParam->AddWatcher(this, 0, false);
}

void SubWindow::ShowWindow(bool show)
{
    if (show)
    {
        // Built before the window becomes visible, so the content is there when it first shows;
        // the call from visibilityChanged then finds the work done.
        BuildOnce();
        setVisible(true);
        toFront(true);
    }
    else
        setVisible(false);
}

void SubWindow::BuildOnce()
{
    if (built)
        return;
    // Set before building, so showing the window from inside Build or the hook does not start a
    // second build.
    built = true;
    bool ran = false;
    // The first call runs Build and later ones do nothing. It refers to locals of this function,
    // so the hook must call it before returning and not keep it for later.
    const auto build = [this, &ran] {
        if (!std::exchange(ran, true))
            Build();
    };
    if (FirstBuild())
        FirstBuild()(*this, build);
    build(); // a hook that did not build leaves the window built all the same
}

void SubWindow::visibilityChanged()
{
    XPopupWindow::visibilityChanged();
    if (isVisible())
        BuildOnce();
    // The window parameter follows the window whichever way it was shown or hidden; set on
    // the program path so its show/hide hook does not run again.
    if (windowParam != nullptr && (windowParam->GetValue() > 0.0) != isVisible())
        windowParam->SetValueRaw(isVisible() ? 1.0 : 0.0, true);
}

void SubWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (code != PN_VALUE_CHANGED && code != PN_VALUE_EDITED)
    {
        XPopupWindow::ParamChanged(code, param, key);
        return;
    }
    if (param != nullptr && param == windowParam)
    {
        const bool wanted = param->GetValue() > 0.0;
        if (wanted != isVisible())
            ShowWindow(wanted);
        return;
    }
    for (XParam* p : titleParams)
        if (p == param)
        {
            // Only the title strip shows these parameters, so the content below it is not redrawn.
            repaint(0, 0, getWidth(), kTitleRepaintHeight);
            return;
        }
    XPopupWindow::ParamChanged(code, param, key);
}
