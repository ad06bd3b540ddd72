#pragma once
// One simulated unit on the device transport: owns the unit's state and runs its event loop
// on a thread of its own. Everything the unit does happens on that thread; other threads reach
// it only through `execute`, which hands a control command over and waits for the answer.

#include "BootLoader.h"
#include "DeviceSockets.h"
#include "Display.h"
#include "Meters.h"
#include "SimConfig.h"
#include "UnitProtocol.h"

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace qx::sim {

class SimServer : private UnitHost
{
public:
    explicit SimServer(SimConfig config);
    ~SimServer() override;

    /** Loads the state file, attaches the unit and starts its thread. */
    bool start(XString& error);
    /** Stops the thread, saves the state file and removes the unit's folder. */
    void stop();

    /** Runs one control command ("help" lists them) and returns its answer. Thread-safe. */
    XString execute(const XString& line);

    /** The unit's folder (its device path) while attached. */
    XString devicePath() const;
    XString deviceDir() const { return deviceDir_; }

    /** Packets with this message id the unit has taken from editors since it started (tests
        see how far an editor went). Thread-safe. */
    uint32_t packetsReceived(uint8_t id) const { return received_[id].load(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Outgoing
    {
        XList<uint8_t> bytes;
        Clock::time_point due;
    };
    struct Command
    {
        XString line;
        std::promise<XString> answer;
    };
    enum class Mode
    {
        Application,
        BootLoader
    };

    // UnitHost
    void sendPacket(uint8_t id, const XList<uint8_t>& payload, bool answer) override;
    void enterBootLoader() override;
    void memoryChanged() override;

    void run();
    int pollTimeoutMs(Clock::time_point now) const;
    void runCommands();
    XString command(const XString& line); // ControlCommands.cpp
    void readEditor();
    void handleTransfer(const uint8_t* data, size_t n);
    void queue(XList<uint8_t> bytes, int delayMs);
    void flushOutbox();
    void beginSession();
    void endSession();
    void unplug(Mode comeBackAs, int afterMs);
    void replug();
    void leaveBootLoader();
    void tickMeters(Clock::time_point now);
    void tickDisplay();
    DisplayContent displayContent() const;
    void save();
    bool load(XString& error);
    void log(const char* fmt, ...) const;

    SimConfig config_;
    XString deviceDir_;
    UnitState state_;
    FaultInjector faults_;
    UnitProtocol protocol{state_, faults_, *this};
    BootLoader boot_{state_.flash, faults_};
    Meters meters_;
    Display display_;
    DeviceSockets sockets;

    Mode mode_ = Mode::Application;
    std::deque<Outgoing> outbox;
    std::array<uint32_t, kWireCount> sentMeter{};
    Clock::time_point lastMeter{}, lastDisplay{}, lastLoad{};
    std::optional<Clock::time_point> replugAt, leaveBootAt, saveAt;
    Mode replugMode = Mode::Application;
    bool unplugRequested = false;
    Mode unplugMode = Mode::Application;
    int unplugForMs = 0;

    int wakeFd = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex commandMutex;
    std::deque<Command*> commands_;
    std::array<std::atomic<uint32_t>, 256> received_{};
};

} // namespace qx::sim
