#include "runtime/PrintableText.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableText, UnitTextsBecomeUtf8WithControlCharactersEscaped)
{
    struct Case
    {
        XString latin1;
        XString shown;
    };
    const Case cases[] = {
        {"Monitors", "Monitors"},
        {"Caf\xE9 \xC5sa", "Caf\xC3\xA9 \xC3\x85sa"}, // Latin-1 letters
        {"\x1b[2J\x1b[HX", "\\x1b[2J\\x1b[HX"},       // clears a screen when printed raw
        {XString("ab\0cd", 5), "ab\\x00cd"},          // a NUL no longer ends the row
        {"a\x9b"
         "31mb",
         "a\\x9b31mb"}, // C1 introducer of a terminal sequence
        {"tab\there\r\n\x7f", "tab\\x09here\\x0d\\x0a\\x7f"},
        {"\xC3\xA9", "\xC3\x83\xC2\xA9"}, // bytes, not UTF-8: each is a letter
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::PrintableLatin1(c.latin1), c.shown) << c.shown;
    EXPECT_EQ(qx::Latin1ToUtf8("\x1b\xE9"), "\x1b\xC3\xA9");
}

TEST(PrintableText, OtherTextsKeepTheirUtf8AndTakeStrayBytesAsLatin1)
{
    struct Case
    {
        XString text;
        XString shown;
    };
    const Case cases[] = {
        {"unit-\xC3\xA9\xE2\x96\x88", "unit-\xC3\xA9\xE2\x96\x88"}, // UTF-8 stays
        {"f\xE9te", "f\xC3\xA9te"},                                 // a Latin-1 byte among ASCII
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\\x80"},                  // an encoded surrogate is no UTF-8
        {"\xC2\x9B"
         "2J",
         "\\x9b2J"}, // C1 written in UTF-8
        {"\xF0\x9F\x8E\xB5 x\x1b", "\xF0\x9F\x8E\xB5 x\\x1b"},
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"}, // overlong form
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::PrintableText(c.text), c.shown) << c.shown;
    EXPECT_EQ(qx::EscapeControls(std::u32string{U'a', char32_t(0xD800), char32_t(0x110000)}),
              "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Texts of description files go to the GUI library, which misreads malformed UTF-8 (a style word
// with Latin-1 bytes once made it copy a negative length).
TEST(PrintableText, FileTextsBecomeWellFormedUtf8KeepingControls)
{
    struct Case
    {
        XString text;
        XString made;
    };
    const Case cases[] = {
        {"style:bold,\xC3\xA9\n", "style:bold,\xC3\xA9\n"},                 // well-formed: as it is
        {"style:non\xAC\x8D\x9E\n", "style:non\xC2\xAC\xC2\x8D\xC2\x9E\n"}, // stray bytes as Latin-1
        {"ok\xE2\x96", "ok\xC3\xA2\xC2\x96"},                               // a sequence cut at the end
        {"\xE9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},                             // both kinds in one text
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},                       // an encoded surrogate
        {XString("a\0b\x1b", 4), XString("a\0b\x1b", 4)},                   // controls stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::WellFormedUtf8(c.text), c.made) << c.text;
}

} // namespace
