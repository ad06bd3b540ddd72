/*
 * Chains messages through their own queueNext field, so queueing allocates nothing and a message
 * can sit in only one queue at a time. Add and Next change the chain under the lock.
 */
#include "runtime/XMessageQue.h"

#include "runtime/XMessage.h"

XMessageQue::~XMessageQue() { MakeEmpty(); }

void XMessageQue::Add(XMessage* message)
{
    if (!message)
        return;
    XSmartLock hold(lock);
    message->queueNext = nullptr;
    if (tail)
        tail->queueNext = message;
    else
        head = message;
    tail = message;
    ++count;
}

XMessage* XMessageQue::Next()
{
    XSmartLock hold(lock);
    XMessage* m = head;
    if (!m)
        return nullptr;
    head = m->queueNext;
    // Without this, the next Add would link its message behind one already handed out.
    if (!head)
        tail = nullptr;
    m->queueNext = nullptr;
    --count;
    return m;
}

int32_t XMessageQue::Count() const
{
    XSmartLock hold(lock);
    return count;
}

void XMessageQue::MakeEmpty()
{
    // Deleted one at a time outside the lock: a deleted message may post an X_NO_REPLY.
    while (XMessage* m = Next())
        delete m;
}
