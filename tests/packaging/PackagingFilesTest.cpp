// qx1ctl's bash completion completes what qx1ctl takes (commands, options, the channels, the
// parameter paths of get and set), and the manual pages hold every program's options and every
// qx1ctl command.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <string>

namespace {
const juce::File kPackaging(QX_PACKAGING_DIR);

/** The words bash's completion offers for a command line (the last word is being typed). */
std::string Complete(const std::string& line)
{
    const juce::File script = juce::File::createTempFile("qx-complete.sh");
    // The line is pasted unquoted into the array, so bash splits it into words itself. A trailing
    // space adds an empty word, as a new word is being started: "qx1ctl ge" gives (qx1ctl, ge) and
    // "qx1ctl " gives (qx1ctl, ''), both with COMP_CWORD 1. The line also stands between single
    // quotes and so must not contain one. Offers come out sorted, each followed by a space.
    script.replaceWithText("source '" + kPackaging.getChildFile("completion/qx1ctl").getFullPathName() +
                               "'\n"
                               "COMP_WORDS=(" +
                               juce::String(line) +
                               ")\n"
                               "[[ '" +
                               juce::String(line) +
                               "' == *' ' ]] && COMP_WORDS+=('')\n"
                               "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "_qx1ctl\n"
                               "((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\" | sort | tr '\\n' ' '\n",
                           false, false, "\n");
    std::string out;
    // Error output is merged in, so a bash error shows up in the compared text.
    if (FILE* pipe = ::popen(("bash '" + script.getFullPathName().toStdString() + "' 2>&1").c_str(), "r"))
    {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    script.deleteFile();
    return out;
}

TEST(PackagingFilesTest, Qx1ctlsCompletionOffersCommandsOptionsChannelsAndPaths)
{
    const struct
    {
        const char* line;
        const char* offered;
    } cases[] = {
        {"qx1ctl ge", "get "},
        {"qx1ctl im", "import-eq "},
        {"qx1ctl get Output3/outputGa", "Output3/outputGain "},
        {"qx1ctl --unit qx1-sim set InputA/Band3Fr", "InputA/Band3Freq "},
        {"qx1ctl --json get InputB/HPFT", "InputB/HPFType "},
        {"qx1ctl set InputA/Band3Freq ", ""},
        {"qx1ctl import-eq eq.txt --channel Out", "Output1 Output2 Output3 Output4 Output5 Output6 "},
        {"qx1ctl get --f", "--file "},
        {"qx1ctl --q", "--quiet "},
        {"qx1ctl store 3 --na", "--name "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Complete(c.line), c.offered) << c.line;
    // Only looks for some of the commands, so adding one to the tool does not break this check.
    const std::string all = Complete("qx1ctl ");
    for (const char* command : {"devices", "pull", "push", "get", "set", "monitor", "export-eq"})
        EXPECT_NE(all.find(std::string(command) + " "), std::string::npos) << command << " in: " << all;
}

juce::String Page(const char* name)
{
    // The decompressor is told not to delete its source, as the file stream is a local; declared
    // first, it outlives the decompressor.
    juce::FileInputStream file(kPackaging.getChildFile("man").getChildFile(juce::String(name) + ".1.gz"));
    juce::GZIPDecompressorInputStream page(&file, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return page.readEntireStreamAsString();
}

TEST(PackagingFilesTest, ManualPagesHoldEveryOptionAndEveryQx1ctlCommand)
{
    const juce::String editor = Page("qorvex-editor");
    EXPECT_TRUE(editor.startsWith(".TH QORVEX-EDITOR 1 ")) << editor.substring(0, 80);
    // Manual pages write a literal hyphen as \-, so "--demo" is searched for in its escaped form.
    for (const char* option : {"\\-\\-demo", "\\-\\-scale N", "\\-\\-version", ".SH FILES"})
        EXPECT_TRUE(editor.contains(option)) << option;

    const juce::String sim = Page("qx1-sim");
    for (const char* option : {"\\-\\-device\\-dir DIR", "\\-\\-unplug\\-after N", ".SH \"CONTROL COMMANDS\""})
        EXPECT_TRUE(sim.contains(option)) << option;

    // Every command of qx1ctl's own list has its section.
    const juce::String ctl = Page("qx1ctl");
    juce::ChildProcess help;
    ASSERT_TRUE(help.start(juce::StringArray{QX1CTL_PROGRAM, "--help"}));
    const juce::String text = help.readAllProcessOutput();
    bool inCommands = false;
    int commands = 0;
    for (const juce::String& line : juce::StringArray::fromLines(text))
    {
        // Commands are the indented lines after this heading. Any line not starting with a space,
        // a blank one included, ends the list, and three or more spaces mark a continuation line,
        // which is skipped.
        if (line == "Commands:")
            inCommands = true;
        else if (!line.startsWith(" "))
            inCommands = false;
        else if (inCommands && !line.startsWith("   "))
        {
            const juce::String command = line.trim().upToFirstOccurrenceOf(" ", false, false);
            // The first word is the command: "export-eq" is looked up as ".SS export\-eq". The
            // newline makes the heading match as a whole, not as the start of a longer one.
            EXPECT_TRUE(ctl.contains(".SS " + command.replace("-", "\\-") + "\n")) << command;
            ++commands;
        }
    }
    // Keeps the test from passing when the help text changes shape and the loop finds few commands
    // or none.
    EXPECT_GT(commands, 15);
}
} // namespace
