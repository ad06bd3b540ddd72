#pragma once
// The graphic EQ's "EQ Flat" as a paced run on the GUI thread's timer: the unit takes the 31
// zeroed gains one at a time. While it runs the device watcher's ready flag is held off (the
// idle pass sends nothing) and every value is sent here, in band order:
//
//   gain set to 0 dB, 5 ms; then either both inputs' wire ids, 40 ms after each send (linked),
//   or the one input's wire id, 80 ms.
//
// The run ends by itself after the last band, early when the link goes down (the remaining
// gains are then set at once and sent when the unit is back), or when cancelled (a value already set but not yet sent
// is sent at once). However it ends, the ready flag gets back the value it had. Without a link there is nothing to
// pace: the gains are set at once.
//
// Threads: the GUI thread.

#include <juce_events/juce_events.h>

#include <functional>

class DeviceLink;
class XParam;

class GEQFlatRun : private juce::Timer
{
public:
    static constexpr int kBands = 31;
    static constexpr int kSetPauseMs = 5;
    static constexpr int kLinkedSendPauseMs = 40;
    static constexpr int kSingleSendPauseMs = 80;

    enum class End
    {
        Done,      // every band set and sent
        LinkLost,  // the link went down: the rest was set without pacing, for later sending
        Cancelled, // the owner stopped it
    };

    /** gains: the selected input's 31 gain parameters; others: the other input's (used when
        linked, may hold nulls otherwise); input: 0 / 1, for the single wire id; linked: send
        to both inputs. */
    GEQFlatRun(XParam* const* gains, XParam* const* others, int input, bool linked);
    ~GEQFlatRun() override;

    /** Begins the run; onEnd is called once when it ends (not from the destructor). */
    void Start(std::function<void(End)> onEnd);
    /** Ends a running run now (a set value still unsent is sent), as End::Cancelled. */
    void Cancel();
    bool IsRunning() const { return running; }
    /** The band being worked on (0..31). */
    int Band() const { return band; }

    /** The wire id of a gain parameter id on input c. */
    static int32_t WireId(int input, int32_t id);

private:
    enum class Stage
    {
        Set,        // set this band's gain
        SendFirst,  // send the selected input (or input A when linked)
        SendSecond, // send input B (linked only)
    };

    void timerCallback() override;
    bool LinkStillUp() const;
    void Send(int input);
    void Finish(End how);

    XParam* gains[kBands] = {};
    XParam* others[kBands] = {};
    int input = 0;
    bool linked = false;
    bool running = false;
    bool heldReady = false;
    bool wasReady = false;
    int band = 0;
    Stage stage = Stage::Set;
    DeviceLink* link = nullptr;
    std::function<void(End)> onEnd;
};
