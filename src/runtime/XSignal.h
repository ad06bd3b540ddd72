#pragma once
// Signal/slot connections: a signal with zero to two typed arguments keeps its connected slots
// under its own lock; a receiver disconnects all its connections when destroyed.

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

class XSlotReceiver;

namespace qx {
/** What a receiver knows of the signals it is connected to. */
class SignalBase
{
public:
    virtual ~SignalBase() = default;
    virtual void SlotDisconnect(XSlotReceiver* receiver) = 0;
};
} // namespace qx

/** Base of every object whose member functions are connected to signals. Its destructor
    disconnects it from every signal, so a signal never calls a destroyed receiver's base part.
    A derived class whose slot uses derived state emitted from other threads should call
    DisconnectAll at the start of its own destructor. */
class XSlotReceiver
{
public:
    XSlotReceiver() = default;
    XSlotReceiver(const XSlotReceiver&) {}
    XSlotReceiver& operator=(const XSlotReceiver&) { return *this; }
    virtual ~XSlotReceiver() { DisconnectAll(); }

    void DisconnectAll()
    {
        std::vector<qx::SignalBase*> connected;
        {
            std::lock_guard hold(lock);
            connected.swap(signals);
        }
        for (auto* s : connected)
            s->SlotDisconnect(this);
    }

    // Book-keeping called by signals.
    void SignalConnected(qx::SignalBase* s)
    {
        std::lock_guard hold(lock);
        if (std::find(signals.begin(), signals.end(), s) == signals.end())
            signals.push_back(s);
    }
    void SignalDisconnected(qx::SignalBase* s)
    {
        std::lock_guard hold(lock);
        signals.erase(std::remove(signals.begin(), signals.end(), s), signals.end());
    }

private:
    std::recursive_mutex lock;
    std::vector<qx::SignalBase*> signals;
};

/** A signal with the argument types Args (zero to two in this program). Emitting holds the
    signal's lock, so a receiver being destroyed on another thread waits until the emission is
    over; a slot may connect or disconnect on the emitting thread. */
template <typename... Args> class XSignal : public qx::SignalBase
{
public:
    XSignal() = default;
    XSignal(const XSignal&) = delete;
    XSignal& operator=(const XSignal&) = delete;
    ~XSignal() override { DisconnectAll(); }

    /** Connects a member function of a receiver. */
    template <typename R> void Connect(R* receiver, void (R::*method)(Args...))
    {
        Connect(static_cast<XSlotReceiver*>(receiver), [receiver, method](Args... a) { (receiver->*method)(a...); });
    }
    /** Connects a function on behalf of a receiver (disconnected with it). */
    void Connect(XSlotReceiver* receiver, std::function<void(Args...)> slot)
    {
        if (!receiver || !slot)
            return;
        {
            std::lock_guard hold(lock);
            slots.push_back({receiver, std::move(slot)});
        }
        receiver->SignalConnected(this);
    }
    /** Removes every connection of the receiver. */
    void Disconnect(XSlotReceiver* receiver)
    {
        bool found = false;
        {
            std::lock_guard hold(lock);
            auto it = std::remove_if(slots.begin(), slots.end(),
                                     [receiver](const Slot& s) { return s.receiver == receiver; });
            found = it != slots.end();
            slots.erase(it, slots.end());
        }
        if (found)
            receiver->SignalDisconnected(this);
    }
    void DisconnectAll()
    {
        std::vector<Slot> old;
        {
            std::lock_guard hold(lock);
            old.swap(slots);
        }
        for (auto& s : old)
            s.receiver->SignalDisconnected(this);
    }
    bool IsConnected(const XSlotReceiver* receiver) const
    {
        std::lock_guard hold(lock);
        return std::any_of(slots.begin(), slots.end(), [receiver](const Slot& s) { return s.receiver == receiver; });
    }
    size_t ConnectionCount() const
    {
        std::lock_guard hold(lock);
        return slots.size();
    }

    /** Calls every slot connected when the emission starts and still connected when its turn
        comes, in connection order. */
    void Emit(Args... args)
    {
        std::lock_guard hold(lock);
        const std::vector<Slot> snapshot = slots;
        for (const auto& s : snapshot)
            if (StillConnected(s))
                s.call(args...);
    }
    void operator()(Args... args) { Emit(args...); }

    void SlotDisconnect(XSlotReceiver* receiver) override
    {
        std::lock_guard hold(lock);
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [receiver](const Slot& s) { return s.receiver == receiver; }),
            slots.end());
    }

private:
    struct Slot
    {
        XSlotReceiver* receiver;
        std::function<void(Args...)> call;
    };

    bool StillConnected(const Slot& s) const
    {
        return std::any_of(slots.begin(), slots.end(), [&s](const Slot& o) { return o.receiver == s.receiver; });
    }

    mutable std::recursive_mutex lock;
    std::vector<Slot> slots;
};

using XSignal0 = XSignal<>;
template <typename A> using XSignal1 = XSignal<A>;
template <typename A, typename B> using XSignal2 = XSignal<A, B>;
