// The control socket's costs, over a real Unix socket with the whole parameter tree behind it
// and a thread standing in for the GUI thread (it runs what the server posts):
//   GetOnOneConnection   1000 get requests answered, one after the other, on one connection
//   WatchSeesSet         a set by one client until a watcher hears of it (latency per pair)
//   MeterWatchers        the process's CPU with N clients watching meters that change every
//                        20 ms, per second of wall time (cpu_percent; 0 clients is the floor)
//   Qx1ctlGet/Qx1ctlSet  qx1ctl started as a process, through the socket, until it exits
//                        (the editor's own 100 ms send comes on top for set)

#include "device/control/ControlPaths.h"
#include "device/control/ControlService.h"
#include "params/ParamTree.h"
#include "params/XParam.h"
#include "params/XParamGroup.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using qx::control::ControlService;

// Runs posted work one piece at a time, in the order posted, on a single thread, as a GUI message
// loop would.
class GuiThread
{
public:
    GuiThread()
        : thread([this] {
              std::unique_lock<std::mutex> lock(mutex);
              while (!stop)
              {
                  // The predicate is tested under the lock, so work posted before the wait begins
                  // is not missed. A wake-up for stop still empties the queue before the outer
                  // loop tests stop.
                  cv.wait(lock, [this] { return stop || !queue.empty(); });
                  while (!queue.empty())
                  {
                      // Moved out and popped before unlocking, because other threads may change
                      // the deque while the work runs. Running it unlocked also lets the work
                      // itself call post.
                      auto work = std::move(queue.front());
                      queue.pop_front();
                      lock.unlock();
                      work();
                      lock.lock();
                  }
              }
          })
    {
    }
    ~GuiThread()
    {
        {
            // Setting stop under the mutex keeps it from slipping in between the worker's test and
            // its sleep, which would lose the wake-up. The lock is released before join, since the
            // worker needs it to finish.
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        cv.notify_all();
        thread.join();
    }
    void post(std::function<void()> work)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(work));
        }
        cv.notify_one();
    }
    /** Runs work there and waits for it. */
    void run(std::function<void()> work)
    {
        // The posted lambda refers to this local and to work; both stay valid because run does not
        // return until done is set. Calling run from the GUI thread itself would spin forever, as
        // the thread could never reach the new work.
        std::atomic<bool> done{false};
        post([&] {
            work();
            done = true;
        });
        while (!done)
            std::this_thread::yield();
    }

private:
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::function<void()>> queue;
    bool stop = false;
    // Declared last so that the mutex, condition variable, queue and flag exist before the thread
    // starts using them.
    std::thread thread;
};

struct World
{
    World()
    {
        // createTempFile merely picks an unused name; the mkdir calls make the directories,
        // parents first.
        root = juce::File::createTempFile("ctlbench").getFullPathName().toStdString();
        mkdir(root.c_str(), 0700);
        mkdir((root + "/run").c_str(), 0700);
        mkdir((root + "/dev").c_str(), 0700);
        mkdir((root + "/dev/unit0").c_str(), 0700);
        // Set before the service starts, and inherited by the qx1ctl processes started later, so
        // that they work in the same private folders.
        setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
        setenv("QX1_DEVICE_DIR", (root + "/dev").c_str(), 1);
        gui.run([this] {
            service = std::make_unique<ControlService>(
                [this](std::function<void()> w) { gui.post(std::move(w)); },
                [this] {
                    return ControlService::UnitStatus{"unit0", root + "/dev/unit0", true};
                });
            XString error;
            if (!service->start(qx::control::socketPath("editor"), error))
                std::abort();
        });
    }
    ~World()
    {
        gui.run([this] { service.reset(); });
        juce::File(root).deleteRecursively();
    }
    qx::ParamTree tree;
    GuiThread gui;
    std::unique_ptr<ControlService> service;
    XString root;
};

World& TheWorld()
{
    // Built on the first call and shared by the benchmarks afterwards, so parameter values set in
    // one are still there in the next.
    static World* world = new World;
    return *world;
}

// A blocking connection that exchanges newline-terminated JSON. TheWorld() has to be called first,
// or there is no socket to connect to.
class Client
{
public:
    Client()
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", qx::control::socketPath("editor").c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            std::abort();
    }
    ~Client() { close(fd); }
    // MSG_NOSIGNAL makes a closed connection an error result instead of a SIGPIPE that would end
    // the benchmark.
    void send(const std::string& line) { (void)!::send(fd, line.data(), line.size(), MSG_NOSIGNAL); }
    // A stream keeps no message boundaries, so bytes after the newline wait in the buffer. If
    // "a\nb\nc" arrives, two calls return "a" and "b" from one recv, and the third reads on until
    // the rest of "c" is there. A closed or failed connection gives an empty string.
    std::string line()
    {
        for (;;)
        {
            const size_t nl = in.find('\n');
            if (nl != std::string::npos)
            {
                std::string l = in.substr(0, nl);
                in.erase(0, nl + 1);
                return l;
            }
            char buffer[65536];
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return {};
            in.append(buffer, size_t(n));
        }
    }
    /** Reads and drops whatever has arrived. */
    void drain()
    {
        char buffer[65536];
        // MSG_DONTWAIT makes recv fail once nothing is pending, which ends the loop. The bytes
        // bypass the line buffer, so line() called afterwards may begin in mid-message.
        while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        {
        }
    }
    int fd = -1;
    std::string in;
};

