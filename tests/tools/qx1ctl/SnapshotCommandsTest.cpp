// Snapshots from the command line against the simulated unit: every bulk write keeps what the
// unit held, rollback brings exactly that back (checked value by value at the unit), and a
// snapshot folder that cannot take one stops the write unless --yes.

#include "CtlFixture.h"

#include <fstream>

namespace ctltest {
namespace {

// Runs ctl against a simulated unit and judges each command by its exit code, its text, the
// snapshot files on disk and the values read straight from the unit. A test builds preset files by
// pulling and editing a copy, sends one of them, then checks what was kept and what a rollback
// puts back. Snapshots live below stateHome_, so a test can prepare, spoil or move that folder
// before the command runs. The unit, stateHome_ and fileSizeLimit_ carry over from one command to
// the next within a test.
class SnapshotCommands : public CtlFixture
{
protected:
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // next command reads it. Parent folders must exist already.
    void write(const std::string& name, const std::string& text) { std::ofstream(path(name)) << text; }
    std::string snapshotFolder() const { return stateHome_ + "/qorvex/snapshots"; }
    // Before the first bulk write there may be no folder: the iterator then sets ec instead of
    // throwing, and the count is 0.
    size_t snapshotCount() const
    {
        size_t n = 0;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(snapshotFolder(), ec), end; !ec && it != end; it.increment(ec))
            n += it->path().extension() == ".qx1";
        return n;
    }
    /** The unit's settings now equal the file, value by value (pulled afresh). */
    void expectUnitHolds(const std::string& file)
    {
        // A failed pull ends only this helper, not the test that called it.
        const CtlRun pull = ctl({"pull", "now.qx1"});
        ASSERT_EQ(pull.code, 0) << pull.err;
        const CtlRun diff = ctl({"diff", "--exit-code", file, "now.qx1"});
        EXPECT_EQ(diff.code, 0) << diff.out;
    }
};

TEST_F(SnapshotCommands, EachBulkWriteIsKeptAndRollbackBringsBackWhatTheUnitHeld)
{
    startUnit();
    // Two values are set on the unit itself, so that the rollback has something to bring back that
    // no later file supplies.
    unit("set Output2\\outputGain -7.5");
    unit("set InputB\\Band2Freq 1000");
    ASSERT_EQ(ctl({"pull", "held.qx1"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "held.qx1", "--output", "mine.qx1", "Output2\\outputGain", "-2"}).code, 0);
    // Without --output the file is changed in place. mine.qx1 now differs from held.qx1 in two
    // values, which the show check at the end counts.
    ASSERT_EQ(ctl({"set", "--file", "mine.qx1", "Output5\\outputPolarity", "1"}).code, 0);
    write("apo.txt", "Filter: ON PK Fc 1000 Hz Gain -6 dB Q 2\n");
    std::filesystem::create_directories(path("saved"));
    std::filesystem::copy_file(path("mine.qx1"), path("saved/User Preset _3.qx1"));

    struct Step
    {
        std::vector<std::string> write;
        const char* cause;
    };
    const Step steps[] = {
        {{"push", "mine.qx1"}, "push"},
        {{"--yes", "import-eq", "apo.txt", "--channel", "InputA"}, "import-eq"},
        {{"--yes", "restore", "saved"}, "restore"},
    };
    // Each pass starts from the held values, because the rollback of the pass before put them
    // back.
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.cause);
        const size_t before = snapshotCount();
        const CtlRun run = ctl(step.write);
        ASSERT_EQ(run.code, 0) << run.err;
        // Later passes keep the held values again although an older snapshot has them: the newest
        // one by then is the rollback's own, with other values.
        EXPECT_EQ(snapshotCount(), before + 1);
        const CtlRun list = ctl({"--json", "snapshots"});
        ASSERT_EQ(list.code, 0) << list.err;
        EXPECT_NE(list.out.find(std::string(R"("number":1,)")), std::string::npos) << list.out;
        // The fields are matched as one run of text, so the cause and "damaged" belong to the same
        // entry.
        EXPECT_NE(list.out.find(std::string(R"("cause":")") + step.cause + R"(","damaged":false,"differences":)"),
                  std::string::npos)
            << list.out;

        // The unit's values before the write come back, and the rollback itself is kept.
        const CtlRun back = ctl({"rollback"});
        ASSERT_EQ(back.code, 0) << back.err;
        EXPECT_NE(back.out.find("verified"), std::string::npos) << back.out;
        // Both numbers are exact in binary, so they are compared without a tolerance. They are
        // read at the unit, not through ctl.
        EXPECT_EQ(*unitValue("Output2\\outputGain"), -7.5);
        EXPECT_EQ(*unitValue("InputB\\Band2Freq"), 1000);
        // Covers what the two values above do not, such as the polarity from mine.qx1 and the
        // imported filter.
        expectUnitHolds("held.qx1");
        const CtlRun after = ctl({"snapshots"});
        EXPECT_NE(after.out.find("before rollback"), std::string::npos) << after.out;
    }

