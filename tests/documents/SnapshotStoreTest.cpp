// The snapshot folder: names, atomic writes, retention, merged duplicates, damaged and foreign
// files, and the difference summary the snapshot list shows.

#include "documents/SnapshotStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A preset text as the editor writes it, with the values that matter here.
std::string Preset(double outGain, double bandGain = 0, const std::string& session = "a.qx1", double config = 4)
{
    // The fixed markup takes well under half of the buffer, so the short session names used here
    // fit. snprintf would cut an overlong one and drop the closing tags, and the text would no
    // longer be a whole preset.
    char text[2048];
    // The values follow the order of the markup, not of the parameters: band gain, output gain,
    // session, configuration. Nine significant digits are enough to tell any two 32-bit floats
    // apart, so float(-3.3) comes out as -3.29999995 while the double -3.3 comes out as -3.3.
    std::snprintf(
        text, sizeof text,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Qorvex>\n"
        "<InputA><param name=\"Band3Gain\" pid=\"14\" flags=\"0\" val=\"%.9g\" min=\"-15\" max=\"15\"/></InputA>\n"
        "<Output2><param name=\"outputGain\" pid=\"3\" flags=\"0\" val=\"%.9g\" min=\"-40\" max=\"6\"/>"
        "<param name=\"outputPolarity\" pid=\"4\" flags=\"0\" val=\"0\" min=\"0\" max=\"1\"/></Output2>\n"
        "<preset><param name=\"CurrentSessionName\" pid=\"61\" flags=\"0\" valstr=\"%s\"/>"
        "<param name=\"CurrentConfig\" pid=\"9\" flags=\"0\" val=\"%.9g\" min=\"0\" max=\"6\"/></preset>\n"
        "</Qorvex>\n",
        bandGain, outGain, session.c_str(), config);
    return text;
}

// This is 6418 seconds after the 10:13:02 stamp checked below, so exactly 12:00:00 in UTC.
constexpr std::time_t kNoon = 1799064000; // 2027-01-04 some time; only the order matters

TEST(SnapshotStore, NamesFolderAndFilesAsTheUserReadsThem)
{
    struct Case
    {
        const char* state; // XDG_STATE_HOME, null: unset
        const char* home;
        std::string folder;
    };
    // A relative XDG_STATE_HOME counts as unset, as the XDG convention asks, so the first row
    // alone uses the variable and the other two fall back to .local/state under HOME.
    const Case cases[] = {
        {"/var/tmp/st", "/home/u", "/var/tmp/st/qorvex/snapshots"},
        {"relative/st", "/home/u", "/home/u/.local/state/qorvex/snapshots"},
        {nullptr, "/home/u", "/home/u/.local/state/qorvex/snapshots"},
    };
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned.
    // Afterwards oldState is only compared with null, which tells an unset variable from an empty
    // one.
    const std::string savedState = oldState != nullptr ? oldState : "";
    const std::string savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    for (const Case& c : cases)
    {
        if (c.state != nullptr)
            setenv("XDG_STATE_HOME", c.state, 1);
        else
            unsetenv("XDG_STATE_HOME");
        setenv("HOME", c.home, 1);
        EXPECT_EQ(qx::SnapshotStore::DefaultFolder(), c.folder) << (c.state != nullptr ? c.state : "(unset)");
        // A store built without a folder must follow the environment at the time it is built, so
        // it is created anew for each row.
        EXPECT_EQ(qx::SnapshotStore().Folder(), c.folder);
    }
    if (oldState != nullptr)
        setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    setenv("HOME", savedHome.c_str(), 1);

    // File names carry local time, so the zone is pinned before an exact name is compared; tzset
    // makes the C library take up the change.
    setenv("TZ", "UTC", 1);
    tzset();
    // The stamp has hyphens instead of colons and a fixed width, so names sort by time as plain
    // text. In the unit a space becomes an underscore, while in the cause spaces stay and a slash
    // or line break becomes a hyphen.
    EXPECT_EQ(qx::SnapshotStore::FileName(1799057582, "unit0", "Editor to unit"),
              "2027-01-04T10-13-02 unit0 before Editor to unit.qx1");
    // Separators never make a name a path.
    EXPECT_EQ(qx::SnapshotStore::FileName(1799057582, "my unit", "a/b\nc"),
              "2027-01-04T10-13-02 my_unit before a-b-c.qx1");
    // The unit is the last folder of its path, and a trailing slash must not turn it into an empty
    // name.
    EXPECT_EQ(qx::SnapshotStore::UnitName("/tmp/dev/unit0/"), "unit0");
    EXPECT_EQ(qx::SnapshotStore::UnitName("/tmp/dev/unit3"), "unit3");
}

