/*
 * Fills and queries one shared map of colours. Names are turned to upper case both when stored and
 * when looked up, and a later entry replaces an earlier one of the same name. The global colours
 * arrive as text from the image manager and are parsed token by token into that map.
 */
#include "gui/XColorDictionary.h"

#include "gui/XImageManager.h"
#include "gui/XTokenizer.h"

#include <cctype>

XColorDictionary& XColorDictionary::Get()
{
    static XColorDictionary dictionary;
    return dictionary;
}

XString XColorDictionary::Key(const XString& name)
{
    XString key = name;
    // std::toupper is undefined for negative values other than EOF, hence the cast through
    // unsigned char.
    for (auto& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

XRGB XColorDictionary::Color(const XString& name) const
{
    XRGB c;
    if (FindColor(name, &c) != X_OK)
        return {255, 0, 0, 255};
    return c;
}

XStatus XColorDictionary::FindColor(const XString& name, XRGB* out) const
{
    auto it = colours.find(Key(name));
    if (it == colours.end())
        return X_FAILURE;
    if (out)
        *out = it->second;
    return X_OK;
}

bool XColorDictionary::Has(const XString& name) const { return colours.count(Key(name)) != 0; }

void XColorDictionary::SetColor(const XString& name, const XRGB& colour) { colours[Key(name)] = colour; }

int XColorDictionary::LoadFromText(std::string_view text)
{
    XTokenizer tok(text, false, XTokenizer::NoKeywords());
    int count = 0;
    for (;;)
    {
        XToken name = tok.Next();
        if (name.kind != XTokenKind::Identifier)
            break;
        XToken separator = tok.Next();
        if (separator.kind == XTokenKind::End)
            break;
        XToken value = tok.Next();
        // Only a three-number colour is an entry; four numbers read as a rectangle and
        // end the file, keeping what came before.
        if (value.kind != XTokenKind::Colour)
            break;
        XRGB c = value.colour;
        // The text gives no alpha, so each entry is made opaque.
        c.alpha = 255;
        SetColor(name.text, c);
        // A repeated name counts again, so the result can exceed the number of colours added.
        ++count;
    }
    return count;
}

XStatus LoadGlobalColors()
{
    XString text;
    if (!XImageManager::Get().ReadTextFile("GlobalColors.dat", &text))
        return X_FAILURE;
    XColorDictionary::Get().LoadFromText(text);
    return X_OK;
}
