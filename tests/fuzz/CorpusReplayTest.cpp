// Every input kept in a fuzz corpus goes through the same entry function its fuzzer calls:
// seeds keep working, and inputs that once crashed, hung or broke a property stay fixed.

#include "device/ControlRequestFuzz.h"
#include "device/DispatchFuzz.h"
#include "documents/PresetReaderFuzz.h"
#include "eqimport/EqTextFuzz.h"
#include "runtime/KeyTextFuzz.h"
#include "runtime/MessageFuzz.h"
#ifdef QX_FUZZ_SIM
#include "qx1-sim/SimStateFuzz.h"
#endif
#ifdef QX_FUZZ_GUI
#include "gui/ColourFileFuzz.h"
#include "gui/DescriptionLoaderFuzz.h"
#include "gui/FontFileFuzz.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// One row per fuzzer. The replay test runs once for each row, and the folder check at the end
// compares the corpus paths with what is on disk, so a new corpus needs a row here to pass.
struct FuzzTarget
{
    const char* name;
    const char* corpus; // below the fuzz folder
    // Takes the bytes and their count as a libFuzzer entry function does; the replay expects 0
    // back.
    int (*entry)(const uint8_t*, size_t);
};

// Test names and messages show the target's name rather than its bytes.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

// The optional rows stand under the same macros as their includes. The folder check below uses
// those macros again to skip what a build leaves out, so the guards have to change together.
const FuzzTarget kTargets[] = {
    {"Message", "runtime/corpus/message", FuzzMessage},
    {"KeyText", "runtime/corpus/key_text", FuzzKeyText},
    {"PresetReader", "documents/corpus/preset_reader", FuzzPresetReader},
    {"Dispatch", "device/corpus/dispatch", FuzzDispatch},
    {"ControlRequest", "device/corpus/control_request", FuzzControlRequest},
    {"EqText", "eqimport/corpus/eq_text", FuzzEqText},
#ifdef QX_FUZZ_SIM
    {"SimState", "qx1-sim/corpus/sim_state", FuzzSimState},
#endif
#ifdef QX_FUZZ_GUI
    {"ColourFile", "gui/corpus/colour_file", FuzzColourFile},
    {"FontFile", "gui/corpus/font_file", FuzzFontFile},
    {"DescriptionLoader", "gui/corpus/description_loader", FuzzDescriptionLoader},
#endif
};

// Subfolders are not entered. The iterator throws on a folder that does not exist, so the caller
// checks for that first.
std::vector<fs::path> CorpusFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Directory order is unspecified; sorting replays the inputs in the same order on each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Stream buffer iterators pass on whitespace and zero bytes unchanged. A file that cannot be
    // opened gives an empty vector, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds no state of its own; it only brings the table row to the test as its parameter.
class CorpusReplay : public ::testing::TestWithParam<FuzzTarget>
{
};

TEST_P(CorpusReplay, EveryKeptInputPasses)
{
    const FuzzTarget& target = GetParam();
    const fs::path dir = fs::path(QX_FUZZ_DIR) / target.corpus;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    const auto files = CorpusFiles(dir);
    // Without this, an emptied corpus would pass having replayed nothing.
    ASSERT_FALSE(files.empty()) << "no inputs kept in " << dir;
    for (const fs::path& file : files)
    {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        // Catching per file names the offending input and lets the rest still run. A crash or a
        // hang is not caught here and ends or stalls the whole test program.
        try
        {
            EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0) << file.filename();
        }
        catch (const std::exception& e)
        {
            ADD_FAILURE() << file.filename() << ": " << e.what();
        }
    }
}

// The row's name becomes the end of the test name, as in
// Fuzz/CorpusReplay.EveryKeptInputPasses/Message. GoogleTest therefore needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.name); });

// A corpus nobody replays would protect nothing: every corpus folder has its entry above.
TEST(CorpusReplayTable, NamesEveryCorpusFolder)
{
    // Held as strings so that std::find compares the text and not the pointers.
    std::vector<std::string> listed;
    for (const FuzzTarget& t : kTargets)
        listed.push_back(t.corpus);
    for (const auto& sub : fs::directory_iterator(QX_FUZZ_DIR))
    {
        const fs::path corpusRoot = sub.path() / "corpus";
        // Passes over plain files in the fuzz folder as well as folders that have no corpus.
        if (!fs::is_directory(corpusRoot))
            continue;
        for (const auto& corpus : fs::directory_iterator(corpusRoot))
        {
            // generic_string gives forward slashes on each platform, matching the table's
            // spelling, as in runtime/corpus/message.
            const std::string relative = fs::relative(corpus.path(), QX_FUZZ_DIR).generic_string();
#ifndef QX_FUZZ_SIM
            // rfind from position 0 tests for a prefix. The folder is on disk in each build, but
            // its row exists only with the macro.
            if (relative.rfind("qx1-sim/", 0) == 0)
                continue;
#endif
#ifndef QX_FUZZ_GUI
            if (relative.rfind("gui/", 0) == 0)
                continue;
#endif
            EXPECT_NE(std::find(listed.begin(), listed.end(), relative), listed.end())
                << relative << " is not replayed";
        }
    }
}
} // namespace
