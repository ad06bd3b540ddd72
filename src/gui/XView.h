#pragma once
// The base of every visible element: a component of the GUI library that is also a
// handler, carries named properties, colours, a font, a justification, a resize
// rule and an optional parameter-driven visibility rule, and draws through a style.

#include "gui/XProperty.h"
#include "runtime/XGeometry.h"
#include "runtime/XHandler.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>

class XFont;
class XMessage;
class XStyle;

/** Text justification flags. */
enum XJustify : int32_t
{
    X_JUSTIFY_LEFT = 1,
    X_JUSTIFY_RIGHT = 2,
    X_JUSTIFY_CENTER = 4,
};

/** How a view follows its parent's size. */
enum XResizeMask : uint32_t
{
    X_RESIZE_LEFT = 1,
    X_RESIZE_RIGHT = 2,
    X_RESIZE_TOP = 4,
    X_RESIZE_BOTTOM = 8,
    X_RESIZE_ALL = 15,
    X_RESIZE_HMIDDLE = 16,
    X_RESIZE_VMIDDLE = 32,
    X_RESIZE_SPECIAL = 64,
};

/** Cursor kinds: system cursors, or cursor images of the image manager. */
enum XCursorKind : int32_t
{
    X_CURSOR_NORMAL = 0,
    X_CURSOR_ERASER,
    X_CURSOR_MAGNIFY,
    X_CURSOR_SHRINK,
    X_CURSOR_PENCIL,
    X_CURSOR_DOWN,
    X_CURSOR_UP,
    X_CURSOR_FADE_IN,
    X_CURSOR_IBEAM_LEFT,
    X_CURSOR_IBEAM_RIGHT,
    X_CURSOR_FADE_OUT,
    X_CURSOR_CROSSHAIR,
    X_CURSOR_HAND,
    X_CURSOR_WAIT,
    X_CURSOR_IBEAM,
    X_CURSOR_LEFT_RIGHT,
    X_CURSOR_UP_DOWN,
    X_CURSOR_DRAG,
};

class XView : public juce::Component, public XMetaObject, public XHandler, public juce::SettableTooltipClient
{
public:
    explicit XView(const XString& name = XString());
    ~XView() override;

    // Configuration
    /** Reads the items of a description message (see the item table of the views). */
    virtual XStatus Configure(const XMessage& message);
    /** Windows and dialogs keep their size and centre themselves on their parent. */
    virtual bool CentresItself() const { return false; }
    /** The view as an element "View" (with its children). */
    std::unique_ptr<juce::XmlElement> Describe() const;
    virtual void DescribeInto(juce::XmlElement& element) const;

    // Visibility rule
    /** Replaces the visibility parameter, clears the value set and adds value. */
    void SetShowParam(XParam* param, int32_t value);
    void SetShowParamOnly(XParam* param);
    void AddShowValue(int32_t value) { showValues.insert(value); }
    void ClearShowValues() { showValues.clear(); }
    const std::set<int32_t>& ShowValues() const { return showValues; }
    XParam* ShowParam() const { return showParam; }
    /** Shows the view when the parameter's value (as an integer index) is in the set. */
    void UpdateVisibility();

    // Appearance
    void SetFont(XFont* f)
    {
        font = f;
        repaint();
    }
    XFont* Font() const { return font; }
    /** The view's font, or the style's default. */
    juce::Font EffectiveFont() const;
    void SetTransparent(bool on);
    bool IsTransparent() const { return transparent; }
    void SetSwipeable(bool on) { swipeable = on; }
    bool IsSwipeable() const { return swipeable; }
    void SetStyle(XStyle* style);
    /** The view's style, or else the current style. */
    XStyle* Style() const;
    void SetLabel(const XString& text);
    const XString& Label() const { return label; }
    void SetJustification(int32_t flags)
    {
        justification = flags;
        repaint();
    }
    int32_t Justification() const { return justification; }
    juce::Justification JuceJustification() const;
    void SetResizeMask(uint32_t mask) { resizeMask = mask; }
    uint32_t ResizeMask() const { return resizeMask; }
    void SetForeColor(const XRGB& c)
    {
        foreColor = c;
        repaint();
    }
    void SetBackColor(const XRGB& c)
    {
        backColor = c;
        repaint();
    }
    void SetTextColor(const XRGB& c)
    {
        textColor = c;
        repaint();
    }
    const XRGB& ForeColor() const { return foreColor; }
    const XRGB& BackColor() const { return backColor; }
    const XRGB& TextColor() const { return textColor; }
    static juce::Colour ToColour(const XRGB& c) { return juce::Colour(c.red, c.green, c.blue, c.alpha); }
    void SetCursorKind(int32_t kind);
    int32_t CursorKind() const { return cursorKind; }

    // Attachment
    /** Joins the application looper (with the application as next handler) and starts
        watching the visibility parameter; done once, when first placed in a window. */
    void AttachToWindow();
    bool IsAttached() const { return attached; }

    // Child views (owned)
    /** Adds child, owned by this view; shown unless makeVisible is false (a window that is
        shown later, whose first showing builds it). */
    void AddChildView(XView* child, bool makeVisible = true);
    int32_t CountChildViews() const;
    XView* ChildViewAt(int32_t index) const;
    /** First view of that name (without case) in the subtree, this view excluded. */
    XView* FindView(const XString& name) const;

    // Properties
    const XList<XPropertyDesc>& Properties() const override;

    // Handler and component hooks
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    /** Words of the resize mask ("left,top"), and back. */
    static uint32_t ParseResizeMask(const XString& words);
    /** Forgets the font the last configured view used (views configured without a font take
        it): the font dictionary calls this when it lets its fonts go. */
    static void ForgetPreviousFont();
    static const char* ResizeMaskWord(uint32_t mask);

protected:
    XRGB foreColor{40, 40, 40, 255};
    XRGB backColor{240, 240, 240, 255};
    XRGB textColor{40, 40, 40, 255};
    XFont* font = nullptr;
    int32_t justification = X_JUSTIFY_LEFT;
    uint32_t resizeMask = X_RESIZE_LEFT | X_RESIZE_TOP;
    bool transparent = false;
    bool swipeable = false;
    XStyle* guiStyle = nullptr;
    XParam* showParam = nullptr;
    std::set<int32_t> showValues;
    XString label;
    bool attached = false;
    int32_t cursorKind = X_CURSOR_NORMAL;

private:
    void FollowParent(juce::Rectangle<int> oldParent, juce::Rectangle<int> newParent);
    void ApplyVisibility(bool visible);
    juce::Rectangle<int> lastSize;
    XList<std::unique_ptr<juce::Component>> owned;
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool>(true);
};
