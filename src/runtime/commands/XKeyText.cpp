/*
 * Turns shortcut texts into key descriptors and back. Parsing lower-cases the text, squeezes its
 * blanks, takes off a final plus that is itself the key, then splits at "+" and classifies each
 * part through ReadPart and ReadWord. One table of key names serves both directions, so a name
 * written by the formatter is also one the parser knows. Descriptors hold whole modifier masks,
 * and event flags must be folded by XNormaliseKeyModifiers before Matches can compare them. No
 * state is kept between calls.
 */
#include "runtime/commands/XKeyText.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

struct NamedKey
{
    const char* name; // as formatted; parsing compares without case
    int32_t code;
};

// Formatting writes these names; parsing accepts them in any case.
constexpr NamedKey kNamedKeys[] = {
    {"spacebar", XKeyCode::Space},      {"return", XKeyCode::Return},  {"escape", XKeyCode::Escape},
    {"backspace", XKeyCode::Backspace}, {"page up", XKeyCode::PageUp}, {"page down", XKeyCode::PageDown},
    {"left", XKeyCode::Left},           {"right", XKeyCode::Right},    {"up", XKeyCode::Up},
    {"down", XKeyCode::Down},           {"home", XKeyCode::Home},      {"end", XKeyCode::End},
    {"delete", XKeyCode::Delete},       {"insert", XKeyCode::Insert},  {"tab", XKeyCode::Tab},
    {"play", XKeyCode::Play},           {"stop", XKeyCode::Stop},      {"fast forward", XKeyCode::FastForward},
    {"rewind", XKeyCode::Rewind},       {"Plus", XKeyCode::Plus},      {"Minus", XKeyCode::Minus},
};

struct ModifierWord
{
    const char* word;
    uint32_t mask;
};

// Several spellings share one mask. ReadWord compares them exactly, so new words must be in lower
// case.
constexpr ModifierWord kModifierWords[] = {
    {"ctrl", X_KEY_CONTROL}, {"control", X_KEY_CONTROL}, {"ctl", X_KEY_CONTROL},
    {"shift", X_KEY_SHIFT},  {"shft", X_KEY_SHIFT},      {"alt", X_KEY_ALT},
    {"option", X_KEY_ALT},   {"num", X_KEY_NUMPAD},      {"numeric", X_KEY_NUMPAD},
};

