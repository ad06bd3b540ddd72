/*
 * Builds a tree of views, and parameters, from a line-based description of "key:value" lines.
 * LoadText first rewrites the whole text, expanding includes, then variables, then macros, and
 * only then does ReadBlocks cut it into blocks at blank lines. A block either defines a parameter
 * or is run once per array element, gathering its lines as typed items in a message that
 * FinishView hands to a view. The first view block configures the root given by the caller; later
 * ones create views below the current parent. Nested loaders share the view budget and the include
 * stack, so the limits on size, depth and count hold across them.
 */
#include "gui/describe/XDescriptionLoader.h"

#include "gui/XColorDictionary.h"
#include "gui/XImageManager.h"
#include "gui/XTokenizer.h"
#include "gui/XView.h"
#include "gui/describe/XViewRegistry.h"
#include "params/XParam.h"
#include "runtime/PrintableText.h"
#include "runtime/XMessage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <climits>
#include <cstdio>
#include <mutex>
#include <strings.h>

namespace {
// The rectangle that "next" and "down" start from. It belongs to no loader, so a nested or later
// description continues from the last rectangle read unless SetPreviousRect changes it.
XRect gPrevious{0, 0, 0, 0};

// Parameters defined by description files live for the rest of the run; the registry
// refers to them by path.
// The list is never destroyed: a parameter must outlive every view and the registry
// that may still name it while the process exits.
std::mutex gCreatedLock;
std::vector<XParam*>& CreatedParams()
{
    static auto* list = new std::vector<XParam*>();
    return *list;
}

bool StartsNoCase(const XString& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// Accepts both line endings: "a\r\nb\n" gives "a" and "b", without an empty line at the end. An
// empty text gives one empty line.
XList<XString> SplitLines(const XString& text)
{
    XList<XString> lines;
    size_t p = 0;
    while (p <= text.size())
    {
        size_t q = text.find('\n', p);
        if (q == XString::npos)
            q = text.size();
        XString line = text.substr(p, q - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (q == text.size() && p == text.size() && !lines.empty())
            break; // the text ended with a line end
        lines.push_back(std::move(line));
        if (q == text.size())
            break;
        p = q + 1;
    }
    return lines;
}

bool IsBlank(const XString& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

XString Trim(const XString& s)
{
    const size_t a = s.find_first_not_of(" \r\n\t");
    if (a == XString::npos)
        return {};
    const size_t b = s.find_last_not_of(" \r\n\t");
    return s.substr(a, b - a + 1);
}

XString NoBlanks(const XString& s)
{
    XString out;
    for (char c : s)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// Splits at the first colon only, so "a:b:c" gives the key "a" and the value "b:c". A line without
// a colon is all key. Blanks are kept, and callers that mind them trim the value themselves.
void SplitKeyValue(const XString& line, XString* key, XString* value)
{
    const size_t c = line.find(':');
    if (c == XString::npos)
    {
        *key = line;
        value->clear();
        return;
    }
    *key = line.substr(0, c);
    *value = line.substr(c + 1);
}

// Integers as the tokenizer reads them: an optional "-" and digits, within 32 bits.
bool ParseInteger(const XString& s, int32_t* out)
{
    size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    if (i >= s.size())
        return false;
    for (size_t j = i; j < s.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(s[j])))
            return false;
    // Ten digits are enough for 2147483647 and cannot overflow the 64-bit conversion; the range
    // check after it then refuses values such as 2147483648. Leading zeros count as digits too.
    if (s.size() - i > 10)
        return false;
    const long long v = std::strtoll(s.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// A real: an optional "-", digits, one "." and more digits.
bool ParseReal(const XString& s, double* out)
{
    size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    // A digit must come first, so ".5" is refused while "0.5" and "5." are read.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
        return false;
    bool dot = false;
    for (size_t j = i; j < s.size(); ++j)
    {
        if (s[j] == '.' && !dot)
            dot = true;
        else if (!std::isdigit(static_cast<unsigned char>(s[j])))
            return false;
    }
    // A number without a dot is left to ParseInteger, which keeps whole numbers stored as
    // integers.
    if (!dot)
        return false;
    *out = std::strtod(s.c_str(), nullptr);
    return true;
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Sums are made in 64 bits and then limited, so a large offset stops at the edge of the 32-bit
// range instead of wrapping round.
XRect Moved(const XRect& r, int64_t dx, int64_t dy)
{
    return {Saturate(r.left + dx), Saturate(r.top + dy), Saturate(r.right + dx), Saturate(r.bottom + dy)};
}

// One spelling for a file name, used for the include stack and the text cache alike; the search
// for repeated files depends on it.
XString Normalised(const XString& file) { return XImageManager::NormaliseName(Trim(file)); }

// Relies on the colour keywords standing together in the enumeration: one added outside this range
// would not be read as a colour.
bool IsColourKeyword(int32_t kw) { return kw >= XK_HILITEFORECOLOR && kw <= XK_COLORKEY; }
} // namespace

XRect XDescriptionLoader::PreviousRect() { return gPrevious; }
void XDescriptionLoader::SetPreviousRect(const XRect& r) { gPrevious = r; }

XDescriptionLoader::XDescriptionLoader(XView* r, int d) : root(r), depth(d), items(new XMessage()) {}

XDescriptionLoader::~XDescriptionLoader() { delete items; }

bool XDescriptionLoader::ReadText(const XString& file, XString* text) const
{
    if (!XImageManager::Get().ReadSkinTextFile(file, text))
        return false;
    // Cut before the repair, because the cut may fall in the middle of a multi-byte character.
    if (text->size() > kMaxTextSize)
        text->resize(kMaxTextSize);
    *text = qx::WellFormedUtf8(*text);
    return true;
}

// Keeps the text by normalised name, so a file included many times is read once. A failed read is
// kept as an empty optional and is not tried again. The result points into the cache, and callers
// must copy it before changing it.
const XString* XDescriptionLoader::IncludedText(const XString& file, const XString& key)
{
    auto it = includedTexts.find(key);
    if (it == includedTexts.end())
    {
        std::optional<XString> text;
        XString read;
        if (ReadText(file, &read))
        {
            read.erase(std::remove(read.begin(), read.end(), '\t'), read.end());
            text = std::move(read);
        }
        it = includedTexts.emplace(key, std::move(text)).first;
    }
    return it->second ? &*it->second : nullptr;
}

XStatus XDescriptionLoader::LoadFile(const XString& file)
{
    XString text;
    if (!root || !ReadText(file, &text) || text.empty())
        return X_FAILURE;
    return LoadText(text, file);
}

XStatus XDescriptionLoader::LoadText(const XString& source, const XString& file)
{
    if (!root || source.empty())
        return X_FAILURE;
    // Every text below reaches the GUI library, which needs well-formed UTF-8.
    XString text;
    text.reserve(source.size());
    for (char c : qx::WellFormedUtf8(source))
        if (c != '\t')
            text += c;
    // The name stays on the stack after the expansion, since "addtoview" also checks it while the
    // blocks are read.
    if (!file.empty())
        includeStack.push_back(Normalised(file));
    expandedSize = text.size();
    // The order matters. Includes come first because they bring in "var:" lines and macro values;
    // variables come next, so that a value containing a bracketed name is still seen by the macro
    // pass.
    text = ExpandIncludes(text, depth);
    text = ApplyVariables(text);
    if (!macros.empty())
        text = ApplyMacros(text);
    ReadBlocks(text);
    return X_OK;
}

// Returns the text with include lines replaced by the files' contents, recursively. Block comments
// are dropped here so that an include inside one is not followed. Comment marks count only at the
// start of a line, and the rest of such a line is dropped with them.
XString XDescriptionLoader::ExpandIncludes(const XString& text, int level)
{
    XString out;
    bool inComment = false;
    for (const auto& line : SplitLines(text))
    {
        if (inComment)
        {
            if (StartsNoCase(line, "*/"))
                inComment = false;
            continue;
        }
        if (StartsNoCase(line, "/*"))
        {
            inComment = true;
            continue;
        }
        const bool isMacro = StartsNoCase(line, "macro");
        if (!isMacro && !StartsNoCase(line, "addfile"))
        {
            out += line;
            out += '\n';
            continue;
        }

        XString file;
        if (isMacro)
        {
            // The form is a quoted file and then pairs: macro:"row.txt",NAME="Gain" includes
            // row.txt with [NAME] replaced by Gain.
            XTokenizer t(line, false, XTokenizer::NoKeywords());
            const XToken word = t.Next();
            const XToken colon = t.Next();
            const XToken name = t.Next();
            if (word.kind != XTokenKind::Identifier || colon.kind != XTokenKind::Punct || colon.punct != ':' ||
                name.kind != XTokenKind::String)
                continue;
            file = name.text;
            // The first malformed pair ends the list; pairs read before it stay defined and the
            // file is still included.
            for (;;)
            {
                const XToken comma = t.Next();
                if (comma.kind != XTokenKind::Punct || comma.punct != ',')
                    break;
                const XToken key = t.Next();
                const XToken eq = t.Next();
                const XToken value = t.Next();
                if (key.kind == XTokenKind::End || eq.kind != XTokenKind::Punct || eq.punct != '=' ||
                    value.kind == XTokenKind::End)
                    break;
                // Macro values are not limited to this include. They stay for the rest of the
                // loader's text, and a later definition of the same name replaces the earlier one.
                macros[key.text] = value.text;
            }
        }
        else
        {
            const size_t c = line.find(':');
            if (c == XString::npos)
                continue;
            file = Trim(line.substr(c + 1));
        }

        // Bounded depth and size; a file already being read is not read again (no self-includes).
        const XString key = Normalised(file);
        if (file.empty() || level + 1 > kMaxIncludeDepth || expandedSize >= kMaxTextSize ||
            std::find(includeStack.begin(), includeStack.end(), key) != includeStack.end())
            continue;
        const XString* included = IncludedText(file, key);
        if (included == nullptr)
            continue;
        XString sub = *included;
        // Done before the nested expansion, so the included text takes the values in force at this
        // include, even if a later line redefines them. Names not yet known stay in brackets for
        // the final pass in LoadText.
        if (!macros.empty())
            sub = ApplyMacros(sub);
        // An include that does not fit is left out whole rather than cut off in the middle of a
        // block.
        if (expandedSize + sub.size() > kMaxTextSize)
            continue;
        expandedSize += sub.size();
        // The name is on the stack only while its own content is expanded. This stops cycles but
        // still lets the same file be included twice, one after the other.
        includeStack.push_back(key);
        sub = ExpandIncludes(sub, level + 1);
        includeStack.pop_back();
        out += sub;
        if (!sub.empty() && sub.back() != '\n')
            out += '\n';
    }
    return out;
}

// Works in two passes, collecting the definitions first, so a variable can be used above the line
// that defines it.
XString XDescriptionLoader::ApplyVariables(const XString& text)
{
    XList<XString> kept;
    for (const auto& line : SplitLines(text))
    {
        if (StartsNoCase(line, "var:"))
        {
            const XString rest = line.substr(4);
            const size_t eq = rest.find('=');
            const XString name = rest.substr(0, eq);
            const XString value = eq == XString::npos ? XString() : rest.substr(eq + 1);
            variables.emplace(name, value); // the first definition wins
            continue;
        }
        kept.push_back(line);
    }
    XString out;
    size_t size = 0;
    for (auto& line : kept)
    {
        if (!variables.empty())
        {
            const size_t c = line.find(':');
            if (c != XString::npos)
            {
                // Only a value that is exactly a variable's name is replaced: with "var:W=40",
                // "width:W" becomes "width:40" but "width:W,2" stays. The new value is not looked
                // up again.
                auto it = variables.find(line.substr(c + 1));
                if (it != variables.end() && size + c + 1 + it->second.size() <= kMaxTextSize)
                    line = line.substr(0, c + 1) + it->second;
            }
        }
        size += line.size() + 1;
        out += line;
        out += '\n';
    }
    return out;
}

XString XDescriptionLoader::ApplyMacros(const XString& text) const
{
    XString out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c != '[')
        {
            out += c;
            ++i;
            continue;
        }
        // A name must close on its own line and before another bracket opens. In "[a[b]" the first
        // bracket is written as plain text and "[b]" is then tried as a name.
        const size_t close = text.find_first_of("]\n[", i + 1);
        if (close == XString::npos || text[close] != ']')
        {
            out += c;
            ++i;
            continue;
        }
        const XString name = text.substr(i + 1, close - i - 1);
        auto it = macros.find(name);
        // The inserted value is not scanned again, so a macro that contains its own name cannot
        // loop. An unknown name, or a value that would pass the size limit, leaves the bracketed
        // text as it was.
        if (it != macros.end() && out.size() + it->second.size() <= kMaxTextSize)
            out += it->second;
        else
            out.append(text, i, close - i + 1);
        i = close + 1;
    }
    return out;
}

// Takes the keys that must be known before a block runs. ReadBlocks calls this as it gathers
// lines, so the array size holds for the whole block wherever its line stands. An unreadable
// number leaves the earlier setting.
void XDescriptionLoader::TakeImmediateKey(const XString& key, const XString& value)
{
    int32_t n = 0;
    switch (FindDescKeyword(key))
    {
    case XK_ARRAYSIZE:
        if (ParseInteger(Trim(value), &n))
            arraySize = std::clamp(n, 1, kMaxArraySize);
        break;
    case XK_ARRAYBASEINDEX:
        if (ParseInteger(Trim(value), &n))
            arrayBaseIndex = std::clamp(n, -1000000, 1000000);
        break;
    case XK_SCRATCHSTR: scratch = value; break;
    case XK_PARAMSCRATCHSTR: paramScratch = value; break;
    default: break;
    }
}

void XDescriptionLoader::ReadBlocks(const XString& text)
{
    Block block;
    bool inComment = false;
    for (const auto& line : SplitLines(text))
    {
        if (stopped)
            return;
        // Checked before the blank-line test, so a blank line inside a comment does not end the
        // block around it.
        if (inComment)
        {
            if (StartsNoCase(line, "*/"))
                inComment = false;
            continue;
        }
        if (StartsNoCase(line, "comment") || StartsNoCase(line, "//"))
            continue;
        if (StartsNoCase(line, "/*"))
        {
            inComment = true;
            continue;
        }
        if (IsBlank(line))
        {
            if (!block.lines.empty())
                ProcessBlock(block);
            block.lines.clear();
            continue;
        }
        block.lines.push_back(line);
        XString key, value;
        SplitKeyValue(line, &key, &value);
        TakeImmediateKey(key, value);
    }
    // The last block may end with the text instead of a blank line.
    if (!block.lines.empty() && !stopped)
        ProcessBlock(block);
}

void XDescriptionLoader::ProcessBlock(const Block& block)
{
    bool isParam = false;
    for (const auto& line : block.lines)
    {
        XString key, value;
        SplitKeyValue(line, &key, &value);
        // One such line anywhere turns the whole block into a parameter definition, and no view is
        // made from it.
        isParam = isParam || FindDescKeyword(key) == XK_CREATEPARAM;
    }
    if (isParam)
        CreateParam(block);
    else
        for (int32_t a = 0; a < arraySize && !stopped; ++a)
            ProcessBlockAt(block, a);
    // These settings hold for one block. The array width and both scratch strings are not reset
    // and carry over to later blocks.
    arraySize = 1;
    arrayBaseIndex = 0;
    arrayHeight = 0;
}

// Runs all lines of the block again for element a, counted from 0, so indexed values and
// rectangles are worked out afresh for that element.
void XDescriptionLoader::ProcessBlockAt(const Block& block, int32_t a)
{
    items->MakeEmpty();
    haveViewType = false;
    viewType.clear();
    int32_t n = 0;
    for (const auto& line : block.lines)
    {
        XString key, value;
        SplitKeyValue(line, &key, &value);
        switch (FindDescKeyword(key))
        {
        case XK_VIEW:
            viewType = value;
            haveViewType = true;
            items->MakeEmpty();
            break;
        case XK_PUSHPARENT:
            // The view of the current block is made only at its end or at "addtoview", so lastView
            // is usually the view of an earlier block.
            if (lastView)
                parents.push_back(lastView);
            break;
        case XK_POPPARENT:
            // The root stays at the bottom: views always have a parent to join.
            if (parents.size() > 1)
                parents.pop_back();
            break;
        case XK_ARRAYWIDTH:
            if (ParseInteger(Trim(value), &n))
                arrayWidth = n;
            break;
        case XK_ARRAYHEIGHT:
            if (ParseInteger(Trim(value), &n))
                arrayHeight = n;
            break;
        // Already taken by TakeImmediateKey; listed so that they do not reach the view as items.
        case XK_ARRAYSIZE:
        case XK_ARRAYBASEINDEX:
        case XK_SCRATCHSTR:
        case XK_PARAMSCRATCHSTR: break;
        case XK_ADDTOVIEW:
        {
            // The view must exist before the other file can be loaded into it. That file's first
            // view block then configures this same view, and its later ones become children.
            FinishView(a);
            XView* target = lastView;
            if (target && target != root && !stopped && depth + 1 <= kMaxIncludeDepth)
            {
                const XString key2 = Normalised(value);
                if (std::find(includeStack.begin(), includeStack.end(), key2) == includeStack.end())
                {
                    XDescriptionLoader nested(target, depth + 1);
                    // The nested loader starts with its own variables and macros. It gets the
                    // include stack, so that files cannot load each other in a circle, and a
                    // pointer to the outermost count, so that the view limit covers the whole
                    // tree.
                    nested.includeStack = includeStack;
                    nested.budget = budget ? budget : &viewsCreated;
                    nested.LoadFile(value);
                    // Reaching the view limit ends the outer descriptions too.
                    if (nested.stopped)
                        stopped = true;
                }
            }
            haveViewType = false;
            break;
        }
        default:
            // Items before the "view" line are gathered too, and dropped when it comes.
            AddItem(*items, key, value, a);
            break;
        }
        if (stopped)
            return;
    }
    FinishView(a);
}

// Turns the gathered items into a view. Without a pending "view" line it does nothing, which makes
// the call at the end of a block harmless after "addtoview" has already finished the view.
void XDescriptionLoader::FinishView(int32_t a)
{
    if (!haveViewType)
        return;
    haveViewType = false;
    int32_t& count = budget ? *budget : viewsCreated;
    if (count >= kMaxViews)
    {
        stopped = true;
        return;
    }
    const bool isRoot = !rootConfigured;
    XView* view = isRoot ? root : CreateView(viewType);
    if (arraySize > 1)
        items->AddInt32("currentArrayIndex", a + 1);
    // Configured before it joins a parent; a view that already has one by then is left where it
    // is.
    view->Configure(*items);
    if (isRoot)
    {
        rootConfigured = true;
        parents.push_back(root);
    }
    else if (view->getParentComponent() == nullptr)
        (parents.empty() ? root : parents.back())->AddChildView(view);
    // Fills in the first percent sign of an array element's label: "Track %i" becomes "Track 1"
    // for element 0, and "%s" takes the scratch string. Any other character after the sign is
    // removed together with it.
    if (arraySize != 1)
    {
        XString l = view->Label();
        const size_t p = l.find('%');
        if (p != XString::npos)
        {
            XString with;
            const char kind = p + 1 < l.size() ? l[p + 1] : '\0';
            if (kind == 'i')
                with = std::to_string(a + 1);
            else if (kind == 's')
                with = scratch;
            l.replace(p, kind ? 2 : 1, with);
            view->SetLabel(l);
        }
    }
    items->MakeEmpty();
    lastView = view;
    ++count;
    // In a nested loader count refers to the shared total, so its own counter is raised
    // separately; in the outermost loader the two are the same variable.
    if (&count != &viewsCreated)
        ++viewsCreated;
}

// Formats n by a pattern taken from the description. Because that text is not under the program's
// control, it is never passed to snprintf directly: integer conversions are taken apart and
// rebuilt, and others are copied as text. With n = 7, "%03d" gives "007" and "%s" stays "%s".
// Several conversions all receive the same n.
XString XDescriptionLoader::FormatWith(const XString& format, int64_t n)
{
    XString out;
    size_t i = 0;
    while (i < format.size())
    {
        const char c = format[i];
        if (c != '%')
        {
            out += c;
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (j < format.size() && format[j] == '%')
        {
            out += '%';
            i = j + 1;
            continue;
        }
        XString flags;
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            flags += format[j++];
        XString width;
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
            width += format[j++];
        XString precision;
        if (j < format.size() && format[j] == '.')
        {
            ++j;
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j])))
                precision += format[j++];
        }
        // Length modifiers are dropped and "ll" is put in their place, to match the argument
        // actually passed.
        while (j < format.size() && std::strchr("hlLqjzt", format[j]))
            ++j;
        const char conv = j < format.size() ? format[j] : '\0';
        if (conv && std::strchr("diuoxX", conv))
        {
            // Widths are kept small: a description cannot ask for megabytes of padding.
            const int w = width.empty() ? -1 : std::min(64, std::atoi(width.substr(0, 3).c_str()));
            const int p = precision.empty() ? -1 : std::min(64, std::atoi(precision.substr(0, 3).c_str()));
            XString conversion = "%" + flags;
            if (w >= 0)
                conversion += std::to_string(w);
            if (p >= 0)
                conversion += "." + std::to_string(p);
            conversion += "ll";
            conversion += conv;
            // Width and precision are at most 64, and a 64-bit number needs no more than 22
            // digits, so the result fits with room to spare.
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, conversion.c_str(), static_cast<long long>(n));
            out += buffer;
            i = j + 1;
        }
        else
        {
            // Not an integer conversion: written as it stands.
            const size_t end = conv ? j + 1 : j;
            out.append(format, i, end - i);
            i = end;
        }
    }
    return out;
}

