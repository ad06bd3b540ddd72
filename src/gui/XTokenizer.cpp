/*
 * Splits a text into tokens one at a time. Next passes over whitespace and comments, then chooses
 * by the first character between Number, Word, a quoted string and a single character. The state
 * that moves is pos, an offset into a view of the caller's text, so that text must outlive the
 * tokenizer; Peek and AtEnd run Next and put pos back. LiteralColour needs no tokenizer: Number
 * uses it for three integers, and other code can call it on free text.
 */
#include "gui/XTokenizer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
const XKeywordEntry kDefault[] = {{"set", 0}, {"begin", 1},  {"end", 2},      {"define", 3},
                                  {"add", 4}, {"create", 5}, {"END_TABLE", 0}};
// Empty but not null, because a null first table makes the constructor choose kDefault.
const XKeywordEntry kNone[] = {{"END_TABLE", 0}};

// The cast matters: bytes above 127 can be negative as char, which isspace and its relatives do
// not accept.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
} // namespace

XTokenizer::XTokenizer(std::string_view text, bool keepWhitespace, const XKeywordEntry* table1,
                       const XKeywordEntry* table2)
    : src(text), keepWs(keepWhitespace), tables{table1 ? table1 : kDefault, table2}
{
}

const XKeywordEntry* XTokenizer::DefaultKeywords() { return kDefault; }
const XKeywordEntry* XTokenizer::NoKeywords() { return kNone; }

// Passes at most one comment and returns whether pos moved, so Next must call again until it
// returns false.
bool XTokenizer::SkipComments()
{
    if (pos >= src.size() || src[pos] != '/')
        return false;
    if (pos + 1 < src.size() && src[pos + 1] == '*')
    {
        // A block comment left open swallows the rest of the text.
        size_t end = src.find("*/", pos + 2);
        pos = end == std::string_view::npos ? src.size() : end + 2;
    }
    else if (pos + 1 < src.size() && src[pos + 1] == '/')
    {
        // The newline goes with the comment, so it does not appear in a Whitespace token even when
        // whitespace is kept.
        size_t end = src.find('\n', pos + 2);
        pos = end == std::string_view::npos ? src.size() : end + 1;
    }
    else
        ++pos; // a lone "/" is skipped by itself
    return true;
}

XToken XTokenizer::Peek()
{
    size_t saved = pos;
    XToken t = Next();
    pos = saved;
    return t;
}

// Trailing comments do not count as tokens, but trailing whitespace does when it is kept.
bool XTokenizer::AtEnd() { return Peek().kind == XTokenKind::End; }

XToken XTokenizer::Next()
{
    // Whitespace and comments may alternate, so both are tried again until neither is found.
    for (;;)
    {
        if (pos < src.size() && IsSpace(src[pos]))
        {
            size_t start = pos;
            while (pos < src.size() && IsSpace(src[pos]))
                ++pos;
            if (keepWs)
            {
                XToken t;
                t.kind = XTokenKind::Whitespace;
                t.text = XString(src.substr(start, pos - start));
                return t;
            }
            continue;
        }
        if (!SkipComments())
            break;
    }

    // A fresh token has kind End, so calls past the end keep returning End.
    XToken t;
    if (pos >= src.size())
        return t;
    char c = src[pos];
    // A "-" starts a number only when a digit follows directly.
    if (IsDigit(c) || (c == '-' && pos + 1 < src.size() && IsDigit(src[pos + 1])))
        return Number();
    if (c == '-')
    {
        // The whole run up to the next whitespace becomes one Invalid token, punctuation included:
        // "-abc;" comes back as a single piece.
        size_t start = pos;
        while (pos < src.size() && !IsSpace(src[pos]))
            ++pos;
        t.kind = XTokenKind::Invalid;
        t.text = XString(src.substr(start, pos - start));
        return t;
    }
    if (IsWordStart(c))
        return Word();
    if (c == '"')
    {
        // There are no escape sequences: the next quote ends the string, which may span lines.
        size_t end = src.find('"', pos + 1);
        if (end == std::string_view::npos)
        {
            // Unlike a closed string, this text keeps its opening quote.
            t.kind = XTokenKind::Invalid;
            t.text = XString(src.substr(pos));
            pos = src.size();
            return t;
        }
        t.kind = XTokenKind::String;
        t.text = XString(src.substr(pos + 1, end - pos - 1));
        pos = end + 1;
        return t;
    }
    static const std::string_view puncts = "*=+&[]();:,.#{}";
    // Moving on before the character is judged guarantees progress on unknown characters too.
    ++pos;
    t.text = XString(1, c);
    if (puncts.find(c) != std::string_view::npos)
    {
        t.kind = XTokenKind::Punct;
        t.punct = c;
    }
    else
        t.kind = XTokenKind::Invalid;
    return t;
}