    // Pushing what the unit already holds twice keeps the first snapshot only once.
    ASSERT_EQ(ctl({"push", "held.qx1"}).code, 0);
    const size_t kept = snapshotCount();
    ASSERT_EQ(ctl({"push", "held.qx1"}).code, 0);
    EXPECT_EQ(snapshotCount(), kept);

    // show lists what a rollback would change, unit -> snapshot.
    ASSERT_EQ(ctl({"push", "mine.qx1"}).code, 0);
    const CtlRun show = ctl({"snapshots", "show", "1"});
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_NE(show.out.find("cause:  before push"), std::string::npos) << show.out;
    // Snapshot 1 has the held values and the unit has mine.qx1: gain -7.5 against -2, and the
    // polarity.
    EXPECT_NE(show.out.find("2 values differ: Output 2 Gain, Output 5 Polarity"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("Output2\\outputGain"), std::string::npos) << show.out;
}

// In each case the same push is tried twice, first without and then with --yes, under the same
// obstacle.
TEST_F(SnapshotCommands, AFolderThatCannotTakeASnapshotStopsTheWriteUnlessYes)
{
    startUnit();
    ASSERT_EQ(ctl({"pull", "held.qx1"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "held.qx1", "--output", "mine.qx1", "Output2\\outputGain", "-2"}).code, 0);
    struct Case
    {
        const char* what;
        bool folderIsAFile;
        long fileSizeLimit;
    };
    const Case cases[] = {
        {"not writable", true, 0},
        {"full", false, 4096},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case before left -2 here, the very value in mine.qx1. Without a different one, a
        // refused push would look like one that was sent.
        unit("set Output2\\outputGain -9");
        // A state home per case keeps the plain file of the first case out of the way of the
        // second.
        stateHome_ = path(std::string("state-") + c.what);
        if (c.folderIsAFile)
            write(std::string("state-") + c.what, "a file where the folder should be");
        // Stays in force for both pushes, so --yes is tried while a snapshot still cannot be kept.
        fileSizeLimit_ = c.fileSizeLimit;
        const CtlRun refused = ctl({"push", "mine.qx1"});
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.err.find("no snapshot of the unit's settings could be kept"), std::string::npos)
            << refused.err;
        // The refusal comes before anything is sent.
        EXPECT_EQ(*unitValue("Output2\\outputGain"), -9);
        const CtlRun yes = ctl({"--yes", "push", "mine.qx1"});
        EXPECT_EQ(yes.code, 0) << yes.err;
        EXPECT_EQ(*unitValue("Output2\\outputGain"), -2);
        fileSizeLimit_ = 0;
    }
}

