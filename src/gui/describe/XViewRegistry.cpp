/*
 * Turns the names used in description files into views and numbers through three process-wide
 * tables: view types to factories, line keywords to key numbers, and symbolic names to integer
 * values. The tables are built with their stock entries on the first call of any public function,
 * so no setup call is needed. View types and symbols can be added or replaced later and are
 * guarded by one mutex, while keywords stay fixed after construction. Type and keyword names match
 * in any letter case, but symbolic names must match exactly.
 */
#include "gui/describe/XViewRegistry.h"

#include "gui/XPict.h"
#include "gui/controls/XButton.h"
#include "gui/controls/XFrame.h"
#include "gui/controls/XPanelView.h"
#include "gui/controls/XPot.h"
#include "gui/controls/XScrollBar.h"
#include "gui/controls/XSlider.h"
#include "gui/controls/XSpinner.h"
#include "gui/controls/XText.h"
#include "gui/dialogs/XPopupWindow.h"

#include <map>
#include <mutex>

namespace {
XString Lower(const XString& s)
{
    XString out = s;
    // The cast to unsigned char is needed because std::tolower has undefined behaviour for
    // negative values, which a plain char above 127 can be.
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Registries
{
    // Guards types and symbols, which can change while other threads read them. Any new code that
    // writes keywords after construction would have to take it in FindDescKeyword too.
    std::mutex lock;
    std::map<XString, XViewFactory> types;
    std::map<XString, int32_t> keywords;
    std::map<XString, int32_t> symbols;

    // Runs inside the initialisation of the static in Get(), before another thread can reach the
    // object, so it fills the maps without the lock.
    Registries()
    {
        // Keys are stored in lower case because lookups lower the name they are given:
        // "toggleSwitch" is kept as "toggleswitch" and would never be found otherwise.
        auto add = [this](const char* name, XViewFactory f) { types[Lower(name)] = std::move(f); };
        add("basic", [] { return new XView(); });
        add("pict", [] { return new XPict(); });
        add("frame", [] { return new XFrame(); });
        add("popupwindow", [] { return new XPopupWindow(); });
        add("button", [] { return new XButton(); });
        add("switch", [] { return new XButton(); });
        add("toggleSwitch", [] { return new XToggleSwitch(); });
        add("checkbox", [] { return new XCheckBox(); });
        add("text", [] { return new XText(); });
        add("edittext", [] { return new XTextEditView(); });
        add("pot", [] { return new XPot(); });
        add("slider", [] { return new XSlider(); });
        add("faderbar", [] { return new XFaderBar(); });
        add("meterstick", [] { return new XMeterStick(); });
        add("spinner", [] { return new XSpinner(); });
        add("scrollbar", [] { return new XScrollBar(); });
        add("panel", [] { return new XPanelView(); });
        add("PanelContainer", [] { return new XPanelContainerView(); });
        add("fill", [] { return new XFill(); });
        add("line", [] { return new XLine(); });
        add("circle", [] { return new XCircle(); });
        // Views with no drawing of their own in this editor, and framework views it
        // never uses, are plain views.
        for (const char* plain : {"closebox", "sizer", "windowframe", "titlebar", "scrollpane", "list", "popupmenu",
                                  "colorpicker", "lcdview", "timeedit", "mastertimeedit", "touchkey", "matrix",
                                  "filemanager", "xypanner", "surroundpanner"})
            add(plain, [] { return new XView(); });

        const std::pair<const char*, int32_t> kw[] = {
            {"name", XK_NAME},
            {"frame", XK_FRAME},
            {"framewh", XK_FRAMEWH},
            {"textrect", XK_TEXTRECT},
            {"geometry", XK_GEOMETRY},
            {"constraint", XK_CONSTRAINT},
            {"label", XK_LABEL},
            {"imagename", XK_IMAGENAME},
            {"location", XK_LOCATION},
            {"center", XK_CENTER},
            {"hiliteforecolor", XK_HILITEFORECOLOR},
            {"hilitebackcolor", XK_HILITEBACKCOLOR},
            {"forecolor", XK_FORECOLOR},
            {"backcolor", XK_BACKCOLOR},
            {"textcolor", XK_TEXTCOLOR},
            {"textlitcolor", XK_TEXTLITCOLOR},
            {"effectcolor", XK_EFFECTCOLOR},
            {"color1", XK_COLOR1},
            {"color2", XK_COLOR2},
            {"color3", XK_COLOR3},
            {"color4", XK_COLOR4},
            {"colorkey", XK_COLORKEY},
            {"param", XK_PARAM},
            {"basepath", XK_BASEPATH},
            {"view", XK_VIEW},
            {"pushparent", XK_PUSHPARENT},
            {"popparent", XK_POPPARENT},
            {"arraywidth", XK_ARRAYWIDTH},
            {"arrayheight", XK_ARRAYHEIGHT},
            {"arraysize", XK_ARRAYSIZE},
            {"arrayBaseIndex", XK_ARRAYBASEINDEX},
            {"scratchstr", XK_SCRATCHSTR},
            {"paramscratchstr", XK_PARAMSCRATCHSTR},
            {"commandname", XK_COMMANDNAME},
            {"item", XK_ITEM},
            {"menu", XK_MENU},
            {"createparam", XK_CREATEPARAM},
            {"addtoview", XK_ADDTOVIEW},
        };
        for (const auto& [name, number] : kw)
            keywords[Lower(name)] = number;

        // Values repeat between groups (PROPID_PROFILE_TOTAL_MICROS and CPU_TOTAL_TIME are both
        // 1), so a number can't be mapped back to a single name.
        const std::pair<const char*, int32_t> sym[] = {
            {"PROPID_PROFILE_TOTAL_MICROS", 1},
            {"PROPID_PROFILE_TOTAL_MEASUREMENTS", 2},
            {"PROPID_PROFILE_AVG_MICROS", 3},
            {"PROPID_PROFILE_PEAK_MICROS", 4},
            {"PROPID_PROFILE_CPU_PERCENT", 5},
            {"PROPID_PROFILE_MICROS_PER_SAMPLE", 6},
            {"PROPID_PROFILE_FRAME_MICROS", 7},
            {"CPU_TOTAL_TIME", 1},
            {"CPU_USER_TIME", 2},
            {"CPU_KERNEL_TIME", 3},
            {"THREAD_PRIORITY", 4},
            {"THREAD_CTSW", 5},
        };
        // Stored without Lower, so "cpu_total_time" does not find CPU_TOTAL_TIME.
        for (const auto& [name, value] : sym)
            symbols[name] = value;
    }
};

Registries& Get()
{
    // The language guarantees that a local static is initialised once, even when several threads
    // make the first call together.
    static Registries r;
    return r;
}
} // namespace

// A name already present, stock ones included, gets the new factory; views created earlier are
// unaffected.
void RegisterViewType(const XString& typeName, XViewFactory factory)
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    r.types[Lower(typeName)] = std::move(factory);
}

