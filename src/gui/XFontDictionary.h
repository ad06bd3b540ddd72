#pragma once
// The process-wide font dictionary: font keys (compared without case) to font
// descriptions, and the cache of fonts made from them.

#include "gui/XFont.h"
#include "runtime/XTypes.h"

#include <map>
#include <memory>
#include <string_view>

struct XFontDesc
{
    XString face = "arial";
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

/** Status of a font file whose attribute lacks its "=". */
constexpr XStatus X_FONT_FILE_SYNTAX = static_cast<XStatus>(0x8000000Bu);

class XFontDictionary
{
public:
    static XFontDictionary& Get();

    void DefineFont(const XString& key, const XFontDesc& desc);
    bool FindDesc(const XString& key, XFontDesc* out) const;
    /** The font of a key; a missing key gives null, or with createIfMissing is first
        defined as arial 10. */
    XFont* FindFont(const XString& key, bool createIfMissing = false);
    /** The cached font of a description (cache text: face, size and flags joined by commas). */
    XFont* GetFont(const XFontDesc& desc);
    /** A comma-separated description "face,size,bold,italic,underline"; size defaults to 10,
        flags are integers (non-zero sets them). */
    static XFontDesc ParseDescription(const XString& text);

    /** Reads "font: key { name = value ... }" blocks. X_FONT_FILE_SYNTAX when an "=" is
        missing; any other fault stops quietly; blocks read before the fault stay defined. */
    XStatus LoadFromText(std::string_view text);
    /** Once per process: reads "GlobalFonts.dat" from the System folder; when it is missing
        or has a syntax error, defines small = arial 12, medium = arial 13, large = arial 18. */
    void LoadFonts();
    /** Forgets descriptions, cache and the loaded mark (tests). */
    void Clear();
    size_t Count() const { return descs.size(); }

private:
    static XString Key(const XString& key);
    std::map<XString, XFontDesc> descs;
    std::map<XString, std::unique_ptr<XFont>> cache;
    bool loaded = false;
};
