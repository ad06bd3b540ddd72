#pragma once
// Base of the editor windows: a movable window inside the main window with a background
// picture, a title bar that follows the current preset and configuration, a window-state
// parameter kept equal to its visibility, and content built on the first showing.

#include "gui/dialogs/XPopupWindow.h"

#include <functional>

class XParam;
class XPict;

class SubWindow : public XPopupWindow
{
public:
    /** The window takes the background's size plus the frame. */
    SubWindow(const XString& windowName, const XString& backgroundImage);
    ~SubWindow() override;

    /** The two-state parameter that is 1 while the window is shown (may be null). */
    void SetWindowParam(XParam* param);
    XParam* WindowParam() const { return windowParam; }
    XPict* Background() const { return background; }
    bool IsBuilt() const { return built; }

    /** Shows or hides the window; the first showing builds the content. */
    void ShowWindow(bool show);

    /** What the first build runs inside: the hook calls build (the window's Build) once, with
        what belongs around it (the application keeps the document's modified state and the
        edit history as they were before the build, and re-applies the preset lock). Without
        a hook the window just builds. */
    using FirstBuildHook = std::function<void(SubWindow& window, const std::function<void()>& build)>;
    static void SetFirstBuildHook(FirstBuildHook hook);

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void visibilityChanged() override;

protected:
    /** The window's content; the windows of later issues fill it in. */
    virtual void Build() {}

private:
    void BuildOnce();

    XPict* background = nullptr;
    XParam* windowParam = nullptr;
    XList<XParam*> titleParams;
    bool built = false;
};
