/*
 * Resolves a font key in two steps: descs maps the upper-cased key to a description, and cache
 * maps the description's text to one shared XFont. LoadFonts fills descs through LoadFromText,
 * while ParseDescription builds a description without touching either map. The cache owns the
 * fonts, so pointers from FindFont and GetFont hold until Clear.
 */
#include "gui/XFontDictionary.h"

#include "gui/XImageManager.h"
#include "gui/XView.h"
#include "gui/XTokenizer.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

XFontDictionary& XFontDictionary::Get()
{
    static XFontDictionary dictionary;
    return dictionary;
}

XString XFontDictionary::Key(const XString& key)
{
    XString k = key;
    for (auto& c : k)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

// Redefining a key replaces its description only. Fonts made earlier stay in the cache, because
// that is keyed by description and not by font key.
void XFontDictionary::DefineFont(const XString& key, const XFontDesc& desc) { descs[Key(key)] = desc; }

// A null out makes this a plain existence test; on failure out is left untouched.
bool XFontDictionary::FindDesc(const XString& key, XFontDesc* out) const
{
    auto it = descs.find(Key(key));
    if (it == descs.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

XFont* XFontDictionary::FindFont(const XString& key, bool createIfMissing)
{
    XFontDesc desc;
    if (!FindDesc(key, &desc))
    {
        if (!createIfMissing)
            return nullptr;
        // The fallback is stored under the key, so later lookups of that key succeed even without
        // createIfMissing.
        desc = XFontDesc{"arial", 10};
        DefineFont(key, desc);
    }
    return GetFont(desc);
}

XFont* XFontDictionary::GetFont(const XFontDesc& desc)
{
    // Bold arial 12 gives "arial,12,1,0,0". The face goes in as written, so "Arial" and "arial"
    // get separate entries.
    XString cacheKey = desc.face + "," + std::to_string(desc.size) + "," + (desc.bold ? "1" : "0") + "," +
                       (desc.italic ? "1" : "0") + "," + (desc.underline ? "1" : "0");
    // On a miss operator[] inserts an empty slot, which is filled below. Growing the map does not
    // move the fonts, so earlier pointers stay good.
    auto& slot = cache[cacheKey];
    if (!slot)
        slot = std::make_unique<XFont>(desc.face, desc.size, desc.bold, desc.italic, desc.underline);
    return slot.get();
}

// " Arial , 14,1" gives face "Arial", size 14 and bold; the absent fields keep their defaults and
// fields past the fifth are ignored.
XFontDesc XFontDictionary::ParseDescription(const XString& text)
{
    XFontDesc d;
    d.size = 10;
    XList<XString> parts;
    size_t p = 0;
    for (;;)
    {
        size_t comma = text.find(',', p);
        XString part = text.substr(p, comma == XString::npos ? XString::npos : comma - p);
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.front())))
            part.erase(part.begin());
        while (!part.empty() && std::isspace(static_cast<unsigned char>(part.back())))
            part.pop_back();
        parts.push_back(part);
        if (comma == XString::npos)
            break;
        p = comma + 1;
    }
    if (!parts.empty() && !parts[0].empty())
        d.face = parts[0];
    auto number = [&](size_t i, int fallback) {
        if (i >= parts.size() || parts[i].empty())
            return fallback;
        // Only an absent or empty field takes the fallback. "14pt" reads as 14, and text without
        // leading digits reads as 0.
        return static_cast<int>(std::strtol(parts[i].c_str(), nullptr, 10));
    };
    d.size = number(1, 10);
    d.bold = number(2, 0) != 0;
    d.italic = number(3, 0) != 0;
    d.underline = number(4, 0) != 0;
    return d;
}

