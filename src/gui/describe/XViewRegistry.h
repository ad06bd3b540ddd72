#pragma once
// The three registries of the description language: view types (name -> factory,
// names without case), attribute keywords (name -> number) and symbolic values
// (name -> integer). The standard entries are present from first use.

#include "runtime/XTypes.h"

#include <functional>

class XView;

using XViewFactory = std::function<XView*()>;

/** Attribute keyword numbers of the description language. */
enum XDescKeyword : int32_t
{
    XK_NONE = 0,
    XK_NAME = 1,
    XK_FRAME = 2,
    XK_FRAMEWH = 3,
    XK_TEXTRECT = 4,
    XK_GEOMETRY = 5,
    XK_CONSTRAINT = 6,
    XK_LABEL = 7,
    XK_IMAGENAME = 8,
    XK_LOCATION = 9,
    XK_CENTER = 10,
    XK_HILITEFORECOLOR = 11,
    XK_HILITEBACKCOLOR = 12,
    XK_FORECOLOR = 13,
    XK_BACKCOLOR = 14,
    XK_TEXTCOLOR = 15,
    XK_TEXTLITCOLOR = 16,
    XK_EFFECTCOLOR = 17,
    XK_COLOR1 = 18,
    XK_COLOR2 = 19,
    XK_COLOR3 = 20,
    XK_COLOR4 = 21,
    XK_COLORKEY = 22,
    XK_PARAM = 23,
    XK_BASEPATH = 24,
    XK_VIEW = 25,
    XK_PUSHPARENT = 26,
    XK_POPPARENT = 27,
    XK_ARRAYWIDTH = 28,
    XK_ARRAYHEIGHT = 29,
    XK_ARRAYSIZE = 30,
    XK_ARRAYBASEINDEX = 31,
    XK_SCRATCHSTR = 32,
    XK_PARAMSCRATCHSTR = 33,
    XK_COMMANDNAME = 34,
    XK_ITEM = 35,
    XK_MENU = 36,
    XK_CREATEPARAM = 37,
    XK_ADDTOVIEW = 38,
};

/** Registers a view type; the name is compared without case. A later registration of
    the same name replaces the earlier one. */
void RegisterViewType(const XString& typeName, XViewFactory factory);
/** A new view of that type; an unknown name gives a plain XView. Never null. */
XView* CreateView(const XString& typeName);
/** True when a factory is registered under the name. */
bool IsViewTypeRegistered(const XString& typeName);

/** The keyword number of an attribute name (without case), XK_NONE when it is none. */
int32_t FindDescKeyword(const XString& name);
/** The value of a symbolic name (exact case); false when it is none. */
bool FindSymbolicValue(const XString& name, int32_t* value);
void RegisterSymbolicValue(const XString& name, int32_t value);
