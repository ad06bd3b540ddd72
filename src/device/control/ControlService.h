#pragma once
// What the control socket's requests do, on the application's loop: hello, get, set, watch
// and unwatch over the parameter tree, plus the commands the owner of the unit adds (presets,
// recall, ...). A set goes through the same edit path as a control: linked channels follow,
// the range, the preset lock and the compare memory apply, the document becomes modified, the
// request is one named step of the edit history, and the device watcher's idle pass sends the
// change to the unit.
//
// Watchers get {"event": "changed", "path", "value", "text"} when a watched value changes:
// right after a set by any client, and on the server's tick (every 10 ms while somebody
// watches); meters at most every 50 ms.
//
// Threads: everything on the GUI thread (the thread that runs what `post` posts), except
// that the server's own thread calls nothing here.

#include "device/control/ControlServer.h"

#include <chrono>
#include <map>
#include <memory>
#include <vector>

class XParam;

namespace qx::control {

class ControlService : public IControlHandler
{
public:
    struct UnitStatus
    {
        XString name;           // the unit's name, empty when none is known
        XString device;         // the unit's device folder, empty when none is known
        bool connected = false; // the link is up
    };
    using Command = std::function<void(ClientId client, const Request& request)>;

    /** Which parameters a client may set (the owner answers: the unit's own settings); every
        numeric or text parameter but the meters when unset. */
    using Settable = std::function<bool(XParam*)>;

    ControlService(ControlServer::Post post, std::function<UnitStatus()> status,
                   ControlServer::Limits limits = ControlServer::Limits{});
    void setSettable(Settable settable) { settable_ = std::move(settable); }
    /** Whether the change of a parameter has gone out to the unit: Sent, Waiting (the idle
        pass has not sent it yet) or Offline. With it, a set is answered once the change is
        sent (within kSendLimitMs) instead of when the model holds it. */
    enum class Delivery
    {
        Sent,
        Waiting,
        Offline,
    };
    using DeliveryCheck = std::function<Delivery(XParam*)>;
    void setDeliveryCheck(DeliveryCheck check) { delivery_ = std::move(check); }
    static constexpr int kSendLimitMs = 5000;
    ~ControlService() override;

    bool start(const XString& socketPath, XString& error) { return server_.start(socketPath, error); }
    void stop() { server_.stop(); }
    ControlServer& server() { return server_; }

    /** Adds or replaces a command (the owner of the unit adds presets, recall, ...). */
    void addCommand(const XString& name, Command command);
    /** Answers a request. */
    void reply(ClientId client, const Request& request, const juce::var& result);
    void fail(ClientId client, const Request& request, ErrorCode code, const XString& message);

    /** Sends the changes of watched values now. */
    void scan();

    void request(ClientId client, const Request& request) override;
    void disconnected(ClientId client) override;
    void tick() override;

    /** The parameter at path ('/' may stand for '\'), or null. */
    static XParam* findPath(const XString& path);
    /** {"path", "value", "text", "min", "max", "steps"} of a parameter. */
    static juce::var describe(XParam& param);
    /** The parameters "meters" stands for. */
    static std::vector<XParam*> meterParams();

    static constexpr int kMeterIntervalMs = 50;

private:
    struct Seen
    {
        double value = 0;
        std::string text;
    };
    struct Watch
    {
        std::map<XParam*, Seen> params;
        std::map<XParam*, Seen> meters;
        std::chrono::steady_clock::time_point lastMeters{};
    };

    void hello(ClientId client, const Request& request);
    void get(ClientId client, const Request& request);
    void set(ClientId client, const Request& request);
    void watch(ClientId client, const Request& request);
    void unwatch(ClientId client, const Request& request);
    /** The paths of a request ("path" or "paths"); false after answering with the error. */
    bool paramsOf(ClientId client, const Request& request, std::vector<XParam*>& params, bool& meters);
    void scanClient(ClientId client, Watch& watch, bool metersToo);
    void updateTicking();
    /** Answers the sets whose change has gone out (or cannot). */
    void confirmSets();

    struct PendingSet
    {
        ClientId client = 0;
        juce::var id;
        XParam* param = nullptr;
        std::chrono::steady_clock::time_point deadline;
    };

    std::function<UnitStatus()> status_;
    Settable settable_;
    DeliveryCheck delivery_;
    std::vector<PendingSet> pendingSets;
    std::map<XString, Command> commands;
    std::map<ClientId, Watch> watches;
    ControlServer server_;
};

} // namespace qx::control
