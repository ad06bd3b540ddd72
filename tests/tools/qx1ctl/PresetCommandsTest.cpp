// The unit's presets from the command line: the list, store and recall with their
// confirmations, the flags, erasing, and backup/restore round trips.

#include "CtlFixture.h"

#include "device/firmware/FirmwareImages.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace ctltest {
namespace {

// Each test begins with a running unit in the fixture's usual configuration. A test that needs
// faults or old firmware calls startUnit again, which replaces that unit.
class PresetCommands : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        startUnit();
    }
    /** The unit's own line for preset `code` ("U05") from its presets list. */
    std::string unitPreset(const std::string& code)
    {
        // Takes the text from the code and its following space up to the end of that line. An
        // unknown code gives an empty string, so a find on the result fails the expectation
        // instead of throwing. On a last line without a newline the count is huge, and substr cuts
        // it to what is there.
        const std::string all = unit("presets");
        const size_t at = all.find(code + " ");
        return at == std::string::npos ? std::string() : all.substr(at, all.find('\n', at) - at);
    }
};

TEST_F(PresetCommands, ListsAllEightyWithLocationNameConfigurationAndFlags)
{
    unit("fault clear");
    const CtlRun text = ctl({"presets"});
    ASSERT_EQ(text.code, 0) << text.err;
    // 20 user presets (U01 to U20) and 60 factory ones (F01 to F60), one line each with no
    // heading, as the next check wants U01 at the very start.
    EXPECT_EQ(LineCount(text.out), 80u);
    EXPECT_EQ(text.out.rfind("U01  ", 0), 0u);
    EXPECT_NE(text.out.find("\nF60  "), std::string::npos);
    EXPECT_NE(text.out.find("(empty)"), std::string::npos);

    const CtlRun lock = ctl({"lock", "U02"});
    ASSERT_EQ(lock.code, 0) << lock.err;
    const CtlRun hide = ctl({"hide", "F03"});
    ASSERT_EQ(hide.code, 0) << hide.err;
    // Lock shows as 4 and hide as 8 in the unit's own list. Reading it there proves that the
    // change reached the unit and not just the program's output.
    EXPECT_NE(unitPreset("U02").find("flags 4"), std::string::npos) << unitPreset("U02");
    EXPECT_NE(unitPreset("F03").find("flags 8"), std::string::npos) << unitPreset("F03");
    const CtlRun json = ctl({"--json", "presets"});
    ASSERT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("{\"number\":2,\"location\":\"U02\""), std::string::npos);
    EXPECT_NE(json.out.find("\"location\":\"F60\""), std::string::npos);
    // The search for the lock starts at U02's entry, so a match before it cannot pass. If U02 were
    // missing, the offset would be npos and the second find would fail too.
    const size_t u02 = json.out.find("\"location\":\"U02\"");
    EXPECT_NE(json.out.find("\"locked\":true", u02), std::string::npos);

    // A bare number means a user preset: 2 is the U02 locked above.
    const CtlRun unlock = ctl({"unlock", "2"});
    ASSERT_EQ(unlock.code, 0) << unlock.err;
    const CtlRun show = ctl({"show", "F03"}); // a preset number: un-hide, not a file
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(unitPreset("U02").find("flags 0"), std::string::npos);
    EXPECT_NE(unitPreset("F03").find("flags 0"), std::string::npos);
}

