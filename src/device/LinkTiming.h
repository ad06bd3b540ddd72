#pragma once
// Every wait of the device link in one place. The defaults are the unit's needs; tests shorten
// them so nothing sleeps for seconds.

namespace qx {

struct LinkTiming
{
    // Transport
    int openSettleMs = 1000;     // after both pipes opened (the driver settles)
    int closeSettleMs = 100;     // after both pipes closed
    int passMs = 5;              // one worker pass: at most one packet written per pass
    int scanStartSpacingMs = 10; // after each worker started by a scan
    int scanSettleMs = 2000;     // after a scan that found a unit
    int stopTimeoutMs = 2000;    // longest wait of stop() for the pipes to close
    int stopStepMs = 5;          // how often stop() looks

    // USB connection
    int receiveWaitMs = 1000;        // longest blocking wait of the receive thread (stop wakes it)
    int disconnectedStepMs = 50;     // how often the receive thread looks while the unit is absent
    int reconnectIntervalMs = 2000;  // between reconnect attempts while the unit is absent
    int reconnectStaleMs = 8000;     // an older time stamp is only renewed
    int reconnectPauseMs = 2000;     // between stop and scan inside reconnect
    int reconnectAfterScanMs = 10;   // after the scan inside reconnect
    int replyWaitMs = 1;             // how long send waits for a reply packet

    // Socket connection
    int ipcConnectTimeoutMs = 1000;
    int ipcLaunchAttempts = 10;
    int ipcLaunchRetryPauseMs = 500;
    int ipcReplyPollMs = 5;
    int ipcReplyPolls = 50;
};

/** The process-wide timing, read at the moment each wait happens. */
LinkTiming& linkTiming();

} // namespace qx
