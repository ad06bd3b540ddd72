/*
 * Turns a target, given as a handler, a port and id, or names, into a port and handler id, and
 * sends messages there. SendMessage resolves the names first, then posts, dispatches directly on
 * the looper's own thread, or blocks on a temporary port until an answer arrives. XInvoker builds
 * on this by sending a marked copy of its template.
 */
#include "runtime/XMessageTarget.h"

#include "runtime/XHandler.h"
#include "runtime/XLooper.h"
#include "runtime/XMessage.h"
#include "runtime/XMessageCodes.h"
#include "runtime/XPort.h"

XMessageTarget::XMessageTarget(XHandler* handler) { SetTarget(handler); }

XMessageTarget::XMessageTarget(const XString& path)
{
    // "main\view" gives looper "main" and handler "view"; without a backslash the whole text
    // becomes the looper name and the handler name stays empty.
    const size_t split = path.find('\\');
    SetTarget(path.substr(0, split), split == XString::npos ? XString() : path.substr(split + 1));
}

void XMessageTarget::SetTarget(XHandler* handler)
{
    looperName.clear();
    handlerName.clear();
    targetPort = -1;
    targetHandler = -1;
    fromHandler = handler != nullptr;
    if (!handler)
        return;
    targetHandler = handler->Id();
    if (XLooper* l = handler->Looper())
        targetPort = l->Port();
}

void XMessageTarget::SetTarget(const XString& looper, const XString& handler)
{
    looperName = looper;
    handlerName = handler;
    targetPort = -1;
    targetHandler = -1;
    fromHandler = false;
}

bool XMessageTarget::Resolve()
{
    // A port found once is kept, so the names are not looked up again until SetTarget resets it to
    // -1. A failed lookup stores nothing, so a later call tries again.
    if (targetPort >= 0 || looperName.empty())
        return targetPort >= 0;
    XHandler* h = FindHandlerByPath(handlerName.empty() ? looperName : looperName + "\\" + handlerName);
    if (!h || !h->Looper())
        return false;
    targetPort = h->Looper()->Port();
    targetHandler = h->Id();
    return true;
}

bool XMessageTarget::IsValid() { return Resolve() && PortExists(targetPort); }

XStatus XMessageTarget::SendMessage(XMessage* message, XMessage* reply, XHandler* replyHandler)
{
    if (!message)
        return X_FAILURE;
    if (!Resolve())
    {
        if (reply)
        {
            reply->MakeEmpty();
            reply->what = X_NO_REPLY;
        }
        return X_FAILURE;
    }
    if (!reply)
    {
        int32_t replyPortId = -1, replyHandlerId = -1;
        if (replyHandler && replyHandler->IsAlive() && replyHandler->Looper())
        {
            replyPortId = replyHandler->Looper()->Port();
            replyHandlerId = replyHandler->Id();
        }
        return message->Post(targetPort, targetHandler, replyPortId, replyHandlerId);
    }

    // Filled in before the paths part, so a missing handler, a failed port or a dispatch that
    // gives no answer still leaves X_NO_REPLY in the caller's reply.
    reply->MakeEmpty();
    reply->what = X_NO_REPLY;
    XLooper* l = FindLooperByPort(targetPort);
    if (l && l->IsLooperThread())
    {
        // Waiting on our own port would never end: dispatch now and take the reply directly.
        XSmartLock hold(l->LooperLock());
        XHandler* h = targetHandler == -1 ? nullptr : l->FindHandler(targetHandler);
        if (targetHandler != -1 && !h)
            return X_FAILURE;
        // The message stays with the caller, so its slot and flags are put back after the
        // dispatch; otherwise it would keep pointing at a reply that may no longer exist.
        XMessage* oldSlot = message->replySlot;
        const int32_t oldFlags = message->flags;
        message->replySlot = reply;
        l->DispatchMessage(message, h);
        message->replySlot = oldSlot;
        message->flags = oldFlags;
        return X_OK;
    }
    // No thread is there to answer, so waiting here could block for good; the message is posted
    // without a reply port.
    if (l && l->ThreadId() == 0 && !l->HasThread())
        return message->Post(targetPort, targetHandler);

    // A port of its own for each waiting send keeps the answer apart from other traffic.
    const int32_t tmp = CreatePort("tmp_reply_port", 255);
    if (tmp < 0)
        return X_FAILURE;
    XStatus status = message->Post(targetPort, targetHandler, tmp, replyHandler ? replyHandler->Id() : -1);
    if (status == X_OK)
    {
        XMemory buffer;
        int32_t code = 0;
        status = ReadPort(tmp, &code, buffer, X_WAIT_LONG);
        // An answer that arrives damaged becomes X_NO_REPLY, yet the status stays X_OK because the
        // read itself succeeded.
        if (status == X_OK && XFailed(reply->Unflatten(buffer.Data(), static_cast<int32_t>(buffer.Size()))))
            reply->what = X_NO_REPLY;
    }
    DeletePort(tmp);
    if (XFailed(status))
    {
        reply->MakeEmpty();
        reply->what = X_NO_REPLY;
    }
    return status;
}

XInvoker::XInvoker(XMessage* message, const XMessageTarget& target) : templateMessage(message), messageTarget(target) {}

XInvoker::~XInvoker() { delete templateMessage; }

void XInvoker::SetMessage(XMessage* message)
{
    // Setting the same message again must not delete it and then keep the dangling pointer.
    if (message == templateMessage)
        return;
    delete templateMessage;
    templateMessage = message;
}

XStatus XInvoker::Invoke(const XMessage* message)
{
    if (!message)
        message = templateMessage;
    if (!message)
        return X_FAILURE;
    // Adding "source" to the template itself would append another element on each call; the copy
    // starts afresh.
    XMessage copy(*message);
    copy.AddPointer("source", this);
    return messageTarget.SendMessage(&copy, nullptr, replyHandler);
}
