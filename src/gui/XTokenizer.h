#pragma once
// The description tokenizer shared by dialog description files and the colour and
// font files: numbers (integer, real, point, colour, rectangle), words, strings,
// punctuation, comments.

#include "runtime/XGeometry.h"
#include "runtime/XTypes.h"

#include <string_view>

enum class XTokenKind
{
    End,
    Invalid,
    Whitespace,
    Integer,
    Real,
    Point,
    Colour,
    Rect,
    Identifier,
    Boolean,
    Keyword,
    String,
    Punct,
};

struct XToken
{
    XTokenKind kind = XTokenKind::End;
    XString text;         // the token's characters (a string's text without its quotes)
    int32_t integer = 0;  // Integer value, or the keyword number
    double real = 0.0;    // Real value
    bool boolean = false; // Boolean value
    char punct = 0;       // Punct character
    XPoint point;
    XRGB colour;
    XRect rect;
};

/** One entry of a keyword table; a table ends with the entry named "END_TABLE". */
struct XKeywordEntry
{
    const char* name;
    int32_t number;
};

class XTokenizer
{
public:
    /** The first table defaults to set/begin/end/define/add/create; pass an empty table
        (just END_TABLE) for none. */
    explicit XTokenizer(std::string_view text, bool keepWhitespace = false, const XKeywordEntry* table1 = nullptr,
                        const XKeywordEntry* table2 = nullptr);

    XToken Next();
    XToken Peek();
    size_t Position() const { return pos; }
    bool AtEnd();

    static const XKeywordEntry* DefaultKeywords();
    static const XKeywordEntry* NoKeywords();
    /** Colour of 3 or 4 comma-separated integers (alpha 255 when absent), or else judged by
        its letters; anything unrecognised is black. */
    static XRGB LiteralColour(std::string_view text);

private:
    bool SkipComments();
    XToken Number();
    XToken Word();

    std::string_view src;
    size_t pos = 0;
    bool keepWs;
    const XKeywordEntry* tables[2];
};
