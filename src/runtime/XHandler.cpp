/*
 * Routes messages and parameter changes to a handler, either through its looper's port or by a
 * direct call. PostMessage and DeliverParamChange choose the route; a parameter change that was
 * posted comes back through MessageReceived, which unpacks it and calls ParamChanged.
 */
#include "runtime/XHandler.h"

#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XParamMessage.h"

namespace {
// Atomic, so handlers created on different threads get different ids.
std::atomic<int32_t> nextHandlerId{1};
} // namespace

XHandler::XHandler(const XString& handlerName) : name(handlerName), id(nextHandlerId.fetch_add(1)) {}

XHandler::~XHandler()
{
    if (XLooper* l = Looper())
        l->RemoveHandler(this);
    alive.store(0, std::memory_order_release);
    id = ~id;
}

void XHandler::MessageReceived(XMessage* message)
{
    if (!message || !IsAlive())
        return;
    if (message->what == X_PARAM_CHANGED)
    {
        XParam* param = nullptr;
        int32_t code = 0, key = 0;
        if (XParamMessage::Unpack(*message, &param, &code, &key))
            ParamChanged(code, param, key);
        return;
    }
    XLooper* l = Looper();
    // The self check stops a handler that is its own successor from dispatching to itself
    // endlessly.
    if (nextHandler && l && nextHandler != this)
        l->DispatchMessage(message, nextHandler);
}

XStatus XHandler::PostMessage(XMessage* message)
{
    if (!IsAlive() || !message)
        return X_FAILURE;
    if (XLooper* l = Looper())
        return message->Post(l->Port(), id);
    // On a detached handler a delegate takes the message instead of MessageReceived.
    if (!CallDelegate(message))
        MessageReceived(message);
    return X_OK;
}

XStatus XHandler::PostMessage(uint32_t what)
{
    XMessage message(what);
    return PostMessage(&message);
}

bool XHandler::RunsOnThisThread() const
{
    const XLooper* l = Looper();
    return l != nullptr && l->ThreadId() != 0 && l->IsLooperThread();
}

void XHandler::DeliverParamChange(int32_t code, XParam* param, int32_t key)
{
    if (!IsAlive())
        return;
    XLooper* l = Looper();
    // While ThreadId() is 0 there is no id to compare, so HasThread() decides.
    const bool otherThread = l && (l->ThreadId() != 0 ? !l->IsLooperThread() : l->HasThread());
    if (otherThread)
    {
        XParamMessage message(param, code, key);
        message.Post(l->Port(), id);
        return;
    }
    paramNesting.fetch_add(1);
    ParamChanged(code, param, key);
    paramNesting.fetch_sub(1);
}

void XHandler::AddDelegate(uint32_t what, XDelegateFunction function, void* object)
{
    if (!function)
        return;
    // Only the pointer is captured, so object must outlive the registration.
    AddDelegate(what, [function, object](XMessage* m) { function(object, m); });
}

void XHandler::AddDelegate(uint32_t what, std::function<void(XMessage*)> function)
{
    if (function)
        delegates.emplace(what, std::move(function)); // keeps the first registration
}

bool XHandler::HasDelegate(uint32_t what) const { return delegates.count(what) != 0; }

// The message must not be null; PostMessage checks that before calling.
bool XHandler::CallDelegate(XMessage* message)
{
    auto it = delegates.find(message->what);
    if (it == delegates.end())
        return false;
    it->second(message);
    return true;
}