XStatus XFontDictionary::LoadFromText(std::string_view text)
{
    XTokenizer tok(text, false, XTokenizer::NoKeywords());
    auto isPunct = [](const XToken& t, char c) { return t.kind == XTokenKind::Punct && t.punct == c; };
    for (;;)
    {
        XToken word = tok.Next();
        // The end of the text leaves here too, so X_OK covers both a complete read and a quiet
        // stop.
        if (word.kind != XTokenKind::Identifier || strcasecmp(word.text.c_str(), "font") != 0)
            return X_OK;
        if (!isPunct(tok.Next(), ':'))
            return X_OK;
        XToken key = tok.Next();
        if (key.kind != XTokenKind::Identifier && key.kind != XTokenKind::String)
            return X_OK;
        if (!isPunct(tok.Next(), '{'))
            return X_OK;

        XFontDesc desc; // arial 12, no flags
        for (;;)
        {
            XToken name = tok.Next();
            if (isPunct(name, '}'))
                break;
            if (name.kind != XTokenKind::Identifier && name.kind != XTokenKind::String)
                return X_OK;
            // The one fault that is reported; LoadFonts answers it by defining its built-in fonts.
            if (!isPunct(tok.Next(), '='))
                return X_FONT_FILE_SYNTAX;
            XToken value = tok.Next();
            XString n = name.text;
            for (auto& c : n)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Two letters decide the attribute, so "size", "points" and "pt" all set the size.
            const XString two = n.substr(0, 2);
            // Takes a boolean or an integer; any other token kind returns false and leaves the
            // flag as it was.
            auto flag = [&](bool* out) {
                if (value.kind == XTokenKind::Boolean)
                    *out = value.boolean;
                else if (value.kind == XTokenKind::Integer)
                    *out = value.integer != 0;
                else
                    return false;
                return true;
            };
            // Copying replaces the whole description, so attributes written before it in the block
            // are lost and those after it refine the copy. The source must already be defined.
            if (n == "copy" || n.rfind("dup", 0) == 0)
            {
                XFontDesc from;
                if ((value.kind != XTokenKind::Identifier && value.kind != XTokenKind::String) ||
                    !FindDesc(value.text, &from))
                    return X_OK;
                desc = from;
            }
            else if (two == "fa")
            {
                if (value.kind != XTokenKind::Identifier && value.kind != XTokenKind::String)
                    return X_OK;
                desc.face = value.text;
            }
            else if (two == "si" || two == "po" || two == "pt")
            {
                if (value.kind != XTokenKind::Integer)
                    return X_OK;
                desc.size = value.integer;
            }
            else if (two == "bo")
            {
                if (!flag(&desc.bold))
                    return X_OK;
            }
            else if (two == "it")
            {
                if (!flag(&desc.italic))
                    return X_OK;
            }
            else if (two == "un")
            {
                if (!flag(&desc.underline))
                    return X_OK;
            }
            else if (value.kind == XTokenKind::End)
                return X_OK;
            // Unknown attributes are skipped with their value.
        }
        // Reached only after the closing brace, so a block that breaks off defines nothing. A
        // repeated key takes the later block.
        DefineFont(key.text, desc);
    }
}

void XFontDictionary::LoadFonts()
{
    if (loaded)
        return;
    // Set before reading, so a failed load is not tried again until Clear.
    loaded = true;
    XString text;
    // Starting from failure sends a missing file down the same path as a syntax error.
    XStatus status = X_FAILURE;
    if (XImageManager::Get().ReadTextFile("GlobalFonts.dat", &text))
        status = LoadFromText(text);
    if (status != X_OK)
    {
        // These replace entries of the same name read before the syntax error; other keys read by
        // then remain.
        DefineFont("small", XFontDesc{"arial", 12});
        DefineFont("medium", XFontDesc{"arial", 13});
        DefineFont("large", XFontDesc{"arial", 18});
    }
}

void XFontDictionary::Clear()
{
    XView::ForgetPreviousFont(); // it points at one of the fonts going away
    descs.clear();
    cache.clear();
    loaded = false;
}
