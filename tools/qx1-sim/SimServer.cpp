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
constexpr int kSaveDelayMs = 300;
constexpr int kMeterQuantum = 2; // meters travel in half-decibel steps
constexpr int kLoadIntervalMs = 1000;

int msUntil(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point t)
{
    const auto d = std::chrono::duration_cast<std::chrono::milliseconds>(t - now).count();
    return int(std::clamp<long long>(d, 0, 60000));
}

} // namespace

SimServer::SimServer(SimConfig config) : m_config(std::move(config))
{
    m_deviceDir = m_config.deviceDir.empty() ? qx::deviceDirectory() : m_config.deviceDir;
    m_faults.settings = m_config.faults;
    if (m_config.signal == "program")
        m_meters.setProgram();
    else if (m_config.signal == "silent")
        m_meters.setSilent();
    else
    {
        const float level = std::strtof(m_config.signal.c_str(), nullptr);
        m_meters.setFixedSignal(0, level);
        m_meters.setFixedSignal(1, level);
    }
}

SimServer::~SimServer() { stop(); }

void SimServer::log(const char* fmt, ...) const
{
    if (!m_config.verbose)
        return;
    va_list ap;
    va_start(ap, fmt);
    std::fprintf(stderr, "qx1-sim[%s]: ", m_config.name.c_str());
    std::vfprintf(stderr, fmt, ap);
    std::fputc('\n', stderr);
    va_end(ap);
}

