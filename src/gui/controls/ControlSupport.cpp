/*
 * Gives controls shared helpers: readers of description items, conversions of colours and
 * rectangles, and repainting that leaves out what opaque components cover. RepaintMerged only
 * collects areas, per top-level window, in one shared list; they are not repainted until
 * FlushRepaints joins neighbouring areas and hands them to the windows. RepaintUnobscured goes
 * past that list and asks for its repaint directly.
 */
#include "gui/controls/ControlSupport.h"

#include <algorithm>
#include <vector>

#include "gui/XColorDictionary.h"
#include "gui/XTokenizer.h"
#include "runtime/XMessage.h"

#include <strings.h>

namespace qx::gui {
bool ColourItem(const XMessage& m, const char* name, XRGB* out)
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

// Tries a bool, then a number, then a text, where "true", "1" and an empty text count as set and
// other text as not set. The result says whether the item was there; if not, out keeps the
// caller's default.
bool FlagItem(const XMessage& m, const char* name, bool* out)
{
    bool b = false;
    int32_t i = 0;
    const char* text = nullptr;
    if (m.FindBool(name, 0, &b) == X_OK)
        *out = b;
    else if (m.FindInt32(name, 0, &i) == X_OK)
        *out = i != 0;
    else if (m.FindString(name, 0, &text) == X_OK && text)
        *out = !strcasecmp(text, "true") || !strcmp(text, "1") || !*text;
    else
        return false;
    return true;
}

bool HasStyleWord(const XMessage& m, const char* word)
{
    const char* text = nullptr;
    for (int32_t i = 0; m.FindString("style", i, &text) == X_OK; ++i)
    {
        juce::StringArray words;
        words.addTokens(text, ",", "");
        for (auto w : words)
            if (w.trim().equalsIgnoreCase(word))
                return true;
    }
    return false;
}

juce::Colour KeyColour(const char* key, juce::Colour fallback)
{
    XRGB c;
    if (XColorDictionary::Get().FindColor(key, &c) != X_OK)
        return fallback;
    return ToColour(c);
}

juce::Colour ToColour(const XRGB& c) { return juce::Colour(c.red, c.green, c.blue, c.alpha); }

juce::Rectangle<int> ToRect(const XRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// The top of the chain must also be on the desktop: a tree whose components are all visible but
// that sits in no window is not shown.
bool IsShownInWindow(const juce::Component& c)
{
    const juce::Component* at = &c;
    for (; at->getParentComponent() != nullptr; at = at->getParentComponent())
        if (!at->isVisible())
            return false;
    return at->isVisible() && at->isOnDesktop();
}

namespace {
juce::RectangleList<int> UnobscuredPart(juce::Component& c, juce::Rectangle<int> area);

constexpr int kMergeGap = 8;
int gFlushed = 0;

struct WindowRepaints
{
    // Becomes null if the window is deleted between collecting and flushing; FlushRepaints then
    // skips the entry.
    juce::Component::SafePointer<juce::Component> window;
    std::vector<juce::Rectangle<int>> areas; // in the window's coordinates
};
std::vector<WindowRepaints>& Collected()
{
    static std::vector<WindowRepaints> collected;
    return collected;
}
} // namespace

void RepaintMerged(juce::Component& c, juce::Rectangle<int> area)
{
    juce::Component* window = c.getTopLevelComponent();
    auto& all = Collected();
    auto it = std::find_if(all.begin(), all.end(), [window](const WindowRepaints& w) { return w.window == window; });
    if (it == all.end())
        it = all.insert(all.end(), WindowRepaints{window, {}});
    for (const auto& r : UnobscuredPart(c, area))
        it->areas.push_back(window->getLocalArea(&c, r));
}

void FlushRepaints()
{
    // Taken out first, so areas collected while these are handed on wait for the next flush. clear
    // gives the moved-from list a known empty state.
    auto all = std::move(Collected());
    Collected().clear();
    for (WindowRepaints& w : all)
    {
        if (w.window == nullptr)
            continue;
        // Areas that overlap or stand within kMergeGap of each other become one: the lights of
        // one meter, of meters side by side. Farther apart they stay apart, so that what lies
        // between them (labels, faders) is not painted for them.
        std::vector<juce::Rectangle<int>> merged;
        for (const auto& r : w.areas)
        {
            auto area = r;
            // A union can reach areas it missed before, so the search restarts after each join:
            // with 0-10 and 30-40 kept apart, 14-26 joins the first to 0-26, which then takes in
            // 30-40.
            for (bool grown = true; grown;)
            {
                grown = false;
                for (auto it = merged.begin(); it != merged.end(); ++it)
                    if (it->expanded(kMergeGap).intersects(area))
                    {
                        area = area.getUnion(*it);
                        merged.erase(it);
                        grown = true;
                        // erase has invalidated the iterator, so this scan cannot go on.
                        break;
                    }
            }
            merged.push_back(area);
        }
        for (const auto& area : merged)
        {
            w.window->repaint(area);
            ++gFlushed;
        }
    }
}

int FlushedRepaints() { return gFlushed; }

void RepaintUnobscured(juce::Component& c, juce::Rectangle<int> area)
{
    for (const auto& r : UnobscuredPart(c, area))
        c.repaint(r);
}

namespace {
// Clips area to c, then climbs to the top, at each level subtracting visible opaque siblings in
// front of the branch that holds c. A panel covering the right 40 of 100 pixels leaves the left
// 60. Children of c itself are not subtracted.
juce::RectangleList<int> UnobscuredPart(juce::Component& c, juce::Rectangle<int> area)
{
    juce::RectangleList<int> visible(area.getIntersection(c.getLocalBounds()));
    const juce::Component* child = &c;
    for (const juce::Component* parent = c.getParentComponent(); parent != nullptr && !visible.isEmpty();
         child = parent, parent = parent->getParentComponent())
    {
        // Children later in the list are painted over the earlier ones.
        for (int i = parent->getIndexOfChildComponent(child) + 1; i < parent->getNumChildComponents(); ++i)
        {
            const juce::Component* front = parent->getChildComponent(i);
            if (front->isVisible() && front->isOpaque())
                visible.subtract(c.getLocalArea(parent, front->getBounds()));
        }
    }
    return visible;
}
} // namespace
} // namespace qx::gui
