#include "gui/dialogs/XPopupWindow.h"

#include "gui/XStyle.h"
#include "gui/XTooltips.h"
#include "gui/controls/ControlSupport.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"

#include <algorithm>
#include <mutex>

namespace {
// Guards gWindows, which holds the windows without owning them.
std::mutex gWindowsLock;
std::vector<XPopupWindow*> gWindows;
std::function<bool(const juce::KeyPress&)> gGlobalKeys;

struct OptionWord
{
    const char* word;
    uint32_t option;
};
const OptionWord kOptionWords[] = {
    {"noclose", X_WIN_NOCLOSE},
    {"noMDI", X_WIN_NOMDI},
    {"nozoom", X_WIN_NOZOOM},
    {"toolbar", X_WIN_TOOLBAR},
    {"canmove", X_WIN_CANMOVE},
    {"nohsize", X_WIN_NOHSIZE},
    {"novsize", X_WIN_NOVSIZE},
    {"nosize", X_WIN_NOSIZE},
    {"notitle", X_WIN_NOTITLE},
    {"noframe", X_WIN_NOFRAME},
    {"frontmost", X_WIN_FRONTMOST},
    {"backmost", X_WIN_BACKMOST},
    {"hideonclose", X_WIN_HIDEONCLOSE},
    {"fullscreen", X_WIN_FULLSCREEN},
    {"centeronparent", X_WIN_CENTERONPARENT},
    {"dualmonitor", X_WIN_DUALMONITOR},
    {"nosavewindowpos", X_WIN_NOSAVEWINDOWPOS},
    {"modal", X_WIN_MODAL},
    {"dragdrop", X_WIN_DRAGDROP},
};
} // namespace

XPopupWindow::XPopupWindow(const XString& name, uint32_t opts)
    : XView(name), options(opts), content(std::make_unique<XView>(name + "Content"))
{
    addAndMakeVisible(*content);
    setWantsKeyboardFocus(true);
    std::lock_guard hold(gWindowsLock);
    gWindows.push_back(this);
}

XPopupWindow::~XPopupWindow()
{
    {
        std::lock_guard hold(gWindowsLock);
        gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
    }
    removeChildComponent(content.get());
}

// Destroys the old content with whatever it owns, so pointers to it become invalid. The window's
// own size does not change here, so resized is called by hand to give the new view its bounds.
void XPopupWindow::ResetContent()
{
    removeChildComponent(content.get());
    content = std::make_unique<XView>(Name() + "Content");
    addAndMakeVisible(*content);
    resized();
}

// Returns a copy, so the caller can walk it without the lock. The pointers are good only as long
// as the windows live.
XList<XPopupWindow*> XPopupWindow::AllWindows()
{
    std::lock_guard hold(gWindowsLock);
    return gWindows;
}

void XPopupWindow::SetGlobalKeyHandler(std::function<bool(const juce::KeyPress&)> handler)
{
    gGlobalKeys = std::move(handler);
}

// Words are separated by commas, trimmed and compared without case, and unknown ones are ignored:
// "canmove, NoSize" gives X_WIN_CANMOVE | X_WIN_NOSIZE.
uint32_t XPopupWindow::ParseOptions(const XString& words)
{
    uint32_t o = 0;
    juce::StringArray list;
    list.addTokens(juce::String(words), ",", "");
    for (auto w : list)
    {
        w = w.trim();
        for (const auto& ow : kOptionWords)
            if (w.equalsIgnoreCase(ow.word))
                o |= ow.option;
    }
    return o;
}

// Replaces the whole set. X_WIN_NOSAVEWINDOWPOS only switches saving off; dropping the option
// later does not switch it on again. The layout is redone because title and border depend on the
// options.
void XPopupWindow::SetOptions(uint32_t o)
{
    options = o;
    if (HasOption(X_WIN_NOSAVEWINDOWPOS))
        saveWindowPos = false;
    resized();
    repaint();
}

