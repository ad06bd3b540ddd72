#pragma once
// The process-wide colour dictionary: colour names (compared without case) to RGBA.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <map>
#include <string_view>

class XColorDictionary
{
public:
    static XColorDictionary& Get();

    /** The colour of that name; opaque red when missing, so gaps show on screen. */
    XRGB Color(const XString& name) const;
    /** 0 and the colour, or X_FAILURE when missing. */
    XStatus FindColor(const XString& name, XRGB* out) const;
    void SetColor(const XString& name, const XRGB& colour);
    bool Has(const XString& name) const;
    size_t Count() const { return colours.size(); }
    void Clear() { colours.clear(); }

    /** Reads "name = r,g,b" entries until the end or the first entry whose value is not a
        three-number colour; returns the number of entries set. */
    int LoadFromText(std::string_view text);

private:
    static XString Key(const XString& name);
    std::map<XString, XRGB> colours;
};

/** Reads "GlobalColors.dat" from the System folder through the image manager's text rule
    (archive first, then disk). X_FAILURE when the file is missing. */
XStatus LoadGlobalColors();