bool SimServer::start(XString& error)
{
    if (m_thread.joinable())
        return true;
    if (!m_config.stateFile.empty() && !load(error))
        return false;
    if (m_config.lock)
        m_state.lock = *m_config.lock;
    if (m_config.firmwareCurrent)
        m_state.firmwareCurrent = *m_config.firmwareCurrent;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
    {
        error = "eventfd failed";
        return false;
    }
    if (!m_sockets.plug(m_deviceDir, m_config.name, error))
    {
        ::close(m_wakeFd);
        m_wakeFd = -1;
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimServer::stop()
{
    if (m_thread.joinable())
    {
        m_stop = true;
        const uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    {
        // Commands that arrived too late still get an answer.
        std::lock_guard<std::mutex> lock(m_commandMutex);
        for (Command* c : m_commands)
            c->answer.set_value("error: simulator stopped");
        m_commands.clear();
    }
    m_sockets.unplug();
    if (m_wakeFd >= 0)
    {
        ::close(m_wakeFd);
        m_wakeFd = -1;
        if (!m_config.stateFile.empty())
            save();
    }
}

XString SimServer::devicePath() const { return m_deviceDir + "/" + m_config.name; }

XString SimServer::execute(const XString& line)
{
    if (!m_thread.joinable())
        return command(line);
    Command c{line, {}};
    std::future<XString> answer = c.answer.get_future();
    {
        std::lock_guard<std::mutex> lock(m_commandMutex);
        m_commands.push_back(&c);
    }
    const uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(m_wakeFd, &one, sizeof one);
    return answer.get();
}

void SimServer::runCommands()
{
    uint64_t count;
    [[maybe_unused]] const auto n = ::read(m_wakeFd, &count, sizeof count);
    for (;;)
    {
        Command* c = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_commandMutex);
            if (m_commands.empty())
                return;
            c = m_commands.front();
            m_commands.pop_front();
        }
        c->answer.set_value(command(c->line));
    }
}

// ---- traffic -------------------------------------------------------------------------------

void SimServer::sendPacket(uint8_t id, const XList<uint8_t>& payload, bool answer)
{
    if (!m_sockets.sessionActive())
        return;
    if (answer && m_faults.dropAnswer())
    {
        log("dropped answer id %d", id);
        return;
    }
    if (answer && m_faults.settings.garbage)
    {
        queue(m_faults.garbage(12 + payload.size()), 0);
        return;
    }
    queue(buildPacket(id, payload), 0);
}

void SimServer::queue(XList<uint8_t> bytes, int delayMs)
{
    if (!m_sockets.sessionActive())
        return;
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
    // Replies keep their order: a quick one never overtakes a slow one.
    if (!m_outbox.empty())
        due = std::max(due, m_outbox.back().due);
    m_outbox.push_back({std::move(bytes), due});
    flushOutbox();
}

void SimServer::flushOutbox()
{
    const int fd = m_sockets.sessionFd(1);
    const auto now = Clock::now();
    while (fd >= 0 && !m_outbox.empty() && m_outbox.front().due <= now)
    {
        const XList<uint8_t>& b = m_outbox.front().bytes;
        const ssize_t n = ::send(fd, b.data(), b.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the editor is behind; poll tells us when there is room again
        if (n < 0)
        {
            log("editor went away while sending");
            endSession();
            return;
        }
        m_outbox.pop_front();
    }
}

void SimServer::beginSession()
{
    log("editor connected");
    m_outbox.clear();
    m_faults.resetCounters();
    m_sentMeter.fill(0xFFFFFFFFu);
    m_lastMeter = m_lastDisplay = m_lastLoad = Clock::now();
    m_boot.abortCommand();
    if (m_mode == Mode::Application && m_config.displayIntervalMs > 0)
    {
        m_display.render(displayContent());
        for (auto& block : m_display.takeBlocks(true))
            sendPacket(msg::DisplayBlock, block, false);
    }
}

void SimServer::endSession()
{
    if (m_sockets.sessionActive())
        log("editor disconnected");
    m_sockets.endSession();
    m_outbox.clear();
}

void SimServer::readEditor()
{
    // Large enough for any boot-loader page; a longer transfer is cut and flagged by MSG_TRUNC.
    uint8_t buf[4096];
    for (;;)
    {
        const int fd = m_sockets.sessionFd(0);
        if (fd < 0)
            return;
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
            if (m_mode == Mode::BootLoader)
                queue({'N', 'A', 'K'}, 0);
            continue;
        }
        handleTransfer(buf, size_t(n));
        if (m_unplugRequested)
        {
            m_unplugRequested = false;
            unplug(m_unplugMode, m_unplugForMs);
            return;
        }
    }
}

void SimServer::handleTransfer(const uint8_t* data, size_t n)
{
    const bool unplugNow = m_faults.packetReceived();
    if (m_mode == Mode::BootLoader)
    {
        int delay = 0;
        for (BootReply& r : m_boot.handle(data, n))
        {
            delay += r.delayMs;
            queue(std::move(r.bytes), delay);
        }
        if (m_boot.takeDirty())
            memoryChanged();
        if (m_boot.startRequested())
            m_leaveBootAt = Clock::now() + std::chrono::milliseconds(delay + 50);
    }
    else
    {
        Packet p;
        if (parsePacket(data, n, p))
        {
            m_received[p.id].fetch_add(1);
            log("packet id %d, %zu payload bytes", p.id, p.payload.size());
            m_protocol.handle(p);
        }
        else
            log("ignored a transfer of %zu bytes that is not a packet", n);
    }
    if (unplugNow && !m_unplugRequested)
    {
        log("fault: unplugging after %d packets", m_faults.settings.unplugAfterPackets);
        m_unplugRequested = true;
        m_unplugMode = m_mode;
        m_unplugForMs = m_faults.settings.replugAfterMs;
    }
}

// ---- plugging ------------------------------------------------------------------------------

void SimServer::enterBootLoader()
{
    log("entering the boot loader");
    m_unplugRequested = true;
    m_unplugMode = Mode::BootLoader;
    m_unplugForMs = std::max(1, m_config.reenumerateMs);
}

void SimServer::unplug(Mode comeBackAs, int afterMs)
{
    if (m_sockets.sessionActive())
        log("detaching from the editor");
    m_sockets.unplug(); // removes the folder before the editor sees its link drop
    endSession();
    m_leaveBootAt.reset();
    m_replugMode = comeBackAs;
    if (afterMs > 0)
        m_replugAt = Clock::now() + std::chrono::milliseconds(afterMs);
    else
        m_replugAt.reset();
}

void SimServer::replug()
{
    m_replugAt.reset();
    if (m_sockets.plugged())
        return;
    m_mode = m_replugMode;
    if (m_mode == Mode::BootLoader)
        m_boot.reset();
    XString error;
    if (!m_sockets.plug(m_deviceDir, m_config.name, error))
    {
        std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
        m_replugAt = Clock::now() + std::chrono::milliseconds(1000);
        return;
    }
    log("attached as %s", m_mode == Mode::BootLoader ? "boot loader" : "application");
}

void SimServer::leaveBootLoader()
{
    m_leaveBootAt.reset();
    Mode next = Mode::Application;
    if (m_boot.updateComplete())
        m_state.firmwareCurrent = true;
    else if (m_boot.erasedAnything())
        next = Mode::BootLoader; // no complete application left to start
    if (m_boot.userAreaErased())
    {
        m_state.presets.eraseUser();
        m_state.updateDirty();
    }
    memoryChanged();
    log("starting %s", next == Mode::Application ? "the application" : "nothing: flash incomplete");
    unplug(next, std::max(1, m_config.reenumerateMs));
}

void SimServer::memoryChanged()
{
    if (!m_config.stateFile.empty() && !m_saveAt)
        m_saveAt = Clock::now() + std::chrono::milliseconds(kSaveDelayMs);
}

void SimServer::save()
{
    m_saveAt.reset();
    XString error;
    if (!saveState(m_config.stateFile, m_state, error))
        std::fprintf(stderr, "qx1-sim: %s\n", error.c_str());
}

bool SimServer::load(XString& error) { return loadState(m_config.stateFile, m_state, error); }

// ---- live traffic --------------------------------------------------------------------------

void SimServer::tickMeters(Clock::time_point now)
{
    const int elapsed = int(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastMeter).count());
    m_lastMeter = now;
    const MeterReadings& r = m_meters.update(elapsed, m_state.edit);
    if (m_outbox.size() > kLiveTrafficBacklog || m_protocol.bulkActive())
        return;
    auto report = [this](int wireId, float v) {
        const uint32_t q = uint32_t(int32_t(std::lround(v * kMeterQuantum)));
        if (m_sentMeter[size_t(wireId)] == q)
            return;
        m_sentMeter[size_t(wireId)] = q;
        m_state.edit.setValue(wireId, double(int32_t(q)) / kMeterQuantum);
        m_protocol.reportValue(wireId);
    };
    for (int ch = 0; ch < 2; ++ch)
        report(wire::input(ch, in::Meter), r.input[size_t(ch)]);
    for (int c = 0; c < 6; ++c)
    {
        report(wire::output(c, out::Meter), r.output[size_t(c)]);
        report(wire::output(c, out::GainReduction), r.gainReduction[size_t(c)]);
    }
    if (now - m_lastLoad >= std::chrono::milliseconds(kLoadIntervalMs))
    {
        m_lastLoad = now;
        const uint32_t q = uint32_t(std::lround(r.dspLoad * 100));
        if (m_sentMeter[wire::DSPLoad] != q)
        {
            m_sentMeter[wire::DSPLoad] = q;
            m_state.edit.setValue(wire::DSPLoad, double(q) / 100.0);
            m_protocol.reportValue(wire::DSPLoad);
        }
    }
}