// Reads a rectangle for array element a, and returns false when the text has no valid form. Apart
// from "client", the forms read or update the shared previous rectangle, so the order of rectangle
// lines in a description matters.
bool XDescriptionLoader::ReadRect(const XString& key, const XString& value, int32_t a, XRect* out)
{
    const int32_t kw = FindDescKeyword(key);
    const XString v = NoBlanks(value);
    if (strcasecmp(v.c_str(), "client") == 0)
    {
        *out = {0, 0, 0, 0};
        return true;
    }
    const bool next = StartsNoCase(v, "next");
    const bool down = StartsNoCase(v, "down");
    if (next || down)
    {
        // Both words have four letters; only a comma may follow them.
        const XString rest = v.substr(4);
        if (!rest.empty() && rest[0] != ',')
            return false;
        int32_t gap = next ? arrayWidth : arrayHeight;
        int32_t given = 0;
        if (rest.size() > 1 && ParseInteger(rest.substr(1), &given))
            gap = given;
        // Element 0 moves the shared rectangle and stores it: from {10,10,50,30}, "next,45" gives
        // {55,10,95,30}. Later elements leave it in place and measure from it, using the array
        // width rather than the given gap: with a width of 45, the "frame" of element 2 is
        // {145,10,185,30}.
        if (a == 0)
        {
            gPrevious = next ? Moved(gPrevious, gap, 0) : Moved(gPrevious, 0, gap);
            *out = gPrevious;
        }
        else if (kw == XK_FRAME)
            *out = next ? Moved(gPrevious, int64_t(a) * arrayWidth, 0) : Moved(gPrevious, 0, int64_t(a) * arrayHeight);
        else
            *out = gPrevious;
        return true;
    }
    int32_t n[4];
    size_t p = 0;
    for (int i = 0; i < 4; ++i)
    {
        const size_t q = v.find(',', p);
        // The first three numbers must be followed by a comma and the fourth must not, which makes
        // exactly four.
        if ((i < 3) != (q != XString::npos))
            return false;
        if (!ParseInteger(v.substr(p, q == XString::npos ? XString::npos : q - p), &n[i]))
            return false;
        p = q + 1;
    }
    XRect r{n[0], n[1], n[2], n[3]};
    // The last two numbers are a size here: "10,20,100,30" becomes {10,20,110,50}.
    if (kw == XK_FRAMEWH)
        r = {n[0], n[1], Saturate(int64_t(n[0]) + n[2]), Saturate(int64_t(n[1]) + n[3])};
    // Stored before the array offset is added, so that the elements do not add up their offsets.
    // "textrect" and "constraint" lines set it as well.
    gPrevious = r;
    // A non-zero array height stacks the elements downwards, otherwise they run to the right. With
    // a height of 25, element 2 of {10,20,110,50} lies at {10,70,110,100}.
    if (a > 0 && (kw == XK_FRAME || kw == XK_FRAMEWH))
        r = arrayHeight != 0 ? Moved(r, 0, int64_t(a) * arrayHeight) : Moved(r, int64_t(a) * arrayWidth, 0);
    *out = r;
    return true;
}

