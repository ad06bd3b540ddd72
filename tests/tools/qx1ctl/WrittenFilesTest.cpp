// Commands that write a file say it was written only when it is there and complete: on a disk
// that fills part-way they fail with one line and leave the file that was there before.

#include "CtlFixture.h"

#include <fstream>
#include <sstream>

namespace ctltest {
namespace {

class WrittenFiles : public CtlFixture
{
protected:
    void SetUp() override
    {
        CtlFixture::SetUp();
        startUnit();
        const CtlRun pulled = ctl({"pull", "a.qx1"});
        ASSERT_EQ(pulled.code, 0) << pulled.err;
        write("eq.txt", "Filter 1: ON PK Fc 1000 Hz Gain -3 dB Q 2\n");
    }

    void write(const std::string& name, const std::string& text)
    {
        std::ofstream out(path(name), std::ios::binary);
        out << text;
    }

    std::string read(const std::string& name)
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(WrittenFiles, AFullDiskFailsTheCommandAndKeepsThePreviousFile)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        const char* target;
    };
    const Case cases[] = {
        {"export-eq from a preset file", {"export-eq", "--channel", "InputA", "--file", "a.qx1", "out.txt"}, "out.txt"},
        {"export-eq from the unit", {"export-eq", "--channel", "Output1", "out.txt"}, "out.txt"},
        {"set in a preset file",
         {"set", "Output3\\outputGain", "-3", "--file", "a.qx1", "--output", "out.qx1"},
         "out.qx1"},
        {"import-eq into a preset file",
         {"import-eq", "eq.txt", "--channel", "Output1", "--file", "a.qx1", "--output", "out.qx1"},
         "out.qx1"},
        {"pull", {"pull", "out.qx1"}, "out.qx1"},
    };
    const std::string previous = "the previous file\n";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        write(c.target, previous);
        // Room for the previous file and the one-line reason, not for the new file.
        fileSizeLimit_ = 200;
        const CtlRun run = ctl(c.args);
        fileSizeLimit_ = 0;
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_EQ(LineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.err.find(std::string("cannot write ") + c.target), std::string::npos) << run.err;
        EXPECT_EQ(read(c.target), previous);
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

} // namespace
} // namespace ctltest
