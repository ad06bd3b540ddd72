/*
 * Runs one simulated unit on a worker thread built around a single poll loop. Transfers from the
 * editor go to the boot loader model or the application protocol, depending on the mode, and their
 * replies pass through a queue ordered by due time. Meters and display updates share that queue
 * but give way when it grows. Restarts, replugging and saving are deadlines that the loop checks
 * after the sockets. While the thread runs, other threads hand in command lines through a locked
 * list and an eventfd, so the unit's state is worked on by the loop alone; start comes first, and
 * stop joins the thread before closing anything.
 */
#include "SimServer.h"

#include "StateFile.h"
#include "platform/DeviceDirectory.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qx::sim {
namespace {

// Beyond this backlog the unit stops sending meters and display so that answers get through.
constexpr size_t kLiveTrafficBacklog = 8;
// Delay between the first unsaved change and the write of the state file, so that a burst of
// changes costs one write.
constexpr int kSaveDelayMs = 300;
// Steps per decibel: readings are multiplied by this, rounded and divided again.
constexpr int kMeterQuantum = 2; // meters travel in half-decibel steps
constexpr int kLoadIntervalMs = 1000;

// Milliseconds left until t, for use as a poll timeout. A deadline in the past gives 0, and one
// further away than a minute is cut to 60000; the loop then wakes early, finds nothing due and
// computes the rest anew.
int msUntil(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point t)
{
    const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count();
    return int(std::clamp<long long>(d, 0, 60000));
}

} // namespace

// Nothing is opened or loaded here; that waits for start(). The parameter has been moved from by
// the time the body runs, so the body reads config_.
SimServer::SimServer(SimConfig config) : config_(std::move(config))
{
    deviceDir_ = config_.deviceDir.empty() ? qx::deviceDirectory() : config_.deviceDir;
    faults_.settings = config_.faults;
    if (config_.signal == "program")
        meters_.setProgram();
    else if (config_.signal == "silent")
        meters_.setSilent();
    else
    {
        // The option parser has already checked that the text is a number. Both inputs get the
        // same level.
        const float level = std::strtof(config_.signal.c_str(), nullptr);
        meters_.setFixedSignal(0, level);
        meters_.setFixedSignal(1, level);
    }
}

SimServer::~SimServer() { stop(); }