TEST(SnapshotStore, KeepsAtomicallyMergesRepeatsAndListsNewestFirst)
{
    TempFolder dir;
    qx::SnapshotStore store(dir.File("snaps"));
    // The folder does not exist yet, so the first Keep also has to create it.
    const qx::SnapshotResult first = store.Keep(Preset(-3), "unit0", "Editor to unit", kNoon);
    ASSERT_EQ(first.outcome, qx::SnapshotResult::Outcome::Kept) << first.error;
    // The file holds the given text byte for byte, not a rewritten form of the parsed values.
    EXPECT_EQ(TempFolder::Read(first.path), Preset(-3));

    // The same values again (the session name aside) are not kept twice...
    const qx::SnapshotResult again = store.Keep(Preset(-3, 0, "other.qx1"), "unit0", "a recall", kNoon + 5);
    EXPECT_EQ(again.outcome, qx::SnapshotResult::Outcome::SameAsPrevious);
    // A merged call hands back the path of the earlier file, so the caller still has a snapshot to
    // point to.
    EXPECT_EQ(again.path, first.path);
    // ...but another unit's, a changed value, and a second one in the same second are.
    const qx::SnapshotResult otherUnit = store.Keep(Preset(-3), "unit1", "a recall", kNoon + 6);
    // Repeats are looked for per unit: unit0 already has these values, but this is the first
    // snapshot of unit1.
    EXPECT_EQ(otherUnit.outcome, qx::SnapshotResult::Outcome::Kept);
    const qx::SnapshotResult changed = store.Keep(Preset(-4), "unit0", "a recall", kNoon + 6);
    EXPECT_EQ(changed.outcome, qx::SnapshotResult::Outcome::Kept);
    EXPECT_NE(changed.path, otherUnit.path);
    // Time, unit and cause all equal those of the previous call, so the plain name is taken. The
    // new file gets a number instead of replacing the old one.
    const qx::SnapshotResult sameSecond = store.Keep(Preset(-5), "unit0", "a recall", kNoon + 6);
    ASSERT_EQ(sameSecond.outcome, qx::SnapshotResult::Outcome::Kept);
    EXPECT_NE(sameSecond.path.find(" (2).qx1"), std::string::npos) << sameSecond.path;

    // Damaged and foreign files are listed (damaged ones as such); other files are not.
    TempFolder::Write(dir.File("snaps/2027-01-01T00-00-00 unit0 before cut short.qx1"), "<Qorvex><Inp");
    // This file has neither the preset extension nor preset content, so it must not add to the
    // count below.
    TempFolder::Write(dir.File("snaps/notes.txt"), "not a preset");
    const std::vector<qx::SnapshotInfo> list = store.List(true);
    // Four kept snapshots (first, otherUnit, changed, sameSecond) and the cut-short file make
    // five; the merged call added none.
    ASSERT_EQ(list.size(), 5u);
    // Three files share the stamp kNoon + 6, and the numbered one has to count as the newest of
    // them.
    EXPECT_EQ(list[0].path, sameSecond.path);
    EXPECT_EQ(list[0].cause, "a recall");
    EXPECT_EQ(list[0].unit, "unit0");
    EXPECT_FALSE(list[0].damaged);
    ASSERT_NE(list[0].values, nullptr);
    // The three files from six seconds later fill places 0 to 2, so the first snapshot comes
    // fourth, and the one stamped three days earlier comes last.
    EXPECT_EQ(list[3].path, first.path);
    EXPECT_EQ(list[3].cause, "Editor to unit");
    // The cause is still known for a damaged file because it comes from the file name, not from
    // the content.
    EXPECT_EQ(list[4].cause, "cut short");
    EXPECT_TRUE(list[4].damaged);
    EXPECT_EQ(list[4].values, nullptr);
    // No temporary file was left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("snaps")))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST(SnapshotStore, KeepsTheNewestHundredAndNeverRemovesForeignFiles)
{
    TempFolder dir;
    qx::SnapshotStore store(dir.File("snaps"));
    // The foreign file is written before the first Keep, so the test has to make the folder
    // itself.
    std::filesystem::create_directories(dir.File("snaps"));
    // A valid preset whose name does not follow the snapshot pattern: it is listed, but with an
    // empty unit.
    TempFolder::Write(dir.File("snaps/my show.qx1"), Preset(1));
    // Each step changes the gain by 0.25 dB and the time by a minute, so no call is merged as a
    // repeat and no two names collide.
    for (int i = 0; i < 105; ++i)
        ASSERT_TRUE(store.Keep(Preset(-0.25 * i), "unit0", "push", kNoon + 60 * i).ok());
    const std::vector<qx::SnapshotInfo> list = store.List();
    // The extra one is the foreign file, which neither counts towards the limit nor gets removed
    // by it.
    ASSERT_EQ(list.size(), qx::SnapshotStore::kKeep + 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("snaps/my show.qx1")));
    // The five oldest went.
    for (const qx::SnapshotInfo& s : list)
    {
        if (!s.unit.empty())
        {
            // Plain text comparison works because the stamp comes first and has a fixed width.
            // With i = 0 to 4 gone, the oldest survivor is i = 5, five minutes after kNoon.
            EXPECT_GE(s.fileName, qx::SnapshotStore::FileName(kNoon + 60 * 5, "unit0", "push")) << s.fileName;
        }
    }
}