TEST_F(PresetCommands, StoreAndRecallWithTheirConfirmations)
{
    // An empty slot needs no confirmation; an occupied one needs --yes.
    ASSERT_EQ(ctl({"set", "Output3\\outputGain", "-9"}).code, 0);
    const CtlRun stored = ctl({"store", "U06", "--name", "From CLI"});
    ASSERT_EQ(stored.code, 0) << stored.err;
    EXPECT_NE(unitPreset("U06").find("From CLI"), std::string::npos) << unitPreset("U06");
    // Slot 6 is the U06 just filled, so the same command that passed a moment ago must now be
    // refused.
    const CtlRun refused = ctl({"store", "6"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("needs --yes"), std::string::npos) << refused.err;
    EXPECT_EQ(ctl({"--yes", "store", "6"}).code, 0);

    // Recall brings the stored settings back.
    ASSERT_EQ(ctl({"set", "Output3\\outputGain", "-1"}).code, 0);
    // The set above moved the gain from the stored -9 to -1. That is the unsaved change recall
    // must not drop without --yes, and it lets the check below tell a real recall from one that
    // did nothing.
    const CtlRun unsaved = ctl({"recall", "6"});
    EXPECT_NE(unsaved.code, 0); // the unit has unsaved changes
    EXPECT_NE(unsaved.err.find("--yes"), std::string::npos) << unsaved.err;
    const CtlRun recall = ctl({"--yes", "recall", "U06"});
    ASSERT_EQ(recall.code, 0) << recall.err;
    EXPECT_NEAR(*unitValue("Output3\\outputGain"), -9, 1e-6);
    EXPECT_NE(unit("status").find("preset=6"), std::string::npos);

    // With --yes given, the missing confirmation cannot be the reason for the refusal; only the
    // empty slot is left.
    const CtlRun empty = ctl({"--yes", "recall", "U20"});
    EXPECT_EQ(empty.code, 1);
    EXPECT_NE(empty.err.find("preset U20 is empty"), std::string::npos);
    // A number past U20 ends with 2, while the refusals above that depend on the unit's state end
    // with 1.
    EXPECT_EQ(ctl({"store", "21"}).code, 2); // user presets only
}

TEST_F(PresetCommands, RecallIsDoneOnlyWhenTheUnitHoldsThePreset)
{
    // The unit leaves after N transfers, around the moment it answers the recall's PresetInfo
    // (and comes back at once): whenever recall says done, the unit is on preset 3.
    for (int n = 160; n <= 175; ++n)
    {
        // Every round gets a fresh unit with its own cut-off point, so no round starts from the
        // preset an earlier one recalled.
        auto config = unitConfig();
        config.faults.unplugAfterPackets = n;
        config.faults.replugAfterMs = 50;
        startUnit(config);
        const CtlRun recall = ctl({"--yes", "recall", "U03"});
        unit("fault clear");
        // Either ending is accepted, because the cut may fall before or after the recall takes
        // hold. What fails the test is a reported success with the unit on another preset, or an
        // error that is not exactly one line.
        if (recall.code == 0)
            EXPECT_NE(unit("status").find("preset=3"), std::string::npos)
                << "after " << n << ": " << recall.out << unit("status");
        else
            EXPECT_EQ(LineCount(recall.err), 1u) << recall.err;
    }
}

TEST_F(PresetCommands, BackupNamesEveryPresetWhoseFileIsNotThere)
{
    // A folder in the way of U02's file: U02 was not saved, and the backup says so.
    std::filesystem::create_directories(path("saved/User Preset _2.qx1/inside"));
    // The inner folder keeps the obstacle from being empty, so a plain remove or a rename over it
    // cannot clear the way.
    const CtlRun backup = ctl({"backup", "saved"});
    EXPECT_EQ(backup.code, 1) << backup.out;
    EXPECT_NE(backup.err.find("these user presets were not saved: U02"), std::string::npos) << backup.err;
    // Standard output names the saved files, so U02's must not appear there, while U01's file is
    // still written.
    EXPECT_EQ(backup.out.find("User Preset _2.qx1"), std::string::npos) << backup.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(path("saved/User Preset _1.qx1")));
}

TEST_F(PresetCommands, BackupEraseRestoreRoundTrip)
{
    const CtlRun backup = ctl({"backup", "saved"});
    ASSERT_EQ(backup.code, 0) << backup.err;
    XList<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(path("saved")))
        files.push_back(e.path().filename().string());
    // Guards the comparison loop below, which would pass without checking anything if the list
    // were empty.
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(std::filesystem::exists(path("saved/User Preset _1.qx1")));
    EXPECT_EQ(LineCount(backup.out), files.size());

    const CtlRun noYes = ctl({"erase-user-presets"});
    EXPECT_EQ(noYes.code, 1);
    EXPECT_NE(noYes.err.find("needs --yes"), std::string::npos);
    ASSERT_EQ(ctl({"--yes", "erase-user-presets"}).code, 0);
    EXPECT_NE(unitPreset("U01").find("U01 ?"), std::string::npos) << unitPreset("U01");

    // No --yes is needed here because the erase has just emptied the user slots. The same command
    // at the end of the test finds them filled and is refused.
    const CtlRun restore = ctl({"restore", "saved"});
    ASSERT_EQ(restore.code, 0) << restore.err;
    ASSERT_EQ(ctl({"backup", "again"}).code, 0);
    // The second backup goes to its own folder, so each file saved before the erase can be
    // compared with what the unit gives back after the restore.
    for (const std::string& f : files)
    {
        SCOPED_TRACE(f);
        const CtlRun diff = ctl({"diff", "--exit-code", "saved/" + f, "again/" + f});
        EXPECT_EQ(diff.code, 0) << diff.out;
    }
    // Restoring over presets that are there asks first.
    const CtlRun again = ctl({"restore", "saved"});
    EXPECT_EQ(again.code, 1);
    EXPECT_NE(again.err.find("needs --yes"), std::string::npos) << again.err;
}

