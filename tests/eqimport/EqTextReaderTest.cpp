// Reading the two equaliser text formats as real files write them, and refusing what is not one.

#include "eqimport/EqTextReader.h"

#include "runtime/PrintableText.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

using namespace qx::eq;

namespace {

// One input line with the values the reader must produce from it, after units and decimal commas
// have been resolved.
struct LineCase
{
    const char* line;
    FilterKind kind;
    bool on;
    // In hertz, decibels and plain Q: "1,5 kHz" is 1500, and a type without a gain has 0. A
    // bandwidth of N octaves means Q = sqrt(2^N) / (2^N - 1), so one octave gives sqrt(2) / 1 =
    // 1.4142.
    double fc, gain, q;
    // The filter's order: 1 for the "LS 6dB" and "HP1" variants, 2 for all the other rows.
    int order;
};

// One line per type and per variant; q is the Q the line means (given, from a bandwidth in
// octaves, from a shelf slope, or the type's default of 1/sqrt(2)).
const LineCase kLines[] = {
    {"Filter  1: ON  PK       Fc    63.0 Hz  Gain  -5.0 dB  Q  4.00", FilterKind::Peaking, true, 63, -5, 4, 2},
    {"Filter 1: ON PK Fc 50 Hz Gain -7.0 dB Q 4.000", FilterKind::Peaking, true, 50, -7, 4, 2},
    {"Filter: ON PK Fc 1000 Hz Gain 3 dB BW Oct 1.0", FilterKind::Peaking, true, 1000, 3, 1.4142135623730951, 2},
    {"Filter: ON PK Fc 1,5 kHz Gain -2,5 dB Q 0,71", FilterKind::Peaking, true, 1500, -2.5, 0.71, 2},
    {"Filter 3: OFF PK Fc 200 Hz Gain +2 dB Q 1", FilterKind::Peaking, false, 200, 2, 1, 2},
    {"Filter: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71", FilterKind::LowShelf, true, 105, 5.5, 0.71, 2},
    {"Filter: ON HSC Fc 8000 Hz Gain -3 dB Q 0.9", FilterKind::HighShelf, true, 8000, -3, 0.9, 2},
    {"Filter  2: ON  LS       Fc   100   Hz  Gain   3.0 dB", FilterKind::LowShelf, true, 100, 3, 0.7071067811865476, 2},
    {"Filter  4: ON  LS 6dB   Fc    80   Hz  Gain   4.0 dB", FilterKind::LowShelf, true, 80, 4, 0.7071067811865476, 1},
    {"Filter  5: ON  HS 12dB  Fc  6000   Hz  Gain  -2.0 dB", FilterKind::HighShelf, true, 6000, -2, 0.7071067811865476,
     2},
    {"Filter: ON LSC 12 dB Fc 100 Hz Gain 6 dB", FilterKind::LowShelf, true, 100, 6, 0.7071067811865476, 2},
    {"Filter: ON LP Fc 5000 Hz", FilterKind::LowPass, true, 5000, 0, 0.7071067811865476, 2},
    {"Filter: ON HPQ Fc 80 Hz Q 0.5", FilterKind::HighPass, true, 80, 0, 0.5, 2},
    {"Filter 6: ON HP1 Fc 40 Hz", FilterKind::HighPass, true, 40, 0, 0.7071067811865476, 1},
    {"Filter: ON BP Fc 1000 Hz Q 2", FilterKind::BandPass, true, 1000, 0, 2, 2},
    {"Filter: ON NO Fc 60 Hz Q 30", FilterKind::Notch, true, 60, 0, 30, 2},
    {"Filter: ON AP Fc 700 Hz Q 0.7", FilterKind::AllPass, true, 700, 0, 0.7, 2},
};

// Runs the same checks once per row of kLines, so a new spelling needs only a new row.
class FilterLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(FilterLines, ReadTheirTypeAndValues)
{
    const LineCase& c = GetParam();
    // The Windows line ending must not stick to the last word, which in many rows is the Q number
    // itself.
    const EqReadResult r = readEqText(std::string(c.line) + "\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(r.file.filters.size(), 1u) << c.line;
    const ImportedFilter& f = r.file.filters[0];
    EXPECT_EQ(f.kind, c.kind) << c.line;
    EXPECT_EQ(f.on, c.on);
    EXPECT_DOUBLE_EQ(f.fcHz, c.fc);
    EXPECT_DOUBLE_EQ(f.gainDb, c.gain);
    // A tolerance is used here because Q may be calculated from a bandwidth, while frequency and
    // gain are compared as parsed.
    EXPECT_NEAR(f.q, c.q, 1e-9) << c.line;
    EXPECT_EQ(f.order, c.order);
    EXPECT_TRUE(f.refusal.empty()) << f.refusal;
    EXPECT_EQ(f.line, 1);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, FilterLines, ::testing::ValuesIn(kLines));

TEST(EqTextReader, RoomEqWizardExportWithHeaderNoneLinesAndPreamp)
{
    const char* text = "Filter Settings file\r\n"
                       "\r\n"
                       "Room EQ V5.20.13\r\n"
                       "Dated: 14-Dec-2026 10:00:00\r\n"
                       "\r\n"
                       "Notes:Main left, 1 m\r\n"
                       "\r\n"
                       "Equaliser: Generic\r\n"
                       "Preamp: -4.5 dB\r\n"
                       "Filter  1: ON  PK       Fc    63.0 Hz  Gain  -5.0 dB  Q  4.00\r\n"
                       "Filter  2: ON  PK       Fc   125   Hz  Gain   2.5 dB  Q  1.20\r\n"
                       "Filter  3: OFF None\r\n"
                       "Filter  4: ON  Modal    Fc    45.0 Hz  Gain  -6.0 dB  Q  9.00  T60 target  250 ms\r\n";
    const EqReadResult r = readEqText(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.format, FileFormat::RoomEqWizard);
    EXPECT_TRUE(r.file.hasPreamp);
    EXPECT_DOUBLE_EQ(r.file.preampDb, -4.5);
    ASSERT_EQ(r.file.filters.size(), 3u); // "None" is no filter
    EXPECT_EQ(r.file.filters[0].line, 10);
    // "None" takes no place in the list, so Modal, the fourth filter in the text, has index 2. An
    // unknown type is kept with its name rather than dropped, so that a later step can say what
    // was left out.
    EXPECT_EQ(r.file.filters[2].kind, FilterKind::Unsupported);
    EXPECT_EQ(r.file.filters[2].typeText, "Modal");
}

TEST(EqTextReader, ApoConfigurationWithCommentsAndOtherCommands)
{
    // A "#" starts a comment at the beginning of a line and also after a complete filter, where
    // the Q before it must still read as 4.
    const char* text = "# living room\n"
                       "Preamp: -6 dB\n"
                       "Channel: L\n"
                       "Filter: ON PK Fc 50 Hz Gain -7.0 dB Q 4.000   # the boom\n"
                       "Filter: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n";
    const EqReadResult r = readEqText(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.file.format, FileFormat::EqualizerApo);
    EXPECT_DOUBLE_EQ(r.file.preampDb, -6);
    ASSERT_EQ(r.file.filters.size(), 2u);
    // Only the Channel command earns a note; the comments and the preamp that was read do not.
    ASSERT_EQ(r.file.notes.size(), 1u);
    EXPECT_NE(r.file.notes[0].find("Channel"), std::string::npos);
}

// A note quotes the file and is shown by the GUI library, which misreads malformed UTF-8: a
// Latin-1 command word is quoted as UTF-8.
TEST(EqTextReader, NotesQuotingLatin1WordsAreWellFormedUtf8)
{
    // The literal is split after \xE9 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ampli" is one. The byte E9 is é in Latin-1, which UTF-8 writes as C3 A9; the
    // expected text below is split for the same reason.
    const EqReadResult r = readEqText("Filter: ON PK Fc 50 Hz Gain -7.0 dB Q 4.000\n"
                                      "Pr\xE9"
                                      "ampli: 3 dB\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.file.notes.size(), 1u);
    EXPECT_NE(r.file.notes[0].find("\"Pr\xC3\xA9"
                                   "ampli:\""),
              std::string::npos)
        << r.file.notes[0];
    // WellFormedUtf8 returning the note unchanged shows that nothing in it needed repair, beyond
    // the one word searched for above.
    EXPECT_EQ(qx::WellFormedUtf8(r.file.notes[0]), r.file.notes[0]);
}

struct AbsurdCase
{
    const char* line;
    // A fragment of the refusal, enough to show that the right value was blamed without fixing the
    // wording.
    const char* reasonPart;
};

// These lines can be read but describe no usable filter. "nan" and "inf" count as numbers here,
// unlike "abc", which makes the whole file unreadable in a later test. A peaking filter must state
// its Q, while the shelves in kLines may omit it.
const AbsurdCase kAbsurd[] = {
    {"Filter: ON PK Fc nan Hz Gain 1 dB Q 1", "frequency"},
    {"Filter: ON PK Fc 0 Hz Gain 1 dB Q 1", "frequency"},
    {"Filter: ON PK Fc -100 Hz Gain 1 dB Q 1", "frequency"},
    {"Filter: ON PK Fc 100 Hz Gain inf dB Q 1", "gain"},
    {"Filter: ON PK Fc 100 Hz Gain 1 dB Q -2", "Q"},
    {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 0", "Q"},
    {"Filter: ON PK Fc 100 Hz Gain 1 dB", "Q"},
    {"Filter: ON LS Fc 100 Hz", "gain"},
    {"Filter: ON PK Gain 1 dB Q 1", "frequency"},
};

class AbsurdValues : public ::testing::TestWithParam<AbsurdCase>
{
};

TEST_P(AbsurdValues, AreRefusedPerFilterNotPerFile)
{
    const AbsurdCase& c = GetParam();
    // The good line in front shows that a bad neighbour neither fails the file nor touches the
    // other filter, and it puts the tested line at index 1.
    const EqReadResult r = readEqText(std::string("Filter: ON PK Fc 1000 Hz Gain 1 dB Q 1\n") + c.line + "\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.file.filters.size(), 2u);
    EXPECT_TRUE(r.file.filters[0].refusal.empty());
    EXPECT_NE(r.file.filters[1].refusal.find(c.reasonPart), std::string::npos)
        << c.line << " -> " << r.file.filters[1].refusal;
}

INSTANTIATE_TEST_SUITE_P(Filters, AbsurdValues, ::testing::ValuesIn(kAbsurd));

struct BadFileCase
{
    // A std::string rather than a C string, because one case has a zero byte in the middle.
    std::string text;
    const char* errorPart;
};

TEST(EqTextReader, FilesThatAreNoEqualiserTextAreRefusedWithOneLine)
{
    // The explicit length 44 is 38 bytes for the first line and 6 for the second; without it the
    // string would end at the zero byte. The last case is one byte over the size limit. Where an
    // error belongs to a line, the expected text includes the number, counted from 1.
    const BadFileCase cases[] = {
        {"", "line 1: no filter lines"},
        {"\n\n# nothing here\n", "no filter lines"},
        {"hello world\nthis is a letter\n", "no filter lines"},
        {std::string("Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\nab\0cd\n", 44), "line 2: binary"},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\nFilter 2: PK Fc 100 Hz\n", "line 2: "},
        {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 1\nFilter: ON PK Fc abc Hz Gain 1 dB Q 1\n",
         "line 2: cannot read the number \"abc\""},
        {"Filter: ON\n", "line 1: a filter line without a type"},
        {"Preamp: loud\n", "line 1: cannot read the preamp"},
        {std::string(kMaxEqFileBytes + 1, '#'), "larger than 1 MB"},
    };
    for (const BadFileCase& c : cases)
    {
        const EqReadResult r = readEqText(c.text);
        // Cutting the text to 60 characters keeps the oversized case from flooding the test
        // output.
        EXPECT_FALSE(r.ok) << c.text.substr(0, 60);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << "got: " << r.error;
        // The error must fit on a single line, even when it quotes the file.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

} // namespace

// The example files shipped with the editor read as they say.
TEST(EqTextReader, ShippedExamplesRead)
{
    for (const char* name : {"rew-filter-settings.txt", "equalizer-apo-config.txt"})
    {
        juce::File file = juce::File(QX_SOURCE_DIR).getChildFile("docs/examples").getChildFile(name);
        // JUCE returns an empty string for a file it cannot open, so a missing example fails the
        // ok check below instead of passing unnoticed.
        const EqReadResult r = readEqText(file.loadFileAsString().toStdString());
        ASSERT_TRUE(r.ok) << name << ": " << r.error;
        // A lower bound, so that an example can gain filters without breaking the test.
        EXPECT_GE(r.file.filters.size(), 5u) << name;
        for (const ImportedFilter& f : r.file.filters)
            EXPECT_TRUE(f.refusal.empty()) << name << " line " << f.line << ": " << f.refusal;
    }
}
