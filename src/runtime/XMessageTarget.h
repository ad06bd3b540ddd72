#pragma once
// Where a message goes: a port and handler id, or looper and handler names resolved on use;
// with sending that waits for a reply.

#include "runtime/XTypes.h"

class XHandler;
class XMessage;

class XMessageTarget
{
public:
    XMessageTarget() = default;
    /** Aims at a handler (its looper's port and its id). */
    explicit XMessageTarget(XHandler* handler);
    /** Aims at "looper" or "looper\handler", resolved on first use. */
    explicit XMessageTarget(const XString& path);
    XMessageTarget(int32_t port, int32_t handlerId) : targetPort(port), targetHandler(handlerId) {}

    void SetTarget(XHandler* handler);
    void SetTarget(const XString& looperName, const XString& handlerName);
    bool IsValid();
    int32_t Port() const { return targetPort; }
    int32_t HandlerId() const { return targetHandler; }
    bool FromHandler() const { return fromHandler; }

    /** Sends the message (the caller keeps it). Without a reply message, posts and returns.
        With one: on the target looper's own thread the message is dispatched at once; to a
        looper without a thread the reply is X_NO_REPLY and the message is only posted;
        otherwise the call blocks until the reply arrives (X_NO_REPLY when the message is
        dropped unanswered). replyHandler gets replies of posted messages. */
    XStatus SendMessage(XMessage* message, XMessage* reply = nullptr, XHandler* replyHandler = nullptr);

private:
    bool Resolve();

    int32_t targetPort = -1;
    int32_t targetHandler = -1;
    XString looperName;
    XString handlerName;
    bool fromHandler = false;
};

/** Sends messages built from a template to a target (the message side of every control). */
class XInvoker
{
public:
    XInvoker() = default;
    XInvoker(XMessage* message, const XMessageTarget& target);
    virtual ~XInvoker();
    XInvoker(const XInvoker&) = delete;
    XInvoker& operator=(const XInvoker&) = delete;

    /** Takes ownership of the template message. */
    void SetMessage(XMessage* message);
    XMessage* Message() const { return templateMessage; }
    void SetTarget(const XMessageTarget& target) { messageTarget = target; }
    XMessageTarget& Target() { return messageTarget; }
    void SetReplyHandler(XHandler* handler) { replyHandler = handler; }
    XHandler* ReplyHandler() const { return replyHandler; }

    /** Sends a copy of the message (or of the template) with pointer item "source" = this. */
    virtual XStatus Invoke(const XMessage* message = nullptr);

private:
    XMessage* templateMessage = nullptr;
    XMessageTarget messageTarget;
    XHandler* replyHandler = nullptr;
};
