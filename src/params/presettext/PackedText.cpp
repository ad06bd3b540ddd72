/*
 * Converts header texts to the 32-bit numbers that carry them and back. PackText runs UnitText
 * first, so for the fields in the table UnpackText gives back exactly the text UnitText produced.
 * The two finders search the same table, one by text id and one by number id, so a change to
 * either side can be traced to its field.
 */
#include "params/presettext/PackedText.h"

#include "params/tables/ParamIds.h"

namespace qx {

const PackedTextField kPackedTextFields[4] = {
    {PresetId::programName, PresetId::PresetName1, 5, 19},
    {PresetId::authorStr, PresetId::author, 1, 4},
    {PresetId::revisionStr, PresetId::revision, 1, 4},
    {PresetId::programDateStr, PresetId::programDate1, 2, 8},
};

const PackedTextField* FindPackedTextByText(int32_t textId)
{
    for (const PackedTextField& f : kPackedTextFields)
        if (f.textId == textId)
            return &f;
    return nullptr;
}

const PackedTextField* FindPackedTextByWord(int32_t wordId)
{
    // The range is half open: a field of five numbers starting at id F matches F to F + 4.
    for (const PackedTextField& f : kPackedTextFields)
        if (wordId >= f.firstWordId && wordId < f.firstWordId + f.wordCount)
            return &f;
    return nullptr;
}

namespace {
constexpr char kUnknown = '?';

bool IsPrintable(uint32_t c) { return c >= 0x20 && c < 0x7F; }

/** Bytes of the UTF-8 sequence starting with lead, 0 for a byte that cannot start one. */
int SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; leads above 0xF4
    // would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

void TrimTrailingWhiteSpace(XString& s)
{
    while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r')))
        s.pop_back();
}
} // namespace

XString UnitText(const XString& text, int32_t length)
{
    XString out;
    const size_t limit = length > 0 ? size_t(length) : 0;
    // The limit counts characters produced, not bytes read, so a two-byte accented letter takes
    // one place.
    for (size_t i = 0; i < text.size() && out.size() < limit;)
    {
        const auto lead = uint8_t(text[i]);
        int n = SequenceLength(lead);
        for (int k = 1; k < n; ++k)
            if (i + size_t(k) >= text.size() || (uint8_t(text[i + size_t(k)]) & 0xC0) != 0x80)
                n = 0; // truncated or malformed: the lead byte alone stands for one character
        if (n == 1)
            out += IsPrintable(lead) ? char(lead) : ' ';
        else if (n == 2 && lead == 0xC2 && uint8_t(text[i + 1]) < 0xA0)
            out += ' '; // U+0080 ... U+009F: control characters
        else
            out += kUnknown;
        i += size_t(n > 0 ? n : 1);
    }
    TrimTrailingWhiteSpace(out);
    return out;
}

std::vector<uint32_t> PackText(const XString& text, int32_t length, int32_t wordCount)
{
    XString chars = UnitText(text, length);
    chars.resize(size_t(length > 0 ? length : 0), ' ');
    std::vector<uint32_t> words(size_t(wordCount > 0 ? wordCount : 0), 0);
    // "ABCD" becomes 0x44434241. Every character is below 0x7F, so the top bit of a number stays
    // clear.
    for (size_t i = 0; i < chars.size() && i / 4 < words.size(); ++i)
        words[i / 4] |= uint32_t(uint8_t(chars[i])) << (8 * (i % 4));
    return words;
}

XString UnpackText(const std::vector<uint32_t>& words, int32_t length)
{
    XString out;
    const size_t limit = length > 0 ? size_t(length) : 0;
    for (size_t i = 0; i < words.size() * 4 && out.size() < limit; ++i)
    {
        const uint32_t c = (words[i / 4] >> (8 * (i % 4))) & 0xFF;
        out += c == 0 ? ' ' : IsPrintable(c) ? char(c) : kUnknown;
    }
    TrimTrailingWhiteSpace(out);
    return out;
}

} // namespace qx
