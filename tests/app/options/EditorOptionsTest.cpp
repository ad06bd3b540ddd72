// "--scale" on the editor's command line: the five zoom steps in either form are taken, anything
// else ends the program at once with one line saying why and exit status 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the editor as a child with a given command line and compares its exit status and both
// output streams with what is expected. Editor does the whole round: it builds the arguments,
// redirects the streams into pipes, drains them through ReadAll, and then collects the status. The
// tests add "--version" where a scale is accepted, so that the program ends by itself.
extern char** environ;

namespace {
struct Outcome
{
    // Stays -1 when a pipe or the spawn fails or the program dies of a signal, so it cannot be
    // mistaken for an exit status.
    int status = -1;
    std::string out, err;
};

// Reads until end of file or an error, then closes fd, so the caller gives the descriptor up. End
// of file comes once every write end of the pipe is closed.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

Outcome Editor(std::vector<std::string> args)
{
    // The program goes in before the pointers are gathered, since inserting moves the strings.
    args.insert(args.begin(), QX_EDITOR_PROGRAM);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    Outcome run;
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // No display: a command line the editor takes would otherwise start it.
    std::vector<std::string> env;
    // The test is for a prefix, so WAYLAND_DISPLAY needs its own: it contains "DISPLAY=" but does
    // not begin with it.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed by now; with one open, this read would never see the end.
    run.out = ReadAll(out[0]);
    run.err = ReadAll(err[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

TEST(EditorOptionsTest, AnUnknownScaleIsOneLineAndExitStatus2)
{
    // The texts are compared whole, so an extra line fails. An empty value leaves two spaces in
    // the message, while a missing one reads "(none)". In the third case the bad scale wins over
    // "--version", as standard output must stay empty.
    const struct
    {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--scale", "130"}, "qorvex-editor: unknown scale 130 (use 100, 125, 150, 175 or 200)\n"},
        {{"--scale=1.3"}, "qorvex-editor: unknown scale 1.3 (use 100, 125, 150, 175 or 200)\n"},
        {{"--scale", "big", "--version"}, "qorvex-editor: unknown scale big (use 100, 125, 150, 175 or 200)\n"},
        {{"--scale="}, "qorvex-editor: unknown scale  (use 100, 125, 150, 175 or 200)\n"},
        {{"--scale"}, "qorvex-editor: unknown scale (none) (use 100, 125, 150, 175 or 200)\n"},
    };
    for (const auto& c : cases)
    {
        const Outcome run = Editor(c.args);
        EXPECT_EQ(run.status, 2) << c.args[0];
        EXPECT_EQ(run.err, c.said) << c.args[0];
        EXPECT_EQ(run.out, "") << c.args[0];
    }
}

TEST(EditorOptionsTest, TheFiveStepsAreTakenAsPercentagesOrFactors)
{
    // The list mixes the forms: 1.75 stands for 175 and 2 for 200.
    for (const char* scale : {"100", "125", "150%", "1.75", "2"})
    {
        const Outcome separate = Editor({"--scale", scale, "--version"});
        EXPECT_EQ(separate.status, 0) << scale << ": " << separate.err;
        EXPECT_EQ(separate.out.rfind("Qorvex Editor ", 0), 0u) << scale;
        const Outcome joined = Editor({std::string("--scale=") + scale, "--version"});
        EXPECT_EQ(joined.status, 0) << scale << ": " << joined.err;
    }
    const Outcome help = Editor({"--help"});
    EXPECT_NE(help.out.find("--scale N"), std::string::npos) << help.out;
}
} // namespace