// Stores one line as a typed item. Symbolic names, whole numbers, reals and booleans are
// recognised by the value alone, whatever the key; only then does the key decide how the rest is
// read.
void XDescriptionLoader::AddItem(XMessage& m, const XString& key, const XString& value, int32_t a)
{
    if (key.empty() || key.size() > 255)
        return;
    const char* name = key.c_str();
    // Parameter names and paths count from the array's base index, while "item" values below use
    // the bare element number.
    const int64_t indexed = int64_t(a) + arrayBaseIndex;
    int32_t i = 0;
    double d = 0.0;
    if (FindSymbolicValue(value, &i) || ParseInteger(value, &i))
    {
        m.AddInt32(name, i);
        return;
    }
    if (ParseReal(value, &d))
    {
        m.AddFloat(name, static_cast<float>(d));
        return;
    }
    if (value == "true" || value == "false")
    {
        m.AddBool(name, value == "true");
        return;
    }
    const int32_t kw = FindDescKeyword(key);
    switch (kw)
    {
    case XK_FRAME:
    case XK_FRAMEWH:
    case XK_TEXTRECT:
    case XK_CONSTRAINT:
    {
        XRect r;
        // An unreadable rectangle adds no item. The width-and-height form is stored as "frame", so
        // views see one kind only.
        if (ReadRect(key, value, a, &r))
            m.AddRect(kw == XK_FRAMEWH ? "frame" : name, r);
        return;
    }
    case XK_IMAGENAME:
    {
        // An unquoted value is a plain name. A quoted one is a path that may carry settings:
        // "knob.png",frames=4 becomes a message with the path and the integer 4.
        if (value.empty() || value[0] != '"')
        {
            m.AddString("imagename", value);
            return;
        }
        XTokenizer t(value, false, XTokenizer::NoKeywords());
        const XToken path = t.Next();
        if (path.kind != XTokenKind::String)
            return;
        XMessage desc;
        desc.AddString("imagePath", path.text);
        for (;;)
        {
            const XToken sep = t.Next();
            if (sep.kind == XTokenKind::End || (sep.kind == XTokenKind::Punct && sep.punct == ';'))
                break;
            // A malformed setting drops the whole item, since the description is added only after
            // the list has been read to its end or to a semicolon.
            if (sep.kind != XTokenKind::Punct || sep.punct != ',')
                return;
            const XToken k = t.Next();
            const XToken eq = t.Next();
            const XToken v = t.Next();
            if ((k.kind != XTokenKind::Identifier && k.kind != XTokenKind::String) || k.text.empty() ||
                k.text.size() > 255 || eq.kind != XTokenKind::Punct || eq.punct != '=')
                return;
            if (v.kind == XTokenKind::Integer)
                desc.AddInt32(k.text.c_str(), v.integer);
            else if (v.kind == XTokenKind::String)
                desc.AddString(k.text.c_str(), v.text);
            else if (v.kind == XTokenKind::Boolean)
                desc.AddBool(k.text.c_str(), v.boolean);
            else
                return;
        }
        m.AddMessage("imageDesc", desc);
        return;
    }
    case XK_LOCATION:
    case XK_CENTER:
    {
        const XString v = NoBlanks(value);
        const size_t c = v.find(',');
        int32_t x = 0, y = 0;
        if (c != XString::npos && ParseInteger(v.substr(0, c), &x) && ParseInteger(v.substr(c + 1), &y))
            m.AddPoint(name, {x, y});
        return;
    }
    // A value of just "%s" stands for the parameter scratch string, which is then formatted
    // itself: "gain%d" with a base index of 1 gives "gain1" for element 0.
    case XK_PARAM: m.AddString(name, FormatWith(value == "%s" ? paramScratch : value, indexed)); return;
    case XK_BASEPATH: m.AddString(name, FormatWith(value, indexed)); return;
    case XK_ITEM: m.AddString(name, FormatWith(value, a)); return;
    case XK_LABEL:
        // The label is stored unformatted, with the number beside it.
        m.AddString("label", value);
        m.AddInt32("labelArg", Saturate(indexed));
        return;
    default: break;
    }
    if (IsColourKeyword(kw))
    {
        XRGB c;
        // Names in the colour dictionary come first; anything else is read as a literal colour.
        if (XColorDictionary::Get().FindColor(value, &c) != X_OK)
            c = XTokenizer::LiteralColour(value);
        m.AddRGB(name, c);
        return;
    }
    XTokenizer t(value, false, XTokenizer::NoKeywords());
    const XToken first = t.Next();
    // A typed item is added only when the value is a single token. The string below is added in
    // either case, so one name may hold both a typed item and its text.
    if (t.Next().kind == XTokenKind::End)
    {
        if (first.kind == XTokenKind::Rect)
            m.AddRect(name, first.rect);
        else if (first.kind == XTokenKind::Point)
            m.AddPoint(name, first.point);
        else if (first.kind == XTokenKind::Colour)
            m.AddRGB(name, first.colour);
    }
    m.AddString(name, FormatWith(value, indexed));
}