void SimServer::log(const char* fmt, ...) const
{
    if (!config_.verbose)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::fprintf(stderr, "qx1-sim[%s]: ", config_.name.c_str());
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

// Calling it on a running unit does nothing and returns true. Each failure leaves no thread and no
// open wakeFd behind, so the caller may try again.
bool SimServer::start(XString& error)
{
    if (thread_.joinable())
        return true;
    if (!config_.stateFile.empty() && !load(error))
        return false;
    // Explicit settings are applied after loading so that they win over the state file; unset ones
    // leave the loaded value alone.
    if (config_.lock)
        state_.lock = *config_.lock;
    if (config_.firmwareCurrent)
        state_.firmwareCurrent = *config_.firmwareCurrent;
    // A unit switched off in its boot loader starts there again.
    if (state_.inBootLoader)
    {
        mode_ = Mode::BootLoader;
        boot_.reset();
    }
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
    {
        error = "eventfd failed";
        return false;
    }
    if (!sockets.plug(deviceDir_, config_.name, error))
    {
        ::close(wakeFd);
        // Back to -1 because stop() takes a valid descriptor as the sign of a started unit and
        // would otherwise close it again and save.
        wakeFd = -1;
        return false;
    }
    // Has to be cleared before the thread exists: after an earlier stop() it is still true, and
    // run() would return at once.
    stop_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// May be called repeatedly, also by the destructor: the second time there is no thread to join and
// wakeFd is -1, so nothing is saved again.
void SimServer::stop()
{
    if (thread_.joinable())
    {
        stop_ = true;
        const uint64_t one = 1;
        // Wakes poll, which may be waiting without a timeout and would not notice stop_ by itself.
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
        thread_.join();
    }
    {
        // Commands that arrived too late still get an answer.
        std::lock_guard<std::mutex> lock(commandMutex);
        // Each waiting caller is blocked on its future, and with the worker gone nobody else would
        // fulfil it.
        for (Command* c : commands_)
            c->answer.set_value("error: simulator stopped");
        commands_.clear();
    }
    sockets.unplug();
    if (wakeFd >= 0)
    {
        ::close(wakeFd);
        wakeFd = -1;
        if (!config_.stateFile.empty())
            save();
    }
}

XString SimServer::devicePath() const { return deviceDir_ + "/" + config_.name; }

// Runs one control command and waits for its answer. Without a worker thread the command runs
// directly on the caller's thread. It must not be called from the worker itself, which would then
// wait for an answer that only it can give.
XString SimServer::execute(const XString& line)
{
    if (!thread_.joinable())
        return command(line);
    // The command lives on this stack frame and the list holds only a pointer to it; waiting in
    // answer.get() keeps it alive until the worker is done. The future is taken before the pointer
    // is published because the worker may answer at once.
    Command c{line, {}};
    std::future<XString> answer = c.answer.get_future();
    {
        std::lock_guard<std::mutex> lock(commandMutex);
        commands_.push_back(&c);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    return answer.get();
}

void SimServer::runCommands()
{
    // Reading resets the eventfd to zero however many writes it collected. It comes before the
    // list is emptied, so a command added after the last look causes a fresh wake-up instead of
    // being missed.
    uint64_t count;
    [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
    for (;;)
    {
        Command* c = nullptr;
        {
            std::lock_guard<std::mutex> lock(commandMutex);
            if (commands_.empty())
                return;
            c = commands_.front();
            commands_.pop_front();
        }
        // Executed outside the lock so that other threads can add commands meanwhile. c must not
        // be touched after set_value, since the waiting caller may already have returned and
        // destroyed it.
        c->answer.set_value(command(c->line));
    }
}

// ---- traffic -------------------------------------------------------------------------------

void SimServer::sendPacket(uint8_t id, const XList<uint8_t>& payload, bool answer)
{
    // Without a complete session the packet is discarded, not kept for the next editor. The faults
    // below apply to answers only; meters and display pass answer = false or go through the
    // protocol. The drop test comes first, so a lost answer is not replaced by junk either.
    if (!sockets.sessionActive())
        return;
    if (answer && faults_.dropAnswer())
    {
        log("dropped answer id %d", id);
        return;
    }
    if (answer && faults_.settings.garbage)
    {
        queue(faults_.garbage(12 + payload.size()), 0);
        return;
    }
    queue(buildPacket(id, payload), 0);
}

void SimServer::queue(XList<uint8_t> bytes, int delayMs)
{
    if (!sockets.sessionActive())
        return;
    // A reply with delay 0 queued behind one due in 500 ms also becomes due in 500 ms. The
    // immediate flush sends what is due now, and since a failed send ends the session, callers
    // cannot assume it is still active afterwards.
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
    // Replies keep their order: a quick one never overtakes a slow one.
    if (!outbox.empty())
        due = std::max(due, outbox.back().due);
    outbox.push_back({std::move(bytes), due});
    flushOutbox();
}

void SimServer::flushOutbox()
{
    const int fd = sockets.sessionFd(1);
    const auto now = Clock::now();
    while (fd >= 0 && !outbox.empty() && outbox.front().due <= now)
    {
        const XList<uint8_t>& b = outbox.front().bytes;
        // On a SOCK_SEQPACKET socket a packet is sent whole or not at all, so there is no partial
        // send to continue. MSG_NOSIGNAL turns a closed peer into an error return instead of a
        // SIGPIPE that would end the process.
        const ssize_t n = ::send(fd, b.data(), b.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the editor is behind; poll tells us when there is room again
        if (n < 0)
        {
            log("editor went away while sending");
            endSession();
            return;
        }
        outbox.pop_front();
    }
}

void SimServer::beginSession()
{
    log("editor connected");
    outbox.clear();
    faults_.resetCounters();
    sentMeter.fill(0xFFFFFFFFu);
    // Restarting the clocks puts the first periodic update one interval after connecting and keeps
    // the time without an editor out of the elapsed time given to the meters.
    lastMeter = lastDisplay = lastLoad = Clock::now();
    boot_.abortCommand();
    if (mode_ == Mode::Application && config_.displayIntervalMs > 0)
    {
        // A new editor has seen none of the picture, so all 17 blocks are sent. They do not count
        // as answers for the drop fault.
        display_.render(displayContent());
        for (auto& block : display_.takeBlocks(true))
            sendPacket(msg::DisplayBlock, block, false);
    }
}

// Also used when no session is active, as after sockets.unplug(); then it just clears the queue,
// whose replies were meant for the former editor.
void SimServer::endSession()
{
    if (sockets.sessionActive())
        log("editor disconnected");
    sockets.endSession();
    outbox.clear();
}

void SimServer::readEditor()
{
    // Large enough for any boot-loader page; a longer transfer is cut and flagged by MSG_TRUNC.
    uint8_t buf[4096];
    for (;;)
    {
        // Looked up anew in each round because handling a transfer can end the session when a
        // reply fails to send.
        const int fd = sockets.sessionFd(0);
        if (fd < 0)
            return;
        // With MSG_TRUNC recv returns the real length of the transfer: one of 5000 bytes gives
        // 5000 although only 4096 were stored, which is how the check below recognises it.
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0)
        {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                endSession();
            return;
        }
        if (n == 0)
        {
            endSession();
            return;
        }
        if (size_t(n) > sizeof buf)
        {
            log("ignored oversized transfer of %zd bytes", n);
            if (mode_ == Mode::BootLoader)
                queue({'N', 'A', 'K'}, 0);
            continue;
        }
        handleTransfer(buf, size_t(n));
        // The unplug waits until the handler has returned, because it closes the sockets and
        // clears the queue that the handler may still be using. Transfers not yet read are lost
        // with the link.
        if (unplugRequested)
        {
            unplugRequested = false;
            unplug(unplugMode, unplugForMs);
            return;
        }
    }
}

void SimServer::handleTransfer(const uint8_t* data, size_t n)
{
    // Counted first, but the transfer is still processed: with a limit of 3 the third one takes
    // effect before the unit detaches.
    const bool unplugNow = faults_.packetReceived();
    if (mode_ == Mode::BootLoader)
    {
        // Delays add up because the device works through its steps in turn: replies with 10 and 20
        // ms become due after 10 and 30 ms, and a requested start follows at 80 ms.
        int delay = 0;
        for (BootReply& r : boot_.handle(data, n))
        {
            delay += r.delayMs;
            queue(std::move(r.bytes), delay);
        }
        if (boot_.takeDirty())
        {
            // Once set, the flag survives here until an update completes, even if the boot loader
            // model is reset in between.
            state_.applicationIncomplete = state_.applicationIncomplete || boot_.erasedAnything();
            memoryChanged();
        }
        if (boot_.startRequested())
            leaveBootAt = Clock::now() + std::chrono::milliseconds(delay + 50);
    }
    else
    {
        Packet p;
        if (parsePacket(data, n, p))
        {
            received_[p.id].fetch_add(1);
            log("packet id %d, %zu payload bytes", p.id, p.payload.size());
            protocol.handle(p);
        }
        else
            log("ignored a transfer of %zu bytes that is not a packet", n);
    }
    // A restart into the boot loader requested by the same transfer takes precedence over the
    // fault. Otherwise the unit comes back in its present mode, or stays away if replugAfterMs is
    // 0.
    if (unplugNow && !unplugRequested)
    {
        log("fault: unplugging after %d packets", faults_.settings.unplugAfterPackets);
        unplugRequested = true;
        unplugMode = mode_;
        unplugForMs = faults_.settings.replugAfterMs;
    }
}

// ---- plugging ------------------------------------------------------------------------------

void SimServer::enterBootLoader()
{
    log("entering the boot loader");
    unplugRequested = true;
    unplugMode = Mode::BootLoader;
    // At least 1 ms, since 0 would tell unplug() to stay detached and --reenumerate-ms 0 is a
    // valid setting.
    unplugForMs = std::max(1, config_.reenumerateMs);
}

// Detaches now and notes how to return; mode_ itself changes in replug(). An afterMs of 0 or less
// sets no timer.
void SimServer::unplug(Mode comeBackAs, int afterMs)
{
    if (sockets.sessionActive())
        log("detaching from the editor");
    sockets.unplug(); // removes the folder before the editor sees its link drop
    endSession();
    // A start still pending from the boot loader must not fire while the unit is away.
    leaveBootAt.reset();
    replugMode = comeBackAs;
    // Switched off now, the unit would start as it is about to come back.
    if (state_.inBootLoader != (comeBackAs == Mode::BootLoader))
    {
        state_.inBootLoader = comeBackAs == Mode::BootLoader;
        memoryChanged();
    }
    if (afterMs > 0)
        replugAt = Clock::now() + std::chrono::milliseconds(afterMs);
    else
        replugAt.reset();
}

void SimServer::replug()
{
    replugAt.reset();
    if (sockets.plugged())
        return;
    mode_ = replugMode;
    if (mode_ == Mode::BootLoader)
        boot_.reset();
    if (state_.inBootLoader != (mode_ == Mode::BootLoader))
    {
        state_.inBootLoader = mode_ == Mode::BootLoader;
        memoryChanged();
    }
    XString error;
    if (!sockets.plug(deviceDir_, config_.name, error))
    {
        std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
        // The folder could not be created, perhaps because another unit holds it, so the next
        // attempt follows in a second; replugMode is kept for it.
        replugAt = Clock::now() + std::chrono::milliseconds(1000);
        return;
    }
    log("attached as %s", mode_ == Mode::BootLoader ? "boot loader" : "application");
}

void SimServer::leaveBootLoader()
{
    leaveBootAt.reset();
    // Three outcomes: a complete update starts the application as current firmware; erased or
    // still incomplete flash returns to the boot loader; if nothing was erased and the application
    // was whole, it starts unchanged.
    Mode next = Mode::Application;
    if (boot_.updateComplete())
    {
        state_.firmwareCurrent = true;
        state_.applicationIncomplete = false;
    }
    else if (boot_.erasedAnything() || state_.applicationIncomplete)
        next = Mode::BootLoader; // no complete application left to start
    if (boot_.userAreaErased())
    {
        state_.presets.eraseUser();
        state_.updateDirty();
    }
    memoryChanged();
    log("starting %s", next == Mode::Application ? "the application" : "nothing: flash incomplete");
    unplug(next, std::max(1, config_.reenumerateMs));
}

// The first change sets the deadline and later ones do not move it, so steady changes cannot put
// off the save for ever.
void SimServer::memoryChanged()
{
    if (!config_.stateFile.empty() && !saveAt)
        saveAt = Clock::now() + std::chrono::milliseconds(kSaveDelayMs);
}

void SimServer::save()
{
    // Cleared before writing, so a failed save is reported once and tried again after the next
    // change or in stop().
    saveAt.reset();
    XString error;
    if (!saveState(config_.stateFile, state_, error))
        std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
}

bool SimServer::load(XString& error) { return loadState(config_.stateFile, state_, error); }

// ---- live traffic --------------------------------------------------------------------------

void SimServer::tickMeters(Clock::time_point now)
{
    const int elapsed = int(std::chrono::duration_cast<std::chrono::milliseconds>(now - lastMeter).count());
    // Time and levels advance even when nothing is sent below, so the display keeps current
    // readings and the next step is not overlong.
    lastMeter = now;
    const MeterReadings& r = meters_.update(elapsed, state_.edit);
    if (outbox.size() > kLiveTrafficBacklog || protocol.bulkActive())
        return;
    auto report = [this](int wireId, float v) {
        // -12.3 dB gives -24.6, rounds to -25 and is reported as -12.5 dB. The detour through
        // int32_t keeps the sign when the value is converted back. A reading that rounds to the
        // step last sent is skipped.
        const uint32_t q = uint32_t(int32_t(std::lround(v * kMeterQuantum)));
        if (sentMeter[size_t(wireId)] == q)
            return;
        sentMeter[size_t(wireId)] = q;
        // Stored first because reportValue receives just the wire id.
        state_.edit.setValue(wireId, double(int32_t(q)) / kMeterQuantum);
        protocol.reportValue(wireId);
    };
    for (int ch = 0; ch < 2; ++ch)
        report(wire::input(ch, in::Meter), r.input[size_t(ch)]);
    for (int c = 0; c < 6; ++c)
    {
        report(wire::output(c, out::Meter), r.output[size_t(c)]);
        report(wire::output(c, out::GainReduction), r.gainReduction[size_t(c)]);
    }
    if (now - lastLoad >= std::chrono::milliseconds(kLoadIntervalMs))
    {
        lastLoad = now;
        // Load is kept in hundredths: 0.374 becomes 37 and is reported as 0.37.
        const uint32_t q = uint32_t(std::lround(r.dspLoad * 100));
        if (sentMeter[wire::DSPLoad] != q)
        {
            sentMeter[wire::DSPLoad] = q;
            state_.edit.setValue(wire::DSPLoad, double(q) / 100.0);
            protocol.reportValue(wire::DSPLoad);
        }
    }
}

DisplayContent SimServer::displayContent() const
{
    DisplayContent c;
    const int n = state_.currentPreset();
    // Presets above 20 are numbered from 1 again with an F: 7 shows as U07, 23 as F03.
    char code[8];
    std::snprintf(code, sizeof code, n <= kUserPresetCount ? "U%02d" : "F%02d",
                  n <= kUserPresetCount ? n : n - kUserPresetCount);
    c.presetCode = code;
    c.presetName = state_.currentName();
    c.configName = configurationName(int(state_.edit.value(wire::CurrentConfig)));
    // A lock hides the compare state, since the line has room for one status.
    switch (state_.effectiveLock())
    {
    case LockState::Slaved: c.status = "SLAVE"; break;
    case LockState::Locked: c.status = "LOCKED"; break;
    default: c.status = state_.edit.value(wire::ListenMode) == 0 ? "COMPARE" : "";
    }
    const MeterReadings& r = meters_.readings();
    // Scaled over 60 dB: -15 dB gives 0.75, and -60 dB or less gives 0. Inputs fill levels 0 and
    // 1, outputs 2 to 7.
    for (int i = 0; i < 2; ++i)
        c.levels[size_t(i)] = Meters::fraction(r.input[size_t(i)], -60);
    for (int i = 0; i < 6; ++i)
        c.levels[size_t(2 + i)] = Meters::fraction(r.output[size_t(i)], -60);
    c.unsaved = state_.dirty();
    return c;
}

void SimServer::tickDisplay()
{
    // Set even when the update is skipped, so the next try comes a full interval later.
    // takeBlocks() is not called in that case, and the changes stay pending for it.
    lastDisplay = Clock::now();
    if (outbox.size() > kLiveTrafficBacklog)
        return;
    display_.render(displayContent());
    for (auto& block : display_.takeBlocks(false))
        sendPacket(msg::DisplayBlock, block, false);
}

// ---- loop ----------------------------------------------------------------------------------

int SimServer::pollTimeoutMs(Clock::time_point now) const
{
    // -1 lets poll wait for a descriptor alone; otherwise the nearest deadline wins, so 120 and
    // 300 ms give 120. A new timer in run() must be considered here too, or it would fire late.
    int t = -1;
    auto consider = [&](Clock::time_point due) {
        const int ms = msUntil(now, due);
        t = t < 0 ? ms : std::min(t, ms);
    };
    if (sockets.sessionActive() && mode_ == Mode::Application)
    {
        if (config_.meterIntervalMs > 0)
            consider(lastMeter + std::chrono::milliseconds(config_.meterIntervalMs));
        if (config_.displayIntervalMs > 0)
            consider(lastDisplay + std::chrono::milliseconds(config_.displayIntervalMs));
    }
    if (!outbox.empty())
        consider(outbox.front().due);
    for (const auto& due : {replugAt, leaveBootAt, saveAt})
        if (due)
            consider(*due);
    return t;
}

void SimServer::run()
{
    while (!stop_)
    {
        // Order is the wake descriptor, two listeners if plugged, then two session sockets if
        // connected, which makes five at most. The start indexes are remembered because the middle
        // group can be absent.
        pollfd fds[5];
        int count = 0;
        fds[count++] = {wakeFd, POLLIN, 0};
        const int listenAt = count;
        if (sockets.plugged())
        {
            fds[count++] = {sockets.listenFd(0), POLLIN, 0};
            fds[count++] = {sockets.listenFd(1), POLLIN, 0};
        }
        const int sessionAt = count;
        const bool session = sockets.sessionActive();
        if (session)
        {
            fds[count++] = {sockets.sessionFd(0), POLLIN, 0};
            const bool waiting = !outbox.empty() && outbox.front().due <= Clock::now();
            fds[count++] = {sockets.sessionFd(1), short(POLLIN | (waiting ? POLLOUT : 0)), 0};
        }
        const int rc = ::poll(fds, nfds_t(count), pollTimeoutMs(Clock::now()));
        // An interrupted poll leaves the revents at zero, so the round goes on to the timers
        // alone.
        if (rc < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            runCommands();
        if (stop_)
            break;

        // Both tests are needed: the commands just run may have closed the session, and one that
        // was not there before poll has no entries in fds.
        if (session && sockets.sessionActive())
        {
            // A hang-up is handled by reading as well, so transfers sent just before it are still
            // processed.
            if (fds[sessionAt].revents & (POLLIN | POLLHUP | POLLERR))
                readEditor();
            if (sockets.sessionActive() && (fds[sessionAt + 1].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                // The editor never writes here; anything readable is its hang-up.
                uint8_t junk[64];
                const ssize_t n = ::recv(sockets.sessionFd(1), junk, sizeof junk, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    endSession();
            }
        }
        if (sockets.plugged() && listenAt + 1 < count)
        {
            // An editor that reconnects at once may arrive before its old session's hang-up
            // was seen; look again so that it is not turned away as a second editor.
            if (sockets.sessionActive() && ((fds[listenAt].revents | fds[listenAt + 1].revents) & POLLIN))
            {
                pollfd s[2] = {{sockets.sessionFd(0), POLLIN, 0}, {sockets.sessionFd(1), POLLIN, 0}};
                if (::poll(s, 2, 0) > 0 && ((s[0].revents | s[1].revents) & (POLLHUP | POLLERR)))
                    endSession();
            }
            // The editor's two connections may arrive in different rounds; the session begins
            // once, in the round that completes the pair.
            const bool before = sockets.sessionActive();
            for (int pipe = 0; pipe < 2; ++pipe)
                if (fds[listenAt + pipe].revents & POLLIN)
                    sockets.accept(pipe);
            if (!before && sockets.sessionActive())
                beginSession();
        }

        const auto now = Clock::now();
        flushOutbox();
        if (sockets.sessionActive() && mode_ == Mode::Application)
        {
            if (config_.meterIntervalMs > 0 && now - lastMeter >= std::chrono::milliseconds(config_.meterIntervalMs))
                tickMeters(now);
            if (config_.displayIntervalMs > 0 &&
                now - lastDisplay >= std::chrono::milliseconds(config_.displayIntervalMs))
                tickDisplay();
        }
        // Waits for an empty queue because detaching clears it, and the boot loader's last reply
        // would be lost.
        if (leaveBootAt && now >= *leaveBootAt && outbox.empty())
            leaveBootLoader();
        if (replugAt && now >= *replugAt)
            replug();
        if (saveAt && now >= *saveAt)
            save();
    }
}

} // namespace qx::sim
