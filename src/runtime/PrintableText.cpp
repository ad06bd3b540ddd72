/*
 * Converts between raw bytes, code points and UTF-8. SequenceAt decides whether the bytes at a
 * position form a valid sequence; the lenient decoder and WellFormedUtf8 step through a text with
 * it and fall back to single Latin-1 bytes. AppendUtf8 does the encoding for every function here
 * that produces UTF-8.
 */
#include "runtime/PrintableText.h"

#include <cstdio>

namespace qx {
namespace {

// Does not check its input, so callers must keep surrogates and values above 0x10FFFF away.
// Example: 0xE9 gives 0xC3 0xA9.
void AppendUtf8(XString& out, char32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
size_t SequenceAt(const unsigned char* p, size_t left, char32_t& c)
{
    const unsigned char b = p[0];
    size_t n;
    char32_t min;
    if (b < 0x80)
        return c = b, 1;
    // 0xC0 and 0xC1 are left out as lead bytes because they could only begin overlong forms.
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, c = b & 0x1F, min = 0x80;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, c = b & 0x0F, min = 0x800;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, c = b & 0x07, min = 0x10000;
    else
        return 0;
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    // min catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form must
    // reach.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::u32string DecodeLatin1(const XString& text)
{
    std::u32string out;
    out.reserve(text.size());
    for (unsigned char b : text)
        out += char32_t(b);
    return out;
}

std::u32string DecodeLenient(const XString& text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0)
    {
        char32_t c = 0;
        size_t n = SequenceAt(p, left, c);
        if (n == 0)
        {
            // SequenceAt may leave a partial value in c, so it is set again. For C3 28, C3 becomes
            // one character and 28 is then decoded by itself.
            c = *p;
            n = 1;
        }
        out += c;
        p += n;
        left -= n;
    }
    return out;
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

XString EscapeControls(const std::u32string& text)
{
    XString out;
    out.reserve(text.size());
    for (char32_t c : text)
    {
        if (IsControlCharacter(c))
        {
            // The highest control is 0x9F, so four characters and the terminator always fit.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", unsigned(c));
            out += buffer;
        }
        else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            AppendUtf8(out, 0xFFFD);
        else
            AppendUtf8(out, c);
    }
    return out;
}

XString WellFormedUtf8(const XString& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t at = 0;
    char32_t c = 0;
    while (at < text.size())
    {
        const size_t n = SequenceAt(p + at, text.size() - at, c);
        if (n == 0)
            break;
        at += n;
    }
    if (at == text.size())
        return text;
    // The valid prefix is copied unchanged. Decoding can restart at this point because it is a
    // sequence boundary.
    XString out(text, 0, at);
    out.reserve(text.size() + (text.size() - at) / 2);
    for (char32_t d : DecodeLenient(text.substr(at)))
        AppendUtf8(out, d);
    return out;
}

// Bytes from 0x80 up become two bytes each, so the result can outgrow the reserved size.
XString Latin1ToUtf8(const XString& text)
{
    XString out;
    out.reserve(text.size());
    for (unsigned char b : text)
        AppendUtf8(out, b);
    return out;
}

} // namespace qx
