#pragma once
// The change signal every parameter emits after notifying its watchers.

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class XParam;

/** Slots taking the changed XParam*; connections are guarded by the signal's own lock. */
class XParamChangeSignal
{
public:
    using Slot = std::function<void(XParam*)>;
    using ConnectionId = uint64_t;

    ConnectionId Connect(Slot slot);
    void Disconnect(ConnectionId id);
    void DisconnectAll();
    size_t SlotCount() const;
    /** Calls every slot in connection order; a slot may connect or disconnect while called. */
    void Emit(XParam* param) const;

private:
    struct Connection
    {
        ConnectionId id;
        Slot slot;
    };
    mutable std::recursive_mutex m_lock;
    std::vector<Connection> m_slots;
    ConnectionId m_nextId = 1;
};
