#pragma once
// Lets the USB worker sleep until the unit sends something or another thread has work for it,
// instead of waking on a short timer.

class CFCPipeUSB;

namespace qx {

class PipeWaiter
{
public:
    PipeWaiter();
    ~PipeWaiter();
    PipeWaiter(const PipeWaiter&) = delete;
    PipeWaiter& operator=(const PipeWaiter&) = delete;

    /** Ends the current or next wait. Any thread. */
    void wake();

    struct Result
    {
        bool readable = false; // the pipe has input, kept bytes, or an error to report
        bool woken = false;    // wake() was called
    };

    /** Waits until `pipe` (when given and open) has input, wake() is called, or `timeoutMs`
        passes (-1 waits without limit). */
    Result wait(const CFCPipeUSB* pipe, int timeoutMs);

private:
    int eventFd = -1;
};

} // namespace qx