DisplayContent SimServer::displayContent() const
{
    DisplayContent c;
    const int n = m_state.currentPreset();
    char code[8];
    std::snprintf(code, sizeof code, n <= kUserPresetCount ? "U%02d" : "F%02d",
                  n <= kUserPresetCount ? n : n - kUserPresetCount);
    c.presetCode = code;
    c.presetName = m_state.currentName();
    c.configName = configurationName(int(m_state.edit.value(wire::CurrentConfig)));
    switch (m_state.effectiveLock())
    {
    case LockState::Slaved:
        c.status = "SLAVE";
        break;
    case LockState::Locked:
        c.status = "LOCKED";
        break;
    default:
        c.status = m_state.edit.value(wire::ListenMode) == 0 ? "COMPARE" : "";
    }
    const MeterReadings& r = m_meters.readings();
    for (int i = 0; i < 2; ++i)
        c.levels[size_t(i)] = Meters::fraction(r.input[size_t(i)], -60);
    for (int i = 0; i < 6; ++i)
        c.levels[size_t(2 + i)] = Meters::fraction(r.output[size_t(i)], -60);
    c.unsaved = m_state.dirty();
    return c;
}

void SimServer::tickDisplay()
{
    m_lastDisplay = Clock::now();
    if (m_outbox.size() > kLiveTrafficBacklog)
        return;
    m_display.render(displayContent());
    for (auto& block : m_display.takeBlocks(false))
        sendPacket(msg::DisplayBlock, block, false);
}