XStatus XPopupWindow::Configure(const XMessage& m)
{
    XView::Configure(m);
    const char* text = nullptr;
    // Styles are added to the options already set, so a description cannot remove one given to the
    // constructor.
    uint32_t o = options;
    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
        o |= ParseOptions(text);
    SetOptions(o);
    if (m.FindString("label", 0, &text) == X_OK && text)
        SetTitle(label);
    // Read after SetOptions so that an explicit item prevails over the nosavewindowpos style.
    bool save = saveWindowPos;
    if (qx::gui::FlagItem(m, "saveWindowPos", &save))
        saveWindowPos = save;
    // The size is limited before centring, which needs the final width and height.
    setBounds(LimitSize(getBounds()));
    if (HasOption(X_WIN_CENTERONPARENT))
    {
        juce::Rectangle<int> area;
        if (auto* parent = getParentComponent())
            area = parent->getLocalBounds();
        else if (auto* d = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            area = d->userArea;
        if (!area.isEmpty())
            setTopLeftPosition(std::max(0, area.getCentreX() - getWidth() / 2),
                               std::max(0, area.getCentreY() - getHeight() / 2));
    }
    return X_OK;
}

// The title is kept for painting and also passed to the label, the content view and the JUCE
// component name.
void XPopupWindow::SetTitle(const XString& t)
{
    title = t;
    label = t;
    content->SetLabel(t);
    setName(juce::String(t));
    repaint();
}

int XPopupWindow::TitleHeight() const
{
    if (HasOption(X_WIN_NOTITLE))
        return 0;
    XStyle* s = Style();
    return s ? s->TitleBarHeight() : 22;
}

int XPopupWindow::BorderWidth() const
{
    if (HasOption(X_WIN_NOFRAME))
        return 0;
    XStyle* s = Style();
    return s ? s->FrameBorderWidth() : 1;
}

juce::Rectangle<int> XPopupWindow::LimitSize(juce::Rectangle<int> r)
{
    return r.withSize(std::clamp(r.getWidth(), kMinSize, kMaxSize), std::clamp(r.getHeight(), kMinSize, kMaxSize));
}

// The reverse of resized: the title bar takes the place of a top border, so the height gains only
// one border. Without a style, the title is 22 and the border 1, so content of 300x200 needs a
// window of 302x223, as far as LimitSize allows.
void XPopupWindow::SetContentSize(int width, int height)
{
    const int b = BorderWidth();
    setBounds(LimitSize(getBounds().withSize(width + 2 * b, height + TitleHeight() + b)));
}

// An empty rectangle means there is no close box; it contains no point, so the mouse handlers need
// no separate test. Without a style, a window 302 wide with a border has the 20x20 box at (277,
// 1).
juce::Rectangle<int> XPopupWindow::CloseBoxBounds() const
{
    if (HasOption(X_WIN_NOCLOSE) || TitleHeight() == 0)
        return {};
    XStyle* s = Style();
    const auto size = s ? s->CloseBoxSize() : juce::Rectangle<int>(0, 0, 20, 20);
    return {getWidth() - BorderWidth() - 4 - size.getWidth(), (TitleHeight() - size.getHeight()) / 2, size.getWidth(),
            size.getHeight()};
}

void XPopupWindow::resized()
{
    XView::resized();
    const int b = BorderWidth();
    // A window smaller than its frame gives the content size 0, not a negative one.
    content->setBounds(b, TitleHeight(), std::max(0, getWidth() - 2 * b), std::max(0, getHeight() - TitleHeight() - b));
}

void XPopupWindow::paint(juce::Graphics& g)
{
    XStyle* s = Style();
    const auto close = CloseBoxBounds();
    if (s && TitleHeight() > 0)
    {
        // Only the title bar shows whether the window is active; asking whether it is showing
        // is a round trip to the window system, so a repaint below the title does not ask.
        const bool titleRepainted = g.clipRegionIntersects({0, 0, getWidth(), TitleHeight()});
        const bool active = titleRepainted && hasKeyboardFocus(true) && isShowing();
        s->DrawWindowFrame(g, getWidth(), getHeight(), title, active || IsDialog(), IsDialog(),
                           close.isEmpty() ? getWidth() - BorderWidth() : close.getX());
        if (!close.isEmpty())
            s->DrawCloseBox(g, close, closePressed ? XStyle::BOX_PRESSED : XStyle::BOX_ACTIVE);
    }
    else
        g.fillAll(ToColour(backColor));
}

void XPopupWindow::focusGained(FocusChangeType) { RepaintTitleBar(); }
void XPopupWindow::focusLost(FocusChangeType) { RepaintTitleBar(); }
void XPopupWindow::focusOfChildComponentChanged(FocusChangeType) { RepaintTitleBar(); }

void XPopupWindow::RepaintTitleBar()
{
    if (TitleHeight() > 0)
        repaint(0, 0, getWidth(), TitleHeight());
}

// Only keyboard modifiers enter the map key, so a held mouse button does not matter. HasHotKey and
// HandleKey must mask in the same way, or lookups would miss. Adding the same key again replaces
// its message.
void XPopupWindow::AddHotKey(const juce::KeyPress& key, uint32_t what)
{
    hotKeys[{key.getKeyCode(), key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers}] = what;
}

bool XPopupWindow::HasHotKey(const juce::KeyPress& key) const
{
    return hotKeys.count(
               {key.getKeyCode(), key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers}) != 0;
}

// A hot key uses the key up, so the global handler sees only keys that are no hot key of this
// window.
bool XPopupWindow::HandleKey(const juce::KeyPress& key)
{
    auto it =
        hotKeys.find({key.getKeyCode(), key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers});
    if (it != hotKeys.end())
    {
        XMessage m(it->second);
        PostMessage(&m);
        return true;
    }
    return gGlobalKeys ? gGlobalKeys(key) : false;
}

bool XPopupWindow::keyPressed(const juce::KeyPress& key) { return HandleKey(key); }

void XPopupWindow::MessageReceived(XMessage* message)
{
    if (message && message->what == X_CLOSE_REQUESTED)
    {
        setVisible(false);
        return;
    }
    XView::MessageReceived(message);
}

void XPopupWindow::ShowOnDesktop()
{
    // The tooltips are told whenever the window is newly put on the desktop, which happens again
    // after a modal run has removed it.
    if (!isOnDesktop())
    {
        addToDesktop(juce::ComponentPeer::windowHasDropShadow);
        if (auto* tips = XTooltips::Installed())
            tips->Watch(*this);
    }
    setVisible(true);
    toFront(true);
}

void XPopupWindow::mouseDown(const juce::MouseEvent& e)
{
    // The close box lies within the title bar, so it is tested first; otherwise pressing it would
    // start a drag.
    if (CloseBoxBounds().contains(e.getPosition()))
    {
        closePressed = true;
        repaint();
        return;
    }
    if (e.y < TitleHeight() && (HasOption(X_WIN_CANMOVE) || IsDialog() || isOnDesktop()))
    {
        dragging = true;
        dragger.startDraggingComponent(this, e);
    }
}

void XPopupWindow::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        dragger.dragComponent(this, e, nullptr);
}

void XPopupWindow::mouseUp(const juce::MouseEvent& e)
{
    dragging = false;
    if (closePressed)
    {
        closePressed = false;
        repaint();
        // Releasing outside the box abandons the close. The pressed state is cleared beforehand
        // because the handler may hide the window or end a modal run.
        if (CloseBoxBounds().contains(e.getPosition()))
        {
            XMessage m(X_CLOSE_REQUESTED);
            MessageReceived(&m);
        }
    }
}