XString Lower(const XString& text)
{
    XString out = text;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

XString Trim(const XString& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// Inner runs of blanks become one blank, so "page   up" is "page up".
XString SquashBlanks(const XString& text)
{
    XString out;
    for (char c : text)
    {
        const bool blank = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (blank && (out.empty() || out.back() == ' '))
            continue;
        out += blank ? ' ' : c;
    }
    return out;
}

enum class WordKind
{
    Unknown,
    Modifier,
    Key,
};

// Tries modifiers, then key names, F keys, hexadecimal codes and single characters; the word must
// already be lower case. Modifiers are or-ed in, so repeating one is harmless, while key is
// written only when Key is returned.
WordKind ReadWord(const XString& word, uint32_t& modifiers, int32_t& key)
{
    for (const ModifierWord& m : kModifierWords)
        if (word == m.word)
        {
            modifiers |= m.mask;
            return WordKind::Modifier;
        }
    for (const NamedKey& k : kNamedKeys)
        if (word == Lower(k.name))
        {
            key = k.code;
            return WordKind::Key;
        }
    // A lone "f" is too short for this test and ends up as a single character. "f12" gives F1 +
    // 11, while "f0" and "f13" are unknown.
    if (word.size() >= 2 && word.size() <= 3 && word[0] == 'f' && std::isdigit(static_cast<unsigned char>(word[1])) &&
        (word.size() == 2 || std::isdigit(static_cast<unsigned char>(word[2]))))
    {
        const int n = std::atoi(word.c_str() + 1);
        if (n >= 1 && n <= 12)
        {
            key = XKeyCode::F1 + (n - 1);
            return WordKind::Key;
        }
        return WordKind::Unknown;
    }
    if (word.size() > 1 && word[0] == '#')
    {
        char* end = nullptr;
        const unsigned long code = std::strtoul(word.c_str() + 1, &end, 16);
        // strtoul stops at the first character it cannot use, so end must stand at the terminator.
        // Testing the first digit rules out a sign or blank, which strtoul would take. "#1b" gives
        // 27, the code of Escape.
        if (end == nullptr || *end != '\0' || !std::isxdigit(static_cast<unsigned char>(word[1])) ||
            code > 0xffffffffUL)
            return WordKind::Unknown;
        // Going through uint32_t keeps the bit pattern of codes with the top bit set, such as
        // Play, which are negative as int32_t.
        key = int32_t(uint32_t(code));
        return WordKind::Key;
    }
    if (word.size() == 1 && static_cast<unsigned char>(word[0]) > 32)
    {
        key = static_cast<unsigned char>(word[0]);
        return WordKind::Key;
    }
    return WordKind::Unknown;
}

// One "+"-separated part: a whole key name ("page up"), or blank-separated words.
bool ReadPart(const XString& part, uint32_t& modifiers, int32_t& key, int& keys)
{
    int32_t found = 0;
    switch (ReadWord(part, modifiers, found))
    {
    case WordKind::Modifier: return true;
    case WordKind::Key:
        key = found;
        ++keys;
        return true;
    case WordKind::Unknown: break;
    }
    // Without a blank there is nothing left to split, which also ends the recursion after one
    // level.
    if (part.find(' ') == XString::npos)
        return false;
    size_t start = 0;
    while (start <= part.size())
    {
        size_t blank = part.find(' ', start);
        if (blank == XString::npos)
            blank = part.size();
        // Every word must be known by itself here: "shift s" works, but "ctrl page up" fails at
        // "page" and needs a "+" after "ctrl".
        if (!ReadPart(part.substr(start, blank - start), modifiers, key, keys))
            return false;
        start = blank + 1;
    }
    return true;
}

bool IsAsciiLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

bool XKeyDescriptor::Matches(const XKeyDescriptor& other) const
{
    if (modifiers != other.modifiers)
        return false;
    if (keyCode == other.keyCode)
        return true;
    // The letter tests come first because tolower is defined only for unsigned char values and
    // EOF, and key codes go far beyond. Codes 83 and 115 match as "S" and "s".
    return IsAsciiLetter(keyCode) && IsAsciiLetter(other.keyCode) &&
           std::tolower(keyCode) == std::tolower(other.keyCode);
}

// Any one bit sets the whole mask: 0x04 becomes 0x0C, the value XParseKeyText stores for ctrl.
// Matches needs this, as it compares modifiers for equality.
uint32_t XNormaliseKeyModifiers(uint32_t flags)
{
    uint32_t out = 0;
    if (flags & X_KEY_SHIFT)
        out |= X_KEY_SHIFT;
    if (flags & X_KEY_CONTROL)
        out |= X_KEY_CONTROL;
    if (flags & X_KEY_ALT)
        out |= X_KEY_ALT;
    if (flags & X_KEY_NUMPAD)
        out |= X_KEY_NUMPAD;
    return out;
}

bool XParseKeyText(const XString& text, XKeyDescriptor& key)
{
    XString lower = SquashBlanks(Trim(Lower(text)));
    if (lower.empty())
        return false;

    // A "+" that ends the text after a separator (or alone) is the key itself: "ctrl++", "+".
    bool plusKey = false;
    if (lower == "+" || (lower.size() >= 2 && lower.back() == '+' &&
                         (lower[lower.size() - 2] == '+' || lower[lower.size() - 2] == ' ')))
    {
        plusKey = true;
        // For "ctrl++" this leaves "ctrl+", and the separator goes next, leaving "ctrl". Plain
        // "ctrl+" does not get here and fails below on its empty last part.
        lower.pop_back();
        lower = Trim(lower);
        if (!lower.empty() && lower.back() == '+')
            lower.pop_back();
    }

    uint32_t modifiers = 0;
    int32_t code = 0;
    int keys = 0;
    if (!lower.empty())
    {
        size_t start = 0;
        while (start <= lower.size())
        {
            size_t sep = lower.find('+', start);
            if (sep == XString::npos)
                sep = lower.size();
            const XString part = Trim(lower.substr(start, sep - start));
            if (part.empty() || !ReadPart(part, modifiers, code, keys))
                return false;
            start = sep + 1;
        }
    }
    if (plusKey)
    {
        code = '+';
        ++keys;
    }
    // The caller's key is written only past this point, so a failed parse leaves it alone. "ctrl"
    // counts 0 keys and "a+b" counts 2.
    if (keys != 1)
        return false;
    key.keyCode = code;
    key.modifiers = modifiers;
    return true;
}

XString XFormatKeyText(const XKeyDescriptor& key)
{
    XString text;
    if (key.modifiers & X_KEY_CONTROL)
        text += "ctrl + ";
    if (key.modifiers & X_KEY_SHIFT)
        text += "shift + ";
    if (key.modifiers & X_KEY_ALT)
        text += "alt + ";
    if (key.modifiers & X_KEY_NUMPAD)
        text += "num + ";

    const int32_t code = key.keyCode;
    // These codes are written as the character itself. The plus key with ctrl becomes "ctrl + +",
    // which the parser reads back.
    if (code >= 33 && code <= 175)
    {
        text += char(code);
        return text;
    }
    for (const NamedKey& named : kNamedKeys)
        if (named.code == code)
        {
            text += named.name;
            return text;
        }
    if (code >= XKeyCode::F1 && code < XKeyCode::F1 + 12)
    {
        char name[8];
        std::snprintf(name, sizeof name, "F%d", code - XKeyCode::F1 + 1);
        text += name;
        return text;
    }
    // Whatever has no name is written in the form ReadWord accepts: code 200 becomes "#c8".
    char hex[16];
    std::snprintf(hex, sizeof hex, "#%x", static_cast<unsigned>(code));
    text += hex;
    return text;
}

XString XCapitaliseShortcut(const XString& text)
{
    XString out = text;
    bool wordStart = true;
    for (char& c : out)
    {
        if (wordStart)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ' || c == '+';
    }
    return out;
}
