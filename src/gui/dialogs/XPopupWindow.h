#pragma once
// A movable window drawn by the style's window frame: title bar, border, an optional
// close box and a content view. It is the base of dialogs and of the application's
// windows. Every window is entered in a process-wide list; each owns a map of hot keys.

#include "gui/XView.h"

#include <functional>
#include <map>

/** Window options (also the "style" words of a description). */
enum XWindowOption : uint32_t
{
    X_WIN_NOCLOSE = 1u << 0,
    X_WIN_NOMDI = 1u << 1,
    X_WIN_NOZOOM = 1u << 2,
    X_WIN_TOOLBAR = 1u << 3,
    X_WIN_CANMOVE = 1u << 4,
    X_WIN_NOHSIZE = 1u << 5,
    X_WIN_NOVSIZE = 1u << 6,
    X_WIN_NOSIZE = 1u << 7,
    X_WIN_NOTITLE = 1u << 8,
    X_WIN_NOFRAME = 1u << 9,
    X_WIN_FRONTMOST = 1u << 10,
    X_WIN_BACKMOST = 1u << 11,
    X_WIN_HIDEONCLOSE = 1u << 12,
    X_WIN_FULLSCREEN = 1u << 13,
    X_WIN_CENTERONPARENT = 1u << 14,
    X_WIN_DUALMONITOR = 1u << 15,
    X_WIN_NOSAVEWINDOWPOS = 1u << 16,
    X_WIN_MODAL = 1u << 17,
    X_WIN_DRAGDROP = 1u << 18,
};

class XPopupWindow : public XView
{
public:
    static constexpr int kMinSize = 200;
    static constexpr int kMaxSize = 2048;

    explicit XPopupWindow(const XString& name = XString(), uint32_t options = 0);
    ~XPopupWindow() override;

    /** Comma-separated option words (without case); unknown words are ignored. */
    static uint32_t ParseOptions(const XString& words);
    uint32_t Options() const { return options; }
    void SetOptions(uint32_t o);
    bool HasOption(uint32_t o) const { return (options & o) != 0; }

    /** Style words as options, "label" as title, "saveWindowPos"; then centres on the
        parent with "centeronparent". */
    XStatus Configure(const XMessage& message) override;
    bool CentresItself() const override { return true; }

    /** The title drawn in the title bar (also the window's and the content's label). */
    virtual void SetTitle(const XString& title);
    const XString& Title() const { return title; }
    virtual bool IsDialog() const { return false; }
    bool SaveWindowPos() const { return saveWindowPos; }

    /** The view that holds the window's content, below the title bar. */
    XView* Content() { return content.get(); }
    /** Replaces the content view by an empty one (its children go with the old one). */
    void ResetContent();
    /** Title bar height (0 with "notitle") and border width (0 with "noframe"). */
    int TitleHeight() const;
    int BorderWidth() const;
    /** Sizes the window so that its content gets exactly this size (within the limits). */
    void SetContentSize(int width, int height);
    /** Width and height limited to 200 ... 2048. */
    static juce::Rectangle<int> LimitSize(juce::Rectangle<int> r);
    juce::Rectangle<int> CloseBoxBounds() const;

    /** Hot keys of this window: a key press posts the message code to the window. */
    void AddHotKey(const juce::KeyPress& key, uint32_t what);
    bool HasHotKey(const juce::KeyPress& key) const;

    /** Key handling: the window's own keys, then hot keys, then the process-wide key
        handler (the command manager). True when handled. */
    virtual bool HandleKey(const juce::KeyPress& key);
    /** Where keys no window takes go (the application installs the command manager). */
    static void SetGlobalKeyHandler(std::function<bool(const juce::KeyPress&)> handler);

    /** Every window in creation order (the shutdown closes them). */
    static XList<XPopupWindow*> AllWindows();

    /** Shows the window on the desktop without a native frame. */
    void ShowOnDesktop();
    /** X_CLOSE_REQUESTED hides the window (it stays alive); other codes go to the view. */
    void MessageReceived(XMessage* message) override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    /** The title bar shows whether the focus is in the window: it is drawn again, whole,
        whenever the focus comes or goes. */
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

protected:
    XString title;
    uint32_t options = 0;
    bool saveWindowPos = true;
    std::unique_ptr<XView> content;

private:
    std::map<std::pair<int, int>, uint32_t> hotKeys;
    juce::ComponentDragger dragger;
    bool dragging = false;
    bool closePressed = false;
    void RepaintTitleBar();
};