void GetOnOneConnection(benchmark::State& state)
{
    TheWorld();
    Client c;
    // The raw string keeps both backslashes, which JSON reads as one. The newline needs an
    // ordinary literal, as a raw one would send a backslash and an n.
    const std::string request = R"({"id":1,"cmd":"get","path":"Output3\\outputGain"})"
                                "\n";
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
        {
            c.send(request);
            benchmark::DoNotOptimize(c.line());
        }
    state.SetLabel("1000 gets per iteration");
}
// Wall time, because much of the work happens on threads other than the one being measured. With
// 1000 gets per iteration, milliseconds read directly as microseconds per get.
BENCHMARK(GetOnOneConnection)->Unit(benchmark::kMillisecond)->UseRealTime();

void WatchSeesSet(benchmark::State& state)
{
    TheWorld();
    Client watcher;
    Client setter;
    watcher.send(R"({"id":1,"cmd":"watch","path":"Output4\\outputGain"})"
                 "\n");
    // The value now (an earlier run left one): every set below changes it.
    const juce::var watched = juce::JSON::parse(juce::String(watcher.line()));
    double value = double(watched["result"]["values"][0]["value"]);
    for (auto _ : state)
    {
        // Starting from 0 the values run -6, -12, -6 and so on.
        value = value == -6 ? -12 : -6; // always a change the watcher hears of
        setter.send(R"({"id":2,"cmd":"set","path":"Output4\\outputGain","value":)" + std::to_string(value) + "}\n");
        // The setter's answer is read first: after a refused set, waiting for the watcher could
        // block for good.
        const std::string answer = setter.line();
        if (answer.find("\"error\"") != std::string::npos)
        {
            state.SkipWithError(answer.c_str());
            break;
        }
        benchmark::DoNotOptimize(watcher.line());
    }
}
BENCHMARK(WatchSeesSet)->Unit(benchmark::kMicrosecond)->UseRealTime();

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void MeterWatchers(benchmark::State& state)
{
    World& w = TheWorld();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < state.range(0); ++i)
    {
        clients.push_back(std::make_unique<Client>());
        clients.back()->send(R"({"id":1,"cmd":"watch","paths":["meters"]})"
                             "\n");
        // Waiting for the answer puts the watch in place before the measurement begins.
        clients.back()->line();
    }
    std::vector<XParam*> meters;
    w.gui.run([&] { meters = ControlService::meterParams(); });
    for (auto _ : state)
    {
        const double cpu = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // Drives a sawtooth: steps 0 to 49 give -60 to -11, and step 50 starts again at -60.
        int step = 0;
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
        {
            // The unit's meter reports, as the receive thread applies them.
            for (XParam* m : meters)
                m->SetValueRaw(-60.0 + (step % 50), false);
            ++step;
            // Emptied at each step so that unread meter events do not pile up in the sockets.
            for (auto& c : clients)
                c->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Divided by the measured wall time, as the last sleep runs past the second: 0.051 s of
        // CPU in 1.02 s gives 5. Two busy threads can exceed 100, and a later iteration overwrites
        // the value.
        state.counters["cpu_percent"] = 100.0 * (ProcessCpuSeconds() - cpu) / wall;
    }
}
BENCHMARK(MeterWatchers)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

#ifdef QX1CTL_EXE
void RunQx1ctl(benchmark::State& state, const juce::StringArray& args)
{
    TheWorld();
    // Arguments go to the program as a list, without a shell, so the backslash in a path arrives
    // unchanged.
    juce::StringArray command{QX1CTL_EXE};
    command.addArray(args);
    for (auto _ : state)
    {
        juce::ChildProcess child;
        if (!child.start(command, juce::ChildProcess::wantStdOut))
            std::abort();
        // Reads until the child closes its output, before waiting for its exit; a child blocked on
        // a full pipe would never finish.
        benchmark::DoNotOptimize(child.readAllProcessOutput());
        child.waitForProcessToFinish(30000);
        if (child.getExitCode() != 0)
            state.SkipWithError("qx1ctl failed");
    }
}
void Qx1ctlGet(benchmark::State& state) { RunQx1ctl(state, {"get", "Output2\\outputGain"}); }
void Qx1ctlSet(benchmark::State& state) { RunQx1ctl(state, {"set", "Output2\\outputGain", "-6.5"}); }
BENCHMARK(Qx1ctlGet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly();
BENCHMARK(Qx1ctlSet)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly();
#endif

} // namespace
