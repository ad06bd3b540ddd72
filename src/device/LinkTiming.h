#pragma once
// Every wait of the device link in one place. The defaults are the unit's needs; tests shorten
// them so nothing sleeps for seconds.

#include <cstdint>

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
    int receiveWaitMs = 1000;       // longest blocking wait of the receive thread (stop wakes it)
    int disconnectedStepMs = 50;    // how often the receive thread looks while the unit is absent
    int reconnectIntervalMs = 2000; // between reconnect attempts while the unit is absent
    int reconnectStaleMs = 8000;    // an older time stamp is only renewed
    int reconnectPauseMs = 2000;    // between stop and scan inside reconnect
    int reconnectAfterScanMs = 10;  // after the scan inside reconnect
    int replyWaitMs = 1;            // how long send waits for a reply packet

    // Device messages
    int idleIntervalMs = 100;           // the idle pass that sends local changes
    int modeWordDelayMs = 1000;         // RecallPreset / PresetDataRequest -> ModeWord 0
    int readAllRequestPauseMs = 100;    // LinkWord 0 -> ModeWord 0 when the unit asks to be read
    int transferFinishPauseMs = 100;    // before a finished transfer makes the link ready again
    uint32_t slaveMeterStaleMs = 4000;  // slave link without news this long: rs232Active off
    uint32_t slaveLinkWindowMs = 10000; // how long a SlaveLinkState keeps rs232Active on

    // Socket connection
    int ipcConnectTimeoutMs = 1000;
    int ipcLaunchAttempts = 10;
    int ipcLaunchRetryPauseMs = 500;
    int ipcReplyPollMs = 5;
    int ipcReplyPolls = 50;

    // Connecting and synchronising
    int connectPauseMs = 500;         // before the first LinkWord, and between it and IdentifyRequest
    int identityPollMs = 1000;        // how often connecting looks for the identity
    int identityPolls = 50;           // more looks than this: the identity timed out
    int registerPauseMs = 100;        // after registering, before the first ModeWord
    int afterCompareRequestMs = 2000; // after asking for the unit's compare memory
    int bulkSpacingMs = 2;            // between parameters of a bulk send
    int drainPollMs = 50;             // how often a bulk send looks at the pending count
    int presetDirtyCheckMs = 1000;    // how often the idle tick reads the display's unsaved marker
    int progressStepMs = 50;          // how often progress-window threads look
    int transferStallMs = 5000;       // a transfer that receives nothing this long ends
    int listenModeLimitMs = 5000;     // longest wait for the unit's listen-mode answer
    int slaveModeLimitMs = 600000;    // longest slave-mode window while the link stays up
    int compareBusyPolls = 8;         // preset list read: looks at a running compare transfer
    int compareBusyPollMs = 1000;
    int presetPauseMs = 100;        // the short pauses of store, recall and save-all
    int recallInfoLimitMs = 5000;   // longest wait of a recall for the preset's PresetInfo
    int presetAnswerLimitMs = 1000; // preset list read: a preset not answered by then is given up
    int shutdownPauseMs = 1000;     // after the last LinkWord

    // Boot loader and firmware update
    int bootCommandPauseMs = 1000;      // entering: after LinkWord and after EnterBootLoader
    int bootEnterReenumerateMs = 10000; // the unit restarts into its boot loader
    int bootExitReenumerateMs = 23000;  // the unit restarts its application
    int bootExitPauseMs = 1001;         // after the start-application request
    int bootShortPauseMs = 10;
    // Before each boot-loader operation the pipe must stay quiet this long: a request the
    // application side sent just before the boot loader took the pipes is still answered (a
    // "NAK") and must not be read as the operation's own reply.
    int bootQuietMs = 20;
    int bootEraseAllPauseMs = 1000;    // after the erase-whole-flash request
    int bootReplyTimeoutMs = 30000;    // longest wait for one boot-loader reply
    int bootVerifyPauseMs = 100;       // before reading back a full flash page
    int bootPartialVerifyPauseMs = 20; // before reading back the final partial page
    int firmwareTickMs = 1000;         // the update window's progress steps
    int firmwareIdlePollMs = 10;       // short idle polls of the update window
    int firmwareSlowIdlePollMs = 100;  // idle poll after the DSP upload
    int firmwareFinishStepMs = 100;    // the last progress steps
};

/** The process-wide timing, read at the moment each wait happens. */
LinkTiming& linkTiming();

/** The waits shortened to milliseconds, for tests and scripted runs against a simulated unit. */
LinkTiming ShortLinkTiming();

} // namespace qx