// The number of commas decides the kind: none gives Integer or Real, one Point, two Colour, three
// Rect. So "10,-5,200,40" is one Rect token. Spaces end the number, and a comma is taken only when
// another number follows it directly.
XToken XTokenizer::Number()
{
    size_t start = pos;
    bool negative = src[pos] == '-';
    if (negative)
        ++pos;
    int commas = 0;
    bool dot = false;
    // A dot and commas exclude each other: "1.5,2" gives Real 1.5, a comma and Integer 2. After a
    // comma, a "-" is accepted only for the second and fourth numbers, so "1,2,-3" gives Point
    // 1,2, a comma and Integer -3.
    while (pos < src.size())
    {
        char c = src[pos];
        if (IsDigit(c))
            ++pos;
        else if (c == '.' && commas == 0 && !dot)
        {
            dot = true;
            ++pos;
        }
        else if (c == ',' && !dot && commas < 3 && pos + 1 < src.size() &&
                 (IsDigit(src[pos + 1]) || (src[pos + 1] == '-' && (commas + 1 == 1 || commas + 1 == 3))))
            ++pos, ++commas;
        else if (c == '-' && (commas == 1 || commas == 3) && src[pos - 1] == ',' && pos + 1 < src.size() &&
                 IsDigit(src[pos + 1]))
            ++pos;
        else
            break;
    }

    XToken t;
    t.text = XString(src.substr(start, pos - start));
    // The body leaves out the leading "-", which is applied separately below.
    std::string_view body = src.substr(negative ? start + 1 : start, pos - start - (negative ? 1 : 0));
    long parts[4] = {0, 0, 0, 0};
    {
        int i = 0;
        size_t p = 0;
        while (p <= body.size() && i < 4)
        {
            size_t comma = body.find(',', p);
            std::string_view part = body.substr(p, comma == std::string_view::npos ? body.size() - p : comma - p);
            // strtol needs a terminated string, which a view into the text is not, hence the copy.
            parts[i++] = std::strtol(XString(part).c_str(), nullptr, 10);
            if (comma == std::string_view::npos)
                break;
            p = comma + 1;
        }
    }
    // A leading "-" applies to the first number of every number kind.
    if (negative)
        parts[0] = -parts[0];
    auto i32 = [](long v) { return static_cast<int32_t>(v); };
    switch (commas)
    {
    case 0:
        if (dot)
        {
            t.kind = XTokenKind::Real;
            t.real = std::strtod(XString(body).c_str(), nullptr) * (negative ? -1.0 : 1.0);
        }
        else
        {
            t.kind = XTokenKind::Integer;
            t.integer = i32(parts[0]);
        }
        break;
    case 1:
        t.kind = XTokenKind::Point;
        t.point = {i32(parts[0]), i32(parts[1])};
        break;
    case 2:
        t.kind = XTokenKind::Colour;
        // Takes the full text with its sign, so "-5,10,20" has its red clamped to 0.
        t.colour = LiteralColour(t.text);
        break;
    default:
        t.kind = XTokenKind::Rect;
        t.rect = {i32(parts[0]), i32(parts[1]), i32(parts[2]), i32(parts[3])};
        break;
    }
    return t;
}

XToken XTokenizer::Word()
{
    size_t start = pos;
    while (pos < src.size() && IsWordChar(src[pos]))
        ++pos;
    XToken t;
    t.text = XString(src.substr(start, pos - start));
    // Tested before the tables, so a keyword named "true" or "false" would not be found.
    if (strcasecmp(t.text.c_str(), "true") == 0 || strcasecmp(t.text.c_str(), "false") == 0)
    {
        t.kind = XTokenKind::Boolean;
        t.boolean = strcasecmp(t.text.c_str(), "true") == 0;
        return t;
    }
    // The first table wins when both hold the same word; a null second table is passed over.
    for (const XKeywordEntry* table : tables)
        for (const XKeywordEntry* e = table; e && strcmp(e->name, "END_TABLE") != 0; ++e)
            if (strcasecmp(e->name, t.text.c_str()) == 0)
            {
                t.kind = XTokenKind::Keyword;
                t.integer = e->number;
                return t;
            }
    t.kind = XTokenKind::Identifier;
    return t;
}

XRGB XTokenizer::LiteralColour(std::string_view text)
{
    XString s;
    for (char c : text)
        if (!IsSpace(c))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Three or four comma-separated integers.
    {
        int values[4] = {0, 0, 0, 255};
        int count = 0;
        bool ok = !s.empty();
        size_t p = 0;
        // The <= lets a trailing comma produce an empty part, which rejects the list: "1,2,3," is
        // not read as a colour of integers.
        while (ok && p <= s.size())
        {
            size_t comma = s.find(',', p);
            XString part = s.substr(p, comma == XString::npos ? XString::npos : comma - p);
            char* end = nullptr;
            long v = std::strtol(part.c_str(), &end, 10);
            // The test for count 4 comes before the store and keeps a fifth integer from writing
            // past the array.
            if (part.empty() || *end != '\0' || count == 4)
                ok = false;
            else
                values[count++] = static_cast<int>(v);
            if (comma == XString::npos)
                break;
            p = comma + 1;
        }
        if (ok && (count == 3 || count == 4))
        {
            // Values are clamped, not wrapped: "300,-5,20" gives 255, 0, 20 with alpha 255.
            auto b = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            return {b(values[0]), b(values[1]), b(values[2]), b(values[3])};
        }
    }
    // Gives '\0' past the end, so short or empty text can be tested by position and ends up black.
    auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
    XRGB c{0, 0, 0, 255};
    char first = at(0);
    // "black" also has "l" as its second letter, so its third letter must be tested before the
    // rule for blue.
    if (first == 'b' && at(2) == 'a')
        c = {0, 0, 0, 255};
    else if (first == 'b' && at(1) == 'l')
        c = {0, 0, 255, 255};
    else if (first == 'd')
        c = {50, 50, 50, 255};
    else if (first == 'g' && at(2) == 'e')
        c = {0, 255, 0, 255};
    else if (first == 'g' && at(2) == 'a')
        c = {100, 100, 100, 255};
    else if (first == 'l')
        c = {190, 190, 190, 255};
    else if (first == 'o')
        c = {230, 230, 230, 255};
    else if (first == 'r')
        c = {255, 0, 0, 255};
    else if (first == 'w')
        c = {255, 255, 255, 255};
    else if (first == 'y')
        c = {255, 255, 0, 255};
    return c;
}
