/*
 * Runs qx1ctl as a child process against a simulator that lives in the test process; the two meet
 * in a temporary directory. SetUp makes that directory, startUnit puts a simulator on its devices
 * folder, and ctl or ctlRaw forks the program and hands back its exit code and both output
 * streams. The unit functions ask the simulator directly, so a test can compare what the program
 * reported with what the unit holds.
 */
#include "CtlFixture.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ctltest {
namespace {

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

size_t LineCount(const std::string& text)
{
    // A last line without its newline still counts: "a\nb" gives 2, "a\n" gives 1 and an empty
    // text 0.
    size_t n = 0;
    for (char c : text)
        n += c == '\n';
    if (!text.empty() && text.back() != '\n')
        ++n;
    return n;
}

void CtlFixture::SetUp()
{
    // mkdtemp overwrites the X's in place, so it needs a writable buffer; dir_ is set only once
    // the folder exists.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qx1ctl-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
}

void CtlFixture::TearDown()
{
    // The unit stops before the folder it works in is deleted.
    stopUnit();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

qx::sim::SimConfig CtlFixture::unitConfig() const
{
    qx::sim::SimConfig c;
    c.deviceDir = deviceDir();
    c.name = "unit";
    c.meterIntervalMs = 0;
    c.displayIntervalMs = 0;
    c.reenumerateMs = 30;
    c.verbose = std::getenv("QX1_SIM_VERBOSE") != nullptr;
    return c;
}

void CtlFixture::startUnit(const qx::sim::SimConfig& config)
{
    // A test may start a second unit; the old one has to leave the shared device directory first.
    stopUnit();
    sim_ = std::make_unique<qx::sim::SimServer>(config);
    XString error;
    ASSERT_TRUE(sim_->start(error)) << error;
}

void CtlFixture::stopUnit()
{
    if (sim_)
        sim_->stop();
    sim_.reset();
}

CtlRun CtlFixture::ctl(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"--device-dir", deviceDir()};
    all.insert(all.end(), args.begin(), args.end());
    return ctlRaw(all);
}

CtlRun CtlFixture::ctlRaw(const std::vector<std::string>& args)
{
    const auto outFile = dir_ / "stdout.txt";
    const auto errFile = dir_ / "stderr.txt";
    CtlRun r;
    const pid_t pid = ::fork();
    if (pid < 0)
        return r;
    if (pid == 0)
    {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The chdir makes a relative argument such as "saved" land where path("saved") looks.
        if (out < 0 || err < 0 || ::chdir(dir_.c_str()) != 0)
            ::_exit(126);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("QX1CTL_LINK_TIMING", "fast", 1);
        if (fileSizeLimit_ > 0)
        {
            // A write past the limit then fails with EFBIG instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            // Both the ignored signal and the limit survive execv, so they apply to qx1ctl itself.
            rlimit limit{rlim_t(fileSizeLimit_), rlim_t(fileSizeLimit_)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(QX1CTL_EXE)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(QX1CTL_EXE, argv.data());
        ::_exit(127);
    }
    // A hanging run fails the test instead of the suite.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "qx1ctl did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A run ended by a signal gives 128 plus its number, so SIGKILL (9) reads as 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    r.out = readAll(outFile);
    r.err = readAll(errFile);
    return r;
}

std::string CtlFixture::unit(const std::string& line) { return sim_ ? sim_->execute(line) : std::string(); }

std::optional<double> CtlFixture::unitValue(const std::string& path)
{
    const std::string answer = unit("get " + path);
    const size_t eq = answer.find(" = ");
    if (answer.rfind("ok", 0) != 0 || eq == std::string::npos)
        return std::nullopt;
    // The number starts 3 characters after eq, past " = ".
    return std::strtod(answer.c_str() + eq + 3, nullptr);
}

} // namespace ctltest