TEST_F(SnapshotCommands, DamagedSnapshotsAreNeverSentAndAnotherConfigurationNeedsYes)
{
    startUnit();
    unit("set Output2\\outputGain -7.5");
    ASSERT_EQ(ctl({"pull", "held.qx1"}).code, 0);
    std::filesystem::create_directories(snapshotFolder());
    // The unit must not be in the configuration that other.qx1 gets next, or rollback would see no
    // change of configuration to refuse.
    ASSERT_NE(ctl({"get", "--file", "held.qx1", "preset\\CurrentConfig"}).out, "Free Configuration\n");
    ASSERT_EQ(ctl({"set", "--file", "held.qx1", "--output", "other.qx1", "preset\\CurrentConfig", "4"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "other.qx1", "Output2\\outputGain", "-1"}).code, 0);
    // The date in the name gives the order, newest first: this file becomes number 2 and the
    // damaged one, a day later, number 1.
    std::filesystem::copy_file(path("other.qx1"), snapshotFolder() + "/2027-01-03T09-00-00 unit before push.qx1");
    // Text that breaks off inside a tag. The path is spelled out from the test folder and has to
    // name the same place as snapshotFolder().
    write("state/qorvex/snapshots/2027-01-04T09-00-00 unit before push.qx1", "<Qorvex><InputA><param pid=");
    write("state/qorvex/snapshots/notes.txt", "the user's own file");

    const CtlRun list = ctl({"snapshots"});
    ASSERT_EQ(list.code, 0) << list.err;
    // One line per snapshot: the damaged one is listed, notes.txt is not.
    EXPECT_EQ(LineCount(list.out), 2u) << list.out;
    EXPECT_NE(list.out.find("before push                damaged"), std::string::npos) << list.out;

    const CtlRun damaged = ctl({"rollback", "1"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.err.find("is damaged: nothing was sent"), std::string::npos) << damaged.err;
    const CtlRun other = ctl({"rollback", "2"});
    EXPECT_EQ(other.code, 1);
    EXPECT_NE(other.err.find("another configuration"), std::string::npos) << other.err;
    // The snapshot holds -1, so -7.5 shows that neither refused rollback reached the unit.
    EXPECT_EQ(*unitValue("Output2\\outputGain"), -7.5);
    const CtlRun missing = ctl({"rollback", "7"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no snapshot 7"), std::string::npos) << missing.err;

    const CtlRun yes = ctl({"--yes", "rollback", "2"});
    ASSERT_EQ(yes.code, 0) << yes.err;
    EXPECT_EQ(*unitValue("Output2\\outputGain"), -1);
    EXPECT_TRUE(std::filesystem::exists(snapshotFolder() + "/notes.txt"));
}

} // namespace
} // namespace ctltest

namespace ctltest {
namespace {

// A unit that goes away at any point of a rollback: the rollback reports success only when the
// unit holds the snapshot, and otherwise says in one line what went wrong.
TEST_F(SnapshotCommands, ARollbackCutShortAnywhereNeverReportsSuccess)
{
    startUnit();
    ASSERT_EQ(ctl({"pull", "held.qx1"}).code, 0);
    ASSERT_EQ(ctl({"set", "--file", "held.qx1", "--output", "snap.qx1", "Output2\\outputGain", "-3"}).code, 0);
    std::filesystem::create_directories(snapshotFolder());
    // Dated ahead so that it stays the newest while each rollback keeps one of its own.
    std::filesystem::copy_file(path("snap.qx1"), snapshotFolder() + "/2099-01-03T09-00-00 unit before push.qx1");
    // No count is tied to a stage of the rollback. Either outcome is accepted, as long as the
    // report agrees with the unit.
    for (const int packets : {2, 8, 30, 120, 250, 350, 400, 450, 500, 550, 600, 900})
    {
        SCOPED_TRACE(packets);
        auto config = unitConfig();
        config.faults.unplugAfterPackets = packets;
        startUnit(config);
        // Differs from the snapshot's -3, so that -3 at the unit can only come from the rollback.
        unit("set Output2\\outputGain -7.5");
        const CtlRun plain = ctl({"rollback"});
        if (plain.code == 0)
        {
            EXPECT_NE(plain.out.find("verified"), std::string::npos) << plain.out;
            EXPECT_EQ(*unitValue("Output2\\outputGain"), -3);
        }
        else
        {
            EXPECT_EQ(plain.code, 1);
            EXPECT_EQ(LineCount(plain.err), 1u) << plain.err;
            // The unit's value is not checked here, since a rollback cut short may have written
            // part of the snapshot.
            EXPECT_EQ(plain.out.find("verified"), std::string::npos) << plain.out;
        }
    }
}

} // namespace
} // namespace ctltest
