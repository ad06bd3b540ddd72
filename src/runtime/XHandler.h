#pragma once
// Base of every active object: a process-wide id, a name, delegates per message code, and the
// entry points through which messages and parameter changes reach it.

#include "runtime/XTypes.h"

#include <atomic>
#include <functional>
#include <unordered_map>

class XLooper;
class XMessage;
class XParam;

/** Liveness mark of handlers while they exist. */
constexpr int32_t X_ALIVE = 12345678;

/** A delegate called instead of MessageReceived for one message code. */
using XDelegateFunction = void (*)(void* object, XMessage* message);

/** Receives messages. Attached to a looper, messages posted to it are handled on the looper's
    thread; detached, they are delivered at once on the caller's thread. Every entry point
    ignores work once the handler is destroyed. */
class XHandler
{
public:
    explicit XHandler(const XString& name = XString());
    virtual ~XHandler();
    XHandler(const XHandler&) = delete;
    XHandler& operator=(const XHandler&) = delete;

    // Virtual operations
    virtual void TimerFired(int32_t timerId) { (void)timerId; }
    virtual void TrackChanges(bool on) { (void)on; }
    /** Default: a parameter change goes to ParamChanged; other messages go to the next handler
        (through the looper) when there is one; otherwise they are dropped. */
    virtual void MessageReceived(XMessage* message);
    /** Posts to this handler's looper, or delivers at once when detached. The caller keeps the
        message. X_FAILURE when not alive or the post failed. */
    virtual XStatus PostMessage(XMessage* message);
    virtual XStatus PostMessage(uint32_t what);
    virtual void ParamChanged(int32_t code, XParam* param, int32_t key)
    {
        (void)code;
        (void)param;
        (void)key;
    }
    /** How a parameter tells this handler it changed: posted as an XParamMessage when the
        looper runs on another thread, else ParamChanged at once. Any thread. */
    virtual void DeliverParamChange(int32_t code, XParam* param, int32_t key);
    virtual void AttachedToLooper() {}
    virtual void DetachedFromLooper() {}
    virtual const XString& Name() const { return name; }

    // Plain operations
    /** Registers a delegate for a code; the first registration for a code wins. */
    void AddDelegate(uint32_t what, XDelegateFunction function, void* object);
    void AddDelegate(uint32_t what, std::function<void(XMessage*)> function);
    bool HasDelegate(uint32_t what) const;
    /** Calls the delegate for the message's code; false when there is none. */
    bool CallDelegate(XMessage* message);
    void SetNextHandler(XHandler* handler) { nextHandler = handler; }
    XHandler* NextHandler() const { return nextHandler; }
    void SetName(const XString& newName) { name = newName; }
    bool IsAlive() const { return alive.load(std::memory_order_acquire) == X_ALIVE; }
    int32_t Id() const { return id; }
    XLooper* Looper() const { return looper.load(std::memory_order_acquire); }
    /** True when the handler belongs to a looper whose thread is the calling thread: parameter
        changes made on other threads reach it as posted messages, never as direct calls. */
    bool RunsOnThisThread() const;
    /** Depth of ParamChanged calls made directly by DeliverParamChange on this handler. */
    int32_t ParamChangeNesting() const { return paramNesting.load(); }

protected:
    XString name;

private:
    friend class XLooper;

    std::atomic<int32_t> alive{X_ALIVE};
    XHandler* nextHandler = nullptr;
    std::atomic<XLooper*> looper{nullptr};
    int32_t id;
    std::unordered_map<uint32_t, std::function<void(XMessage*)>> delegates;
    std::atomic<int32_t> paramNesting{0};
};