// Creates a parameter from a block and registers it under the path given. A block without a path
// creates nothing.
void XDescriptionLoader::CreateParam(const Block& block)
{
    XString path;
    XMessage m;
    for (const auto& line : block.lines)
    {
        XString key, value;
        SplitKeyValue(line, &key, &value);
        if (FindDescKeyword(key) == XK_CREATEPARAM)
            path = value;
        else
            AddItem(m, key, value, 0);
    }
    if (path.empty())
        return;
    // Whole numbers are numbers too: "max:10" must not give a range of 0.
    auto number = [&m](const char* name) {
        float f = 0.0f;
        int32_t i = 0;
        if (m.FindFloat(name, 0, &f) == X_OK)
            return static_cast<double>(f);
        if (m.FindInt32(name, 0, &i) == X_OK)
            return static_cast<double>(i);
        return 0.0;
    };
    ParamDesc d;
    d.min = number("min");
    d.max = number("max");
    d.def = number("default");
    // Without a positive "maxsteps" the count comes from the maximum: "max:10" gives 11 steps,
    // enough for 0 to 10. Both ways the count is limited to 1 << 24.
    int32_t steps = m.FindInt32("maxsteps");
    if (steps <= 0)
        steps = static_cast<int32_t>(std::clamp(std::trunc(d.max + 1.0), 1.0, double(1 << 24)));
    d.steps = std::min(steps, 1 << 24);
    const XString units = m.FindString("units");
    d.type = units == "integer" ? PT_INTEGER : units == "boolean" ? PT_SWITCH : PT_NUMBER;
    auto* p = new FloatParam(&d);
    // The path is passed as an argument, not as the format, so a percent sign in it is harmless.
    // If registration fails the parameter is deleted here; otherwise the list keeps it.
    if (!p->Register("%s", path.c_str()))
    {
        delete p;
        return;
    }
    std::lock_guard hold(gCreatedLock);
    CreatedParams().push_back(p);
}

// Loads with a fresh loader, so no variables, macros or counts remain from an earlier description.
// X_OK means that the text was read, not that all its lines were understood or that the view limit
// was not reached.
XStatus LoadDescription(XView* view, const XString& file)
{
    XDescriptionLoader loader(view);
    return loader.LoadFile(file);
}
