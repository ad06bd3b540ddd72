#pragma once
// Who holds a unit: the program that talks to a unit takes an advisory lock (flock) on a file
// per unit in the per-user runtime folder and writes its pid and name into it, so that another
// program can say at once that the unit is in use, and by whom, instead of waiting for an
// identity the unit never sends while it serves somebody else. The lock goes with the process.
//
// Threads: any; one object is used by one thread at a time.

#include "runtime/XTypes.h"

#include <sys/types.h>

namespace qx::control {

class UnitLock
{
public:
    UnitLock() = default;
    ~UnitLock();
    UnitLock(const UnitLock&) = delete;
    UnitLock& operator=(const UnitLock&) = delete;

    struct Holder
    {
        pid_t pid = 0;
        XString program;
    };

    /** runtimeFolder()/unit-NAME-HASH.lock for the unit's device folder. */
    static XString lockPathFor(const XString& devicePath);
    /** "the unit NAME is in use by PROGRAM (pid N)". */
    static XString inUseMessage(const XString& devicePath, const Holder& holder);

    /** Takes the lock of the unit at devicePath for `program`. False when another process
        holds it (holder says who) or the file cannot be used (error says why, holder empty).
        A holder that has not written its name yet is given nameWaitMs to do so (0 from a
        callback, which must not wait). */
    bool acquire(const XString& devicePath, const XString& program, Holder& holder, XString& error, int nameWaitMs = 0);
    /** Gives the lock up (also when destroyed). */
    void release();
    bool held() const { return fd >= 0; }
    const XString& devicePath() const { return device_; }

private:
    int fd = -1;
    XString device_;
};

} // namespace qx::control
