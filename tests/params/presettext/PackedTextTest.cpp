// The preset header's texts and their numbers: packing, reading back, what the unit cannot hold,
// and the follower that keeps both in step in the editor's parameter tree.
#include "params/presettext/PackedText.h"
#include "params/presettext/PresetTextFollower.h"
#include "params/tables/ParamIds.h"

#include "params/tables/TableTreeFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Checks both directions of a conversion between texts and 32-bit numbers that hold four
// characters each, first character in the lowest byte. The PackedText cases call the free
// functions directly, and their expected numbers come from the little-endian helper here, whose
// array parameter accepts four-character literals and whose byte casts stop sign extension. The
// follower cases then repeat the conversion through live preset parameters: setting a text must
// update its numbers, and setting a number must update its text without the number being written
// again.
uint32_t Word(const char (&four)[5])
{
    return uint32_t(uint8_t(four[0])) | uint32_t(uint8_t(four[1])) << 8 | uint32_t(uint8_t(four[2])) << 16 |
           uint32_t(uint8_t(four[3])) << 24;
}

// One conversion: UTF-8 input, the most characters the field may hold, and the text expected back.
struct UnitTextCase
{
    const char* typed;
    int32_t length;
    const char* held;
};

TEST(PackedText, UnitTextCutsTrimsAndReplacesWhatTheUnitCannotShow)
{
    const UnitTextCase cases[] = {
        {"Main Hall Left Stack 2025", 19, "Main Hall Left Stac"},
        {"abc", 19, "abc"},
        {"abc   ", 19, "abc"},
        {"  abc", 19, "  abc"},
        {"Benjamin", 4, "Benj"},
        {"", 4, ""},
        {"Caf\xC3\xA9 Oper", 19, "Caf? Oper"}, // é: Latin-1, but not in the unit's font
        {"\xE2\x82\xAC"
         "100",
         8, "?100"},                             // €: one character, one '?'
        {"\xF0\x9F\x8E\xB8 Rock", 19, "? Rock"}, // a four-byte character
        {"Tab\there\r\n", 19, "Tab here"},       // control characters become blanks
        {"x\xC2\x85y", 19, "x y"},               // U+0085, a C1 control character
        {"bad\xC3"
         "x",
         19, "bad?x"}, // truncated sequence
        {"\xFF\xFE"
         "ab",
         19, "??ab"}, // bytes that start no sequence
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4, "????"},
        {"\x7F"
         "DEL",
         19, " DEL"},
    };
    for (const UnitTextCase& c : cases)
        EXPECT_EQ(qx::UnitText(c.typed, c.length), c.held) << "typed \"" << c.typed << "\", length " << c.length;
}

TEST(PackedText, ProgramNameIsNineteenCharactersInFiveNumbers)
{
    // Five numbers have room for 20 bytes but the name has 19 characters, so the top byte of the
    // last number is unused.
    const auto words = qx::PackText("Main Hall Left Stack 2025", 19, 5);
    // The helper needs four characters, so the last entry carries a filler blank that the mask
    // turns into the zero byte.
    const std::vector<uint32_t> expected = {Word("Main"), Word(" Hal"), Word("l Le"), Word("ft S"),
                                            Word("tac ") & 0x00FFFFFFu};
    EXPECT_EQ(words, expected) << "the fifth number holds three characters and a zero byte";
    EXPECT_EQ(qx::UnpackText(words, 19), "Main Hall Left Stac");

    // Short texts are padded with blanks (0x20) up to the field length, not with zeros; only the
    // byte past character 19 is zero, hence 0x00202020 at the end.
    const auto shortName = qx::PackText("abc", 19, 5);
    EXPECT_EQ(shortName[0], Word("abc "));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(shortName[i], 0x20202020u) << i;
    EXPECT_EQ(shortName[4], 0x00202020u);
    EXPECT_EQ(qx::UnpackText(shortName, 19), "abc") << "read back without the padding";
}

TEST(PackedText, EveryPackedNumberStaysInsideThePositiveRange)
{
    // The numbers are positive 31-bit values on the wire and in the parameters: a byte of 0x80 or
    // more in the top position would not survive, which is why nothing outside ASCII is packed.
    const char* texts[] = {"\xC3\xBF\xC3\xBF\xC3\xBF\xC3\xBF", "\xFF\xFF\xFF\xFF", "~~~~", "\x7F\x7F\x7F\x7F"};
    // The highest character that can be packed is '~', so the largest possible number is
    // 0x7E7E7E7E. The other inputs turn into '?' (0x3F) or blanks before packing.
    for (const char* t : texts)
        for (uint32_t w : qx::PackText(t, 8, 2))
            EXPECT_LE(w, 0x7FFFFFFFu) << t;
}

