#pragma once
// FIFO of owned messages linked through their queueNext field, guarded by its own lock.

#include "runtime/XMutex.h"

#include <cstdint>

class XMessage;

class XMessageQue
{
public:
    XMessageQue() = default;
    XMessageQue(const XMessageQue&) = delete;
    XMessageQue& operator=(const XMessageQue&) = delete;
    /** Deletes the messages still queued. */
    ~XMessageQue();

    /** Appends and takes ownership. */
    void Add(XMessage* message);
    /** Removes and returns the oldest message (the caller owns it), or null. */
    XMessage* Next();
    int32_t Count() const;
    bool IsEmpty() const { return Count() == 0; }
    /** Deletes every queued message. */
    void MakeEmpty();

private:
    mutable XMutex lock;
    XMessage* head = nullptr;
    XMessage* tail = nullptr;
    int32_t count = 0;
};
