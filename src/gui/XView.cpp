/*
 * Turns description messages into configured views, then keeps them laid out, shown or hidden,
 * painted and described. Configure falls back on file-wide state, the font and justification of
 * the view configured before, so the order in which views are configured affects the result. A
 * view first placed in a window joins the application's looper and starts watching its visibility
 * parameter; changes come back through ParamChanged and end in setVisible on the GUI thread. A
 * resize passes down the tree, each parent moving its child views by their resize masks.
 */
#include "gui/XView.h"

#include "gui/ViewHost.h"
#include "gui/XColorDictionary.h"
#include "gui/XFontDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XStyle.h"
#include "gui/XTokenizer.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"

#include <cmath>
#include <strings.h>

namespace {
// Items a description leaves out are taken from the view configured before it.
int32_t gPreviousJustification = X_JUSTIFY_LEFT;
// Not owned here. ForgetPreviousFont has to clear it before the font goes, or the next view
// configured without a font would take a dangling pointer.
XFont* gPreviousFont = nullptr;

// Trims white space from both ends of each word and drops empty ones: "left, ,top " gives "left"
// and "top".
XList<XString> SplitWords(const XString& text, char separator)
{
    XList<XString> words;
    size_t p = 0;
    for (;;)
    {
        size_t q = text.find(separator, p);
        XString w = text.substr(p, q == XString::npos ? XString::npos : q - p);
        while (!w.empty() && std::isspace(static_cast<unsigned char>(w.front())))
            w.erase(w.begin());
        while (!w.empty() && std::isspace(static_cast<unsigned char>(w.back())))
            w.pop_back();
        if (!w.empty())
            words.push_back(w);
        if (q == XString::npos)
            return words;
        p = q + 1;
    }
}

// Accepts a decimal number with white space around it and nothing after: " 12 " gives 12, "12a" is
// refused. out is written only on success.
bool ParseInt(const XString& text, int32_t* out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    while (end && *end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (!end || *end != '\0')
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// A colour item: an RGB item, or a name of the colour dictionary, or a literal colour.
bool FindColourItem(const XMessage& m, const char* name, XRGB* out)
{
    if (m.HasItem(name, X_RGB_TYPE))
    {
        *out = m.FindRGB(name);
        return true;
    }
    const char* text = nullptr;
    if (m.FindString(name, 0, &text) == X_OK && text)
    {
        if (XColorDictionary::Get().FindColor(text, out) != X_OK)
            *out = XTokenizer::LiteralColour(text);
        return true;
    }
    return false;
}
} // namespace

XView::XView(const XString& name) : XHandler(name)
{
    setName(juce::String(name));
    setOpaque(true);
    // Only text fields take the keyboard, and only where the user puts it. A click on a view
    // that does not want the keyboard would otherwise hand it to the first focusable child of
    // a parent (the library's rule), typically a text field the user never chose.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    SetCursorKind(X_CURSOR_NORMAL);
}

// aliveFlag is lowered first, so that a visibility change still queued for the GUI thread finds it
// false and leaves this view alone.
XView::~XView()
{
    *aliveFlag = false;
    // Through the subscription index: a parameter that died during shutdown (when nobody is
    // told) has left the index, but not showParam.
    showParam = nullptr;
    XParam::RemoveWatcherEverywhere(this);
    if (XLooper* looper = Looper())
        looper->RemoveHandler(this);
    // Owned children go before the component base so they never outlive their parent. Each is
    // deleted where it stands, last first, as the GUI library's own deleteAllChildren does: it
    // leaves its parent without every view below it being told that its hierarchy changed
    // (removing it first told them at each level, which cost a deep tree time quadratic in
    // its depth, spent on views about to go).
    while (!owned.empty())
    {
        std::unique_ptr<juce::Component> child = std::move(owned.back());
        owned.pop_back();
        child.reset();
    }
}

// Builds the table once, at the first call, and shares it among views, since the entries hold
// member pointers and not addresses in one view. The setter throws std::bad_variant_access for a
// value that is no XRGB.
const XList<XPropertyDesc>& XView::Properties() const
{
    static const XList<XPropertyDesc> table = [] {
        auto colour = [](const char* name, XRGB XView::*field, XRGB def) {
            XPropertyDesc d;
            d.name = name;
            d.typeName = "XRGB";
            d.get = [field](const XMetaObject& o) { return XVariant(dynamic_cast<const XView&>(o).*field); };
            d.set = [field](XMetaObject& o, const XVariant& v) {
                auto& view = dynamic_cast<XView&>(o);
                view.*field = std::get<XRGB>(v);
                view.repaint();
            };
            d.defaultValue = def;
            return d;
        };
        // The defaults repeat the initialisers in the class and have to change with them. Setting
        // ForeColor here leaves textColor alone, unlike the forecolor item in Configure.
        return XList<XPropertyDesc>{colour("ForeColor", &XView::foreColor, {40, 40, 40, 255}),
                                    colour("BackColor", &XView::backColor, {240, 240, 240, 255}),
                                    colour("TextColor", &XView::textColor, {40, 40, 40, 255})};
    }();
    return table;
}

void XView::ForgetPreviousFont() { gPreviousFont = nullptr; }

// Joins the bits of the words, so "left, top" gives 1 | 4 = 5. Unknown words add nothing; a result
// of 0 makes FollowParent leave the view where it is.
uint32_t XView::ParseResizeMask(const XString& words)
{
    uint32_t mask = 0;
    for (const auto& w : SplitWords(words, ','))
    {
        const char* s = w.c_str();
        if (!strcasecmp(s, "left"))
            mask |= X_RESIZE_LEFT;
        else if (!strcasecmp(s, "right"))
            mask |= X_RESIZE_RIGHT;
        else if (!strcasecmp(s, "top"))
            mask |= X_RESIZE_TOP;
        else if (!strcasecmp(s, "bottom"))
            mask |= X_RESIZE_BOTTOM;
        else if (!strcasecmp(s, "all"))
            mask |= X_RESIZE_ALL;
        else if (!strcasecmp(s, "middle"))
            mask |= X_RESIZE_HMIDDLE;
        else if (!strcasecmp(s, "special"))
            mask |= X_RESIZE_SPECIAL;
    }
    return mask;
}

// Knows only masks that have a single word: the default of left and top (5) gives null, and
// DescribeInto then writes no resizeMask attribute.
const char* XView::ResizeMaskWord(uint32_t mask)
{
    switch (mask)
    {
    case X_RESIZE_LEFT: return "left";
    case X_RESIZE_RIGHT: return "right";
    case X_RESIZE_TOP: return "top";
    case X_RESIZE_BOTTOM: return "bottom";
    case X_RESIZE_ALL: return "all";
    case X_RESIZE_HMIDDLE: return "middle";
    case X_RESIZE_SPECIAL: return "special";
    default: return nullptr;
    }
}

// Most items left out keep the view's present value. The order of steps matters: the visibility
// parameter is set before its values, since changing it clears them and hidevalue needs its
// maximum.
XStatus XView::Configure(const XMessage& m)
{
    const char* text = nullptr;

    if (m.FindString("textjustify", 0, &text) == X_OK && text)
    {
        if (!strcasecmp(text, "center") || !strcasecmp(text, "centre"))
            justification = X_JUSTIFY_CENTER;
        else if (!strcasecmp(text, "right"))
            justification = X_JUSTIFY_RIGHT;
        else
            justification = X_JUSTIFY_LEFT;
    }
    else
        justification = gPreviousJustification;
    gPreviousJustification = justification;

    void* pointer = nullptr;
    if (m.FindPointer("font", 0, &pointer) == X_OK && pointer)
        font = static_cast<XFont*>(pointer);
    else if (m.FindString("font", 0, &text) == X_OK && text)
    {
        auto& fonts = XFontDictionary::Get();
        font = fonts.FindDesc(text, nullptr) ? fonts.FindFont(text)
                                             : fonts.GetFont(XFontDictionary::ParseDescription(text));
    }
    else if (gPreviousFont)
        font = gPreviousFont;
    gPreviousFont = font;

    if (m.HasItem("frame", X_RECT_TYPE))
    {
        XRect r = m.FindRect("frame");
        // Only the frame's size counts here. A 300 x 200 dialog on an 800 x 600 parent lands at
        // 250, 200; one larger than its parent starts at 0 instead of a negative position.
        if (CentresItself())
        {
            auto parentArea = getParentComponent() ? getParentComponent()->getLocalBounds()
                              : juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()
                                  ? juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea
                                  : juce::Rectangle<int>(0, 0, r.Width(), r.Height());
            int x = parentArea.getX() + (parentArea.getWidth() - r.Width()) / 2;
            int y = parentArea.getY() + (parentArea.getHeight() - r.Height()) / 2;
            setBounds(std::max(0, x), std::max(0, y), r.Width(), r.Height());
        }
        else
            setBounds(r.left, r.top, r.Width(), r.Height());
    }

    if (m.FindString("resizemask", 0, &text) == X_OK && text)
        resizeMask = ParseResizeMask(text);

    if (m.FindString("name", 0, &text) == X_OK && text)
    {
        SetName(text);
        setName(juce::String(text));
    }

    if (m.FindString("label", 0, &text) == X_OK && text)
    {
        XString l = text;
        int32_t index = 0;
        // Puts the array index into the label: "Pad %d" with index 3 becomes "Pad 3". Without
        // currentArrayIndex the label keeps its %d.
        if (m.FindInt32("currentArrayIndex", 0, &index) == X_OK)
            for (size_t p = l.find("%d"); p != XString::npos; p = l.find("%d", p))
            {
                const XString n = std::to_string(index);
                l.replace(p, 2, n);
                p += n.size();
            }
        SetLabel(l);
    }

    XRGB c;
    // forecolor sets the text colour as well, so textcolor has to be read after it to have the
    // last word.
    if (FindColourItem(m, "forecolor", &c))
        foreColor = textColor = c;
    if (FindColourItem(m, "backcolor", &c))
        backColor = c;
    if (FindColourItem(m, "textcolor", &c))
        textColor = c;

    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
        for (const auto& w : SplitWords(text, ','))
        {
            if (!strcasecmp(w.c_str(), "nonTransparent"))
                SetTransparent(false);
            else if (!strcasecmp(w.c_str(), "transparent"))
                SetTransparent(true);
            else if (!strcasecmp(w.c_str(), "swipeable"))
                swipeable = true;
        }

    bool visibilityItems = false;
    if (m.FindPointer("showparam", 0, &pointer) == X_OK && pointer)
    {
        SetShowParamOnly(static_cast<XParam*>(pointer));
        visibilityItems = true;
    }
    else if (m.FindString("showparam", 0, &text) == X_OK && text)
    {
        SetShowParamOnly(FindParam("%s", text));
        visibilityItems = true;
    }
    int32_t number = 0;
    if (m.FindString("showvalue", 0, &text) == X_OK && text)
    {
        for (const auto& w : SplitWords(text, ','))
            if (ParseInt(w, &number))
                showValues.insert(number);
        visibilityItems = true;
    }
    else if (m.FindInt32("showvalue", 0, &number) == X_OK)
    {
        showValues.insert(number);
        visibilityItems = true;
    }
    if (m.FindString("hidevalue", 0, &text) == X_OK && text)
    {
        std::set<int32_t> hidden;
        for (const auto& w : SplitWords(text, ','))
            if (ParseInt(w, &number))
                hidden.insert(number);
        // The set lists visible values, so hidden ones are inverted over 0 to the parameter's
        // maximum: "1,3" with a maximum of 4 shows 0, 2 and 4. Without a parameter only 0 is
        // considered.
        const int32_t max = showParam ? static_cast<int32_t>(std::lround(showParam->GetMax())) : 0;
        for (int32_t v = 0; v <= max; ++v)
            if (!hidden.count(v))
                showValues.insert(v);
        visibilityItems = true;
    }
    else if (m.FindInt32("hidevalue", 0, &number) == X_OK)
    {
        const int32_t max = showParam ? static_cast<int32_t>(std::lround(showParam->GetMax())) : 0;
        for (int32_t v = 0; v <= max; ++v)
            if (v != number)
                showValues.insert(v);
        visibilityItems = true;
    }
    if (m.FindString("showvaluerange", 0, &text) == X_OK && text)
    {
        // "2-4": the first and last visible value; a leading "-" belongs to the first.
        XString range = text;
        // The search starts at the second character, so "-1-2" splits into "-1" and "2" and shows
        // -1, 0, 1 and 2.
        size_t dash = range.find('-', 1);
        int32_t from = 0, to = 0;
        if (dash != XString::npos && ParseInt(range.substr(0, dash), &from) && ParseInt(range.substr(dash + 1), &to))
            for (int32_t v = from; v <= to; ++v)
                showValues.insert(v);
        visibilityItems = true;
    }
    if (visibilityItems && showParam)
        UpdateVisibility();

    if (m.FindString("guiStyle", 0, &text) == X_OK && text)
        SetStyle(XStyleRegistry::FindStyle(text));

    return X_OK;
}

// A different parameter drops the old values; the same one returns early and keeps them. Before
// attachment nothing is watched yet, as AttachToWindow subscribes then.
void XView::SetShowParamOnly(XParam* param)
{
    if (showParam == param)
        return;
    if (showParam)
        showParam->RemoveWatcher(this);
    showParam = param;
    showValues.clear();
    if (showParam && attached)
        showParam->AddWatcher(this, 0, false);
}

void XView::SetShowParam(XParam* param, int32_t value)
{
    SetShowParamOnly(param);
    // Needed although SetShowParamOnly clears too: with an unchanged parameter it returns before
    // doing so.
    showValues.clear();
    showValues.insert(value);
    UpdateVisibility();
}

void XView::UpdateVisibility()
{
    if (!showParam)
        return;
    // The value is rounded to the nearest index, so 1.6 counts as 2. An empty set matches nothing
    // and hides the view.
    const auto index = static_cast<int32_t>(std::lround(showParam->GetValue()));
    ApplyVisibility(showValues.count(index) != 0);
}

void XView::ApplyVisibility(bool visible)
{
    // Without a message manager nothing could deliver a queued call, so the change is made
    // directly, as it is on the GUI thread.
    if (juce::MessageManager::existsAndIsCurrentThread() ||
        juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        setVisible(visible);
        return;
    }
    // Views change only on the GUI thread.
    std::weak_ptr<bool> alive = aliveFlag;
    // The view may be gone by the time this runs, so the lambda touches it only if the flag still
    // exists and is true.
    juce::MessageManager::callAsync([this, alive, visible] {
        if (auto a = alive.lock(); a && *a)
            setVisible(visible);
    });
}

// The null test matters: a view without a visibility parameter would otherwise match a null param.
// On PN_DESTROYED only the pointer is dropped; visibility and values stay as they are.
void XView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    (void)key;
    if (param == nullptr || param != showParam)
        return;
    if (code == PN_VALUE_CHANGED || code == PN_VALUE_EDITED)
        UpdateVisibility();
    else if (code == PN_DESTROYED)
        showParam = nullptr;
}

void XView::AttachToWindow()
{
    if (attached)
        return;
    // Set before the rest, so a second call returns at once and SetShowParamOnly knows that it has
    // to subscribe by itself from here on.
    attached = true;
    if (XLooper* looper = qx::gui::ApplicationLooper(); looper && !Looper())
        looper->AddHandler(this);
    if (XHandler* app = qx::gui::ApplicationHandler())
        SetNextHandler(app);
    if (showParam)
        showParam->AddWatcher(this, 0, false);
    // The parameter may have changed while the view was not watching, and addAndMakeVisible may
    // have shown the view against its rule, so the rule is applied afresh.
    UpdateVisibility();
}

// The library calls this when the view or one of its parents is added or removed. A tree in no
// window yet does nothing here, and later moves do not attach again.
void XView::parentHierarchyChanged()
{
    if (!attached && (getPeer() != nullptr || (getParentComponent() && getTopLevelComponent()->isOnDesktop())))
        AttachToWindow();
}

// The library skips painting what lies under an opaque component, so the opaque flag has to change
// together with the fill in paint, or stale pixels would show through.
void XView::SetTransparent(bool on)
{
    transparent = on;
    setOpaque(!on);
    repaint();
}

// The library hands a look and feel down to children that have none, but Style() of a child asks
// its own guiStyle and then the current style, not its parent.
void XView::SetStyle(XStyle* style)
{
    guiStyle = style;
    setLookAndFeel(style);
}

XStyle* XView::Style() const { return guiStyle ? guiStyle : XStyleRegistry::CurrentStyle(); }

void XView::SetLabel(const XString& text)
{
    label = text;
    repaint();
}

// The flags are tested as bits, centre first, so centre with right gives centre. Vertically the
// text is centred in each case.
juce::Justification XView::JuceJustification() const
{
    if (justification & X_JUSTIFY_CENTER)
        return juce::Justification::centred;
    if (justification & X_JUSTIFY_RIGHT)
        return juce::Justification::centredRight;
    return juce::Justification::centredLeft;
}

juce::Font XView::EffectiveFont() const
{
    if (font)
        return font->Font();
    if (XStyle* style = Style())
        return style->DefaultFont();
    return juce::Font(14.0f);
}

void XView::SetCursorKind(int32_t kind)
{
    cursorKind = kind;
    struct ImageCursor
    {
        const char* file;
        int x, y;
    };
    // Indexed by cursor kind, so the rows have to follow the order of XCursorKind: kind 4,
    // X_CURSOR_PENCIL, picks pencil.png. The first row only holds the place of kind 0.
    static const ImageCursor images[] = {
        {nullptr, 0, 0},        {"eraser.png", 1, 2},   {"magnify.png", 5, 5},   {"shrink.png", 5, 5},
        {"pencil.png", 0, 0},   {"down.png", 15, 15},   {"up.png", 15, 15},      {"fadeIn.png", 15, 15},
        {"ibeamL.png", 15, 15}, {"ibeamR.png", 15, 15}, {"fadeOut.png", 15, 16},
    };
    juce::MouseCursor cursor(juce::MouseCursor::NormalCursor);
    if (kind > X_CURSOR_NORMAL && kind <= X_CURSOR_FADE_OUT)
        cursor = XImageManager::Get().GetCursor(images[kind].file, images[kind].x, images[kind].y);
    else
        switch (kind)
        {
        case X_CURSOR_CROSSHAIR: cursor = juce::MouseCursor::CrosshairCursor; break;
        case X_CURSOR_HAND: cursor = juce::MouseCursor::PointingHandCursor; break;
        case X_CURSOR_WAIT: cursor = juce::MouseCursor::WaitCursor; break;
        case X_CURSOR_IBEAM: cursor = juce::MouseCursor::IBeamCursor; break;
        case X_CURSOR_LEFT_RIGHT: cursor = juce::MouseCursor::LeftRightResizeCursor; break;
        case X_CURSOR_UP_DOWN: cursor = juce::MouseCursor::UpDownResizeCursor; break;
        case X_CURSOR_DRAG: cursor = juce::MouseCursor::DraggingHandCursor; break;
        default: break;
        }
    setMouseCursor(cursor);
}

// Takes ownership at once, so the caller must not delete the child or add it a second time.
void XView::AddChildView(XView* child, bool makeVisible)
{
    if (!child)
        return;
    owned.emplace_back(child);
    if (makeVisible)
        addAndMakeVisible(child);
    else
        addChildComponent(child);
}

int32_t XView::CountChildViews() const
{
    int32_t n = 0;
    for (auto* c : getChildren())
        n += dynamic_cast<XView*>(c) != nullptr;
    return n;
}

// Counts XView children only, so indices run from 0 to CountChildViews() - 1 even with other
// components in between. Past the end the result is null.
XView* XView::ChildViewAt(int32_t index) const
{
    for (auto* c : getChildren())
        if (auto* v = dynamic_cast<XView*>(c); v && index-- == 0)
            return v;
    return nullptr;
}

// Goes depth first, so with equal names a view deep under the first child comes before a direct
// second child. Components that are no XView are not searched.
XView* XView::FindView(const XString& name) const
{
    for (auto* c : getChildren())
        if (auto* v = dynamic_cast<XView*>(c))
        {
            if (strcasecmp(v->Name().c_str(), name.c_str()) == 0)
                return v;
            if (XView* found = v->FindView(name))
                return found;
        }
    return nullptr;
}

void XView::paint(juce::Graphics& g)
{
    if (!transparent)
        g.fillAll(ToColour(backColor));
}

void XView::resized()
{
    const auto now = getLocalBounds();
    // The first layout has no earlier size to compare with, so children stay at their configured
    // frames; from then on they move by the difference.
    if (!lastSize.isEmpty() && now != lastSize)
        for (auto* c : getChildren())
            if (auto* v = dynamic_cast<XView*>(c))
                v->FollowParent(lastSize, now);
    lastSize = now;
}

// With a parent going from 400 to 500 wide and a view at x 10, 80 wide: left and right make it 180
// wide, right alone moves it to x 110, middle moves it to x 60, and left alone changes nothing.
void XView::FollowParent(juce::Rectangle<int> oldParent, juce::Rectangle<int> newParent)
{
    if (resizeMask & X_RESIZE_SPECIAL)
        return;
    auto r = getBounds();
    const int dw = newParent.getWidth() - oldParent.getWidth();
    const int dh = newParent.getHeight() - oldParent.getHeight();
    auto follow = [](int& pos, int& size, int delta, bool near, bool far, bool middle) {
        if (middle)
            pos += delta / 2;
        else if (near && far)
            size += delta;
        else if (far)
            pos += delta;
    };
    int x = r.getX(), w = r.getWidth(), y = r.getY(), h = r.getHeight();
    follow(x, w, dw, resizeMask & X_RESIZE_LEFT, resizeMask & X_RESIZE_RIGHT, resizeMask & X_RESIZE_HMIDDLE);
    follow(y, h, dh, resizeMask & X_RESIZE_TOP, resizeMask & X_RESIZE_BOTTOM, resizeMask & X_RESIZE_VMIDDLE);
    // A parent that shrinks by more than the view's size would make it negative, so it stops at 0.
    setBounds(x, y, std::max(0, w), std::max(0, h));
}

std::unique_ptr<juce::XmlElement> XView::Describe() const
{
    auto element = std::make_unique<juce::XmlElement>("View");
    DescribeInto(*element);
    return element;
}

void XView::DescribeInto(juce::XmlElement& e) const
{
    e.setAttribute("name", juce::String(Name()));
    e.setAttribute("label", juce::String(label));
    if (transparent)
        e.setAttribute("transparent", "true");
    if (swipeable)
        e.setAttribute("swipeable", "true");
    if (const char* word = ResizeMaskWord(resizeMask))
        e.setAttribute("resizeMask", word);
    auto* frame = e.createNewChildElement("frame");
    frame->setAttribute("x", getX());
    frame->setAttribute("y", getY());
    frame->setAttribute("w", getWidth());
    frame->setAttribute("h", getHeight());
    auto colour = [&](const char* name, const XRGB& c) {
        auto* ce = e.createNewChildElement(name);
        ce->setAttribute("a", c.alpha);
        ce->setAttribute("r", c.red);
        ce->setAttribute("g", c.green);
        ce->setAttribute("b", c.blue);
    };
    colour("forecolor", foreColor);
    colour("backcolor", backColor);
    // Describe and DescribeInto call each other down the tree. addChildElement takes over the
    // element, hence the release.
    for (auto* c : getChildren())
        if (auto* v = dynamic_cast<XView*>(c))
            e.addChildElement(v->Describe().release());
}