// Reading is stricter than typing about what becomes a blank: only a zero byte does, while control
// characters and DEL show as '?'. Each byte is judged alone, with no UTF-8 decoding.
TEST(PackedText, NumbersWithZeroOrUnprintableBytesGiveCleanTexts)
{
    struct Case
    {
        std::vector<uint32_t> words;
        int32_t length;
        const char* text;
    } const cases[] = {
        {{0}, 4, ""},
        {{0x20202020}, 4, ""},
        {{Word("Ab  ")}, 4, "Ab"},
        {{0x00420041}, 4, "A B"},  // zero bytes between characters read as blanks
        {{0x07410A0D}, 4, "??A?"}, // control characters
        {{0x7FE94142}, 4, "BA??"}, // DEL and a Latin-1 byte
        {{Word("2025"), Word("1231")}, 8, "20251231"},
        {{Word("2025"), 0}, 8, "2025"},
        {{0xFFFFFFFF, 0x80808080}, 8, "????????"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::UnpackText(c.words, c.length), c.text) << c.text;
}

TEST(PackedText, FieldsFindTheirTextsAndNumbers)
{
    // A field can be found from its text id or from whichever of its numbers changed, not just the
    // first one. Ids outside a packed field give null, including CurrentSessionName, which is a
    // text but has no numbers.
    EXPECT_EQ(qx::FindPackedTextByText(qx::PresetId::authorStr)->firstWordId, qx::PresetId::author);
    EXPECT_EQ(qx::FindPackedTextByWord(qx::PresetId::PresetName5)->textId, qx::PresetId::programName);
    EXPECT_EQ(qx::FindPackedTextByWord(qx::PresetId::programDate2)->textId, qx::PresetId::programDateStr);
    EXPECT_EQ(qx::FindPackedTextByWord(qx::PresetId::CurrentConfig), nullptr);
    EXPECT_EQ(qx::FindPackedTextByText(qx::PresetId::CurrentSessionName), nullptr);
}

// Adds a follower on the preset group to the table tree, so that edits to preset parameters pass
// through it.
class PresetTextFollowerTest : public qxtest::TableTree
{
protected:
    void SetUp() override
    {
        // The tree must exist first, since the follower is built on its preset group.
        TableTree::SetUp();
        follower = std::make_unique<qx::PresetTextFollower>(tree->Globals().Preset());
    }
    void TearDown() override
    {
        // Released before the base class takes down the tree whose preset group it was given.
        follower.reset();
        TableTree::TearDown();
    }
    static XParam* Preset(int32_t id) { return GetPresetParam(id); }
    // A double holds every 32-bit integer exactly, so the cast back loses nothing.
    static uint32_t Value(int32_t id) { return uint32_t(Preset(id)->GetValue()); }

    std::unique_ptr<qx::PresetTextFollower> follower;
};

TEST_F(PresetTextFollowerTest, ATypedTextGoesIntoItsNumbersAsTheUnitHoldsIt)
{
    // The follower also rewrites the text parameter itself, so the editor shows the 19 characters
    // that fit and not what was typed.
    Preset(qx::PresetId::programName)->SetValueFromText("Main Hall Left Stack 2025", true);
    EXPECT_STREQ(Preset(qx::PresetId::programName)->GetValueText(), "Main Hall Left Stac");
    EXPECT_EQ(Value(qx::PresetId::PresetName1), Word("Main"));
    EXPECT_EQ(Value(qx::PresetId::PresetName5), Word("tac ") & 0x00FFFFFFu);
    EXPECT_NE(Preset(qx::PresetId::PresetName2)->GetLastChangeTime(), 0u) << "a change time, so the link sends it";

    Preset(qx::PresetId::authorStr)->SetValueFromText("Benjamin", true);
    EXPECT_STREQ(Preset(qx::PresetId::authorStr)->GetValueText(), "Benj");
    EXPECT_EQ(Value(qx::PresetId::author), Word("Benj"));

    // The accented letter becomes '?', and the tab becomes a blank that is trimmed from the text
    // but returns as padding in the number.
    Preset(qx::PresetId::revisionStr)->SetValueFromText("r\xC3\xA9v\t", true);
    EXPECT_STREQ(Preset(qx::PresetId::revisionStr)->GetValueText(), "r?v") << "stored as it reads back";
    EXPECT_EQ(Value(qx::PresetId::revision), Word("r?v "));

    // Ten characters are cut to eight and split four and four over the two date numbers.
    Preset(qx::PresetId::programDateStr)->SetValueFromText("2025-12-31", true);
    EXPECT_STREQ(Preset(qx::PresetId::programDateStr)->GetValueText(), "2025-12-");
    EXPECT_EQ(Value(qx::PresetId::programDate1), Word("2025"));
    EXPECT_EQ(Value(qx::PresetId::programDate2), Word("-12-"));
}

TEST_F(PresetTextFollowerTest, NumbersFromTheUnitBecomeTheirTextsWithoutBeingSentBack)
{
    // As the device link applies a value: change time off, stored, then announced.
    auto fromUnit = [](int32_t id, uint32_t value) {
        XParam* p = Preset(id);
        p->TrackChanges(false);
        if (p->SetValue(double(value), false))
            p->NotifyWatchers(PN_VALUE_CHANGED, nullptr);
        p->TrackChanges(true);
    };
    // The remaining name numbers still hold their default of four blanks each, so the two parts
    // read as "Stage" once trimmed.
    fromUnit(qx::PresetId::PresetName1, Word("Stag"));
    fromUnit(qx::PresetId::PresetName2, Word("e   "));
    EXPECT_STREQ(Preset(qx::PresetId::programName)->GetValueText(), "Stage");
    EXPECT_EQ(Value(qx::PresetId::PresetName2), Word("e   "));

    // Packing "A B" again would give 0x20422041. Finding 0x00420041 afterwards proves that the
    // text update did not run back into the number.
    fromUnit(qx::PresetId::author, 0x00420041);
    EXPECT_STREQ(Preset(qx::PresetId::authorStr)->GetValueText(), "A B");
    EXPECT_EQ(Value(qx::PresetId::author), 0x00420041u) << "the unit's number is left as it came";
    EXPECT_EQ(Preset(qx::PresetId::author)->GetLastChangeTime(), 0u);

    // The first date number is still zero here, and its four zero bytes read as leading blanks,
    // which are kept. The halves may therefore arrive in either order, with a partial text in
    // between.
    fromUnit(qx::PresetId::programDate2, Word("1231"));
    EXPECT_STREQ(Preset(qx::PresetId::programDateStr)->GetValueText(), "    1231");
    fromUnit(qx::PresetId::programDate1, Word("2025"));
    EXPECT_STREQ(Preset(qx::PresetId::programDateStr)->GetValueText(), "20251231");
}
} // namespace