TEST_F(PresetCommands, RestoreRefusesAFolderOrADamagedPresetFileBeforeTheUnitChanges)
{
    ASSERT_EQ(ctl({"backup", "saved"}).code, 0);
    std::ifstream in(path("saved/User Preset _2.qx1"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the cuts below leave a damaged preset and not just another empty file.
    ASSERT_GT(whole.size(), 100u);
    struct Case
    {
        // Names the case in a failure's trace; make then puts the damaged item at the path it is
        // given.
        const char* what;
        std::function<void(const std::string& file)> make;
    };
    auto write = [](const std::string& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // qx1ctl opens it.
        std::ofstream(file, std::ios::binary) << text;
    };
    // The damage goes from something that is no file to well-formed XML of another kind. Cutting
    // at the last '<' drops just the final tag, so nearly all of the preset is still there, and
    // the last case can only be refused for its content.
    const Case cases[] = {
        {"a folder", [](const std::string& f) { std::filesystem::create_directories(f + "/inside"); }},
        {"an empty file", [&](const std::string& f) { write(f, ""); }},
        {"a file cut short", [&](const std::string& f) { write(f, whole.substr(0, whole.size() / 2)); }},
        {"a file without its last line", [&](const std::string& f) { write(f, whole.substr(0, whole.rfind('<'))); }},
        {"another document", [&](const std::string& f) { write(f, "<?xml version=\"1.0\"?>\n<Other/>\n"); }},
    };
    // Taken once for all cases, since none of them may change the unit.
    const std::string before = unit("presets");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case; otherwise the directory made by the first one would
        // stand in the way of the files written by the others.
        std::filesystem::remove_all(path("bad"));
        std::filesystem::create_directories(path("bad"));
        // A sound U01 lies beside the damaged U02, so the refusal has to come from the second
        // file, and the error must name it.
        std::filesystem::copy_file(path("saved/User Preset _1.qx1"), path("bad/User Preset _1.qx1"));
        c.make(path("bad/User Preset _2.qx1"));
        const CtlRun restore = ctl({"--yes", "restore", "bad"});
        EXPECT_EQ(restore.code, 1) << restore.out;
        EXPECT_EQ(LineCount(restore.err), 1u) << restore.err;
        EXPECT_NE(restore.err.find("bad/User Preset _2.qx1"), std::string::npos) << restore.err;
        EXPECT_EQ(unit("presets"), before) << "nothing restored, not even U01";
    }
}

TEST_F(PresetCommands, FirmwareUpdateKeepsAndSavesUserPresets)
{
    XString error;
    ASSERT_TRUE(qx::FirmwareImages::writeGenerated(path("sys"), 7, error)) << error;
    // Any folder will do; it need not be called "Firmware" nor sit in a System folder.
    const std::string images = path("images");
    // Moves the generated images out of the folder they were written to, so sys/Firmware is gone
    // and only the --images argument can lead to them.
    std::filesystem::rename(path("sys/Firmware"), images);
    std::filesystem::copy(images, path("short"));
    // One byte below the 660 expected. The cut is made in a copy, so the images stay whole for the
    // update below.
    std::filesystem::resize_file(path("short/AmplifierTable.bin"), 659);
    const CtlRun shortImage = ctl({"--yes", "firmware", "--images", path("short")});
    EXPECT_EQ(shortImage.code, 1);
    EXPECT_NE(shortImage.err.find(path("short/AmplifierTable.bin") + "\" has 659 bytes instead of 660"),
              std::string::npos)
        << shortImage.err;

    // The images are complete here, which leaves the missing --yes as the only reason to refuse.
    const CtlRun noYes = ctl({"firmware", "--images", images});
    EXPECT_EQ(noYes.code, 1);
    EXPECT_NE(noYes.err.find("needs --yes"), std::string::npos);
    const CtlRun missing = ctl({"--yes", "firmware", "--images", path("nothing")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no such folder"), std::string::npos);

    auto config = unitConfig();
    // The new unit starts out of date, so identity=current at the end can only come from the
    // update.
    config.firmwareCurrent = false;
    startUnit(config);
    const CtlRun update = ctl({"--yes", "--json", "firmware", "--images", images, "--save-presets", "kept"});
    ASSERT_EQ(update.code, 0) << update.err;
    EXPECT_NE(update.out.find("\"compatible\":true"), std::string::npos) << update.out;
    EXPECT_TRUE(std::filesystem::exists(path("kept/User Preset _1.qx1")));
    EXPECT_NE(unit("status").find("identity=current"), std::string::npos) << unit("status");
    // The list needs a working connection, so this shows that the unit answers ordinary commands
    // again after the update.
    EXPECT_EQ(ctl({"presets"}).code, 0);
}

} // namespace
} // namespace ctltest