// ---- loop ----------------------------------------------------------------------------------

int SimServer::pollTimeoutMs(Clock::time_point now) const
{
    int t = -1;
    auto consider = [&](Clock::time_point due) {
        const int ms = msUntil(now, due);
        t = t < 0 ? ms : std::min(t, ms);
    };
    if (m_sockets.sessionActive() && m_mode == Mode::Application)
    {
        if (m_config.meterIntervalMs > 0)
            consider(m_lastMeter + std::chrono::milliseconds(m_config.meterIntervalMs));
        if (m_config.displayIntervalMs > 0)
            consider(m_lastDisplay + std::chrono::milliseconds(m_config.displayIntervalMs));
    }
    if (!m_outbox.empty())
        consider(m_outbox.front().due);
    for (const auto& due : {m_replugAt, m_leaveBootAt, m_saveAt})
        if (due)
            consider(*due);
    return t;
}

void SimServer::run()
{
    while (!m_stop)
    {
        pollfd fds[5];
        int count = 0;
        fds[count++] = {m_wakeFd, POLLIN, 0};
        const int listenAt = count;
        if (m_sockets.plugged())
        {
            fds[count++] = {m_sockets.listenFd(0), POLLIN, 0};
            fds[count++] = {m_sockets.listenFd(1), POLLIN, 0};
        }
        const int sessionAt = count;
        const bool session = m_sockets.sessionActive();
        if (session)
        {
            fds[count++] = {m_sockets.sessionFd(0), POLLIN, 0};
            const bool waiting = !m_outbox.empty() && m_outbox.front().due <= Clock::now();
            fds[count++] = {m_sockets.sessionFd(1), short(POLLIN | (waiting ? POLLOUT : 0)), 0};
        }
        const int rc = ::poll(fds, nfds_t(count), pollTimeoutMs(Clock::now()));
        if (rc < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            runCommands();
        if (m_stop)
            break;

        if (session && m_sockets.sessionActive())
        {
            if (fds[sessionAt].revents & (POLLIN | POLLHUP | POLLERR))
                readEditor();
            if (m_sockets.sessionActive() && (fds[sessionAt + 1].revents & (POLLIN | POLLHUP | POLLERR)))
            {
                // The editor never writes here; anything readable is its hang-up.
                uint8_t junk[64];
                const ssize_t n = ::recv(m_sockets.sessionFd(1), junk, sizeof junk, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    endSession();
            }
        }
        if (m_sockets.plugged() && listenAt + 1 < count)
        {
            // An editor that reconnects at once may arrive before its old session's hang-up
            // was seen; look again so that it is not turned away as a second editor.
            if (m_sockets.sessionActive() && ((fds[listenAt].revents | fds[listenAt + 1].revents) & POLLIN))
            {
                pollfd s[2] = {{m_sockets.sessionFd(0), POLLIN, 0}, {m_sockets.sessionFd(1), POLLIN, 0}};
                if (::poll(s, 2, 0) > 0 && ((s[0].revents | s[1].revents) & (POLLHUP | POLLERR)))
                    endSession();
            }
            const bool before = m_sockets.sessionActive();
            for (int pipe = 0; pipe < 2; ++pipe)
                if (fds[listenAt + pipe].revents & POLLIN)
                    m_sockets.accept(pipe);
            if (!before && m_sockets.sessionActive())
                beginSession();
        }

        const auto now = Clock::now();
        flushOutbox();
        if (m_sockets.sessionActive() && m_mode == Mode::Application)
        {
            if (m_config.meterIntervalMs > 0 && now - m_lastMeter >= std::chrono::milliseconds(m_config.meterIntervalMs))
                tickMeters(now);
            if (m_config.displayIntervalMs > 0 &&
                now - m_lastDisplay >= std::chrono::milliseconds(m_config.displayIntervalMs))
                tickDisplay();
        }
        if (m_leaveBootAt && now >= *m_leaveBootAt && m_outbox.empty())
            leaveBootLoader();
        if (m_replugAt && now >= *m_replugAt)
            replug();
        if (m_saveAt && now >= *m_saveAt)
            save();
    }
}

} // namespace qx::sim