// Never returns null: an unknown name, an empty factory or a factory that yields null all give a
// plain XView. Callers that must tell an unknown type apart ask IsViewTypeRegistered first.
XView* CreateView(const XString& typeName)
{
    // The factory is copied out so that it runs after the lock is released. The mutex is not
    // recursive, so a factory that registers or creates another view type would otherwise
    // deadlock.
    XViewFactory factory;
    {
        auto& r = Get();
        std::lock_guard hold(r.lock);
        auto it = r.types.find(Lower(typeName));
        if (it != r.types.end())
            factory = it->second;
    }
    XView* view = factory ? factory() : nullptr;
    return view ? view : new XView();
}

bool IsViewTypeRegistered(const XString& typeName)
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    // Tests only that the name has an entry, so it is true even for a factory that yields null.
    return r.types.count(Lower(typeName)) != 0;
}

int32_t FindDescKeyword(const XString& name)
{
    // No lock is taken, since keywords is not written after the constructor. An unknown name gives
    // XK_NONE.
    auto& r = Get();
    auto it = r.keywords.find(Lower(name));
    return it == r.keywords.end() ? XK_NONE : it->second;
}

// On a miss, *value keeps what the caller put there, so a default can be set beforehand. A null
// value pointer is allowed and makes this a plain existence test.
bool FindSymbolicValue(const XString& name, int32_t* value)
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    auto it = r.symbols.find(name);
    if (it == r.symbols.end())
        return false;
    if (value)
        *value = it->second;
    return true;
}

// Adds the name or overwrites its current value, with its letter case kept as given.
void RegisterSymbolicValue(const XString& name, int32_t value)
{
    auto& r = Get();
    std::lock_guard hold(r.lock);
    r.symbols[name] = value;
}