TEST(SnapshotStore, AFolderThatCannotBeWrittenKeepsNothingAndSaysWhy)
{
    TempFolder dir;
    // A file where the folder should be: refused whoever runs the test (root included).
    TempFolder::Write(dir.File("state"), "x");
    // Building the store on an unusable path is no error yet; the failure shows up in the result
    // of Keep.
    qx::SnapshotStore store(dir.File("state/qorvex/snapshots"));
    const qx::SnapshotResult r = store.Keep(Preset(-3), "unit0", "push", kNoon);
    EXPECT_EQ(r.outcome, qx::SnapshotResult::Outcome::Failed);
    EXPECT_NE(r.error.find(dir.File("state/qorvex/snapshots")), std::string::npos) << r.error;
    // Listing a folder that cannot exist gives an empty list rather than an exception.
    EXPECT_TRUE(store.List().empty());
    // Text that is not a preset is never kept as one.
    qx::SnapshotStore good(dir.File("good"));
    // This folder can be created, so only the content can be the reason for the refusal.
    EXPECT_FALSE(good.Keep("<NotQorvex/>", "unit0", "push", kNoon).ok());
}

TEST(PresetValues, DiffNamesWhatDiffersAsTheUserReadsIt)
{
    struct Case
    {
        std::string a, b;
        std::string summary;
    };
    // Names appear in the order of the preset text: input, output, then configuration. The session
    // name never counts as a difference, and a single difference gets its own singular wording.
    const Case cases[] = {
        {Preset(-3), Preset(-3, 0, "b.qx1"), "no values differ"},
        // A unit's 32-bit float against a file's nine digits is the same value.
        {Preset(-3.3), Preset(double(float(-3.3))), "no values differ"},
        {Preset(-3), Preset(-4), "1 value differs: Output 2 Gain"},
        {Preset(-3, 2), Preset(-4, 1), "2 values differ: Input A Band 3 Gain, Output 2 Gain"},
        {Preset(-3, 2, "a", 1), Preset(-4, 1, "a", 4),
         "3 values differ: Input A Band 3 Gain, Output 2 Gain, Configuration"},
    };
    for (const Case& c : cases)
    {
        const auto a = qx::PresetValues::Parse(c.a.data(), c.a.size());
        const auto b = qx::PresetValues::Parse(c.b.data(), c.b.size());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(qx::DiffSummary(qx::DiffPresets(*a, *b)), c.summary);
    }
    // The header's packed name words: the unit pads with spaces where a file has zero bytes.
    const auto author = [](const char* value) {
        // The word is stored as a decimal number, so its four bytes can only be told apart after
        // conversion.
        return std::string("<Qorvex><preset><param name=\"author\" pid=\"7\" flags=\"0\" val=\"") + value +
               "\" min=\"0\" max=\"2147483647\"/></preset></Qorvex>";
    };
    // 538976288 is 0x20202020, four spaces. 0 is four zero bytes and 2105376 is 0x00202020, three
    // spaces and a zero byte, so both equal it once padding is ignored. 65 holds the letter A and
    // remains a real difference.
    const struct
    {
        const char *a, *b;
        size_t differences;
    } packed[] = {{"0", "538976288", 0}, {"2105376", "538976288", 0}, {"65", "538976288", 1}};
    for (const auto& c : packed)
    {
        const std::string ta = author(c.a), tb = author(c.b);
        EXPECT_EQ(qx::DiffPresets(*qx::PresetValues::Parse(ta.data(), ta.size()),
                                  *qx::PresetValues::Parse(tb.data(), tb.size()))
                      .size(),
                  c.differences)
            << c.a << " / " << c.b;
    }

    const std::string a = Preset(-3, 2, "a", 1), b = Preset(-4, 1, "a", 4);
    const auto d =
        qx::DiffPresets(*qx::PresetValues::Parse(a.data(), a.size()), *qx::PresetValues::Parse(b.data(), b.size()));
    // The limit of 2 shortens the list of names, not the count in front. The bytes at the end are
    // the UTF-8 form of the ellipsis that marks the omission.
    EXPECT_EQ(qx::DiffSummary(d, 2), "3 values differ: Input A Band 3 Gain, Output 2 Gain \xE2\x80\xA6");
    ASSERT_EQ(d.size(), 3u);
    // The path keeps the raw element and parameter names, joined by a backslash; the readable
    // wording is made only in the summary.
    EXPECT_EQ(d[1].path, "Output2\\outputGain");
    // The first argument of DiffPresets supplies the before text and the second the after text.
    EXPECT_EQ(d[1].before, "-3");
    EXPECT_EQ(d[1].after, "-4");
    EXPECT_EQ(qx::PresetValues::Parse(b.data(), b.size())->Configuration(), 4);
    // The length, 8, is exactly that of the text, so it is the unknown root element that makes
    // Parse return null.
    EXPECT_EQ(qx::PresetValues::Parse("<Other/>", 8), nullptr);
}

} // namespace
