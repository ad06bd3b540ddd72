/*
 * Owns the single timing object that the device link reads its waits from, and builds a shortened
 * set for simulated units. The accessor returns a mutable reference, so assigning the short set to
 * it affects waits that begin afterwards.
 */
#include "device/LinkTiming.h"

namespace qx {

LinkTiming& linkTiming()
{
    // Built on the first call. Its fields are plain integers with no lock, so change them before
    // other threads start reading.
    static LinkTiming timing;
    return timing;
}

LinkTiming ShortLinkTiming()
{
    // Starts from the defaults, so fields not assigned below, such as replyWaitMs and
    // idleIntervalMs, keep their normal length.
    LinkTiming t;
    t.openSettleMs = 0;
    t.closeSettleMs = 0;
    t.scanStartSpacingMs = 0;
    t.scanSettleMs = 10;
    t.stopTimeoutMs = 1000;
    t.stopStepMs = 1;
    t.receiveWaitMs = 100;
    t.disconnectedStepMs = 2;
    t.reconnectIntervalMs = 30;
    t.reconnectStaleMs = 400;
    t.reconnectPauseMs = 10;
    t.reconnectAfterScanMs = 1;
    t.passMs = 1;
    t.connectPauseMs = 5;
    t.identityPollMs = 20;
    t.identityPolls = 10;
    t.registerPauseMs = 5;
    t.afterCompareRequestMs = 50;
    t.bulkSpacingMs = 0;
    t.drainPollMs = 5;
    t.presetDirtyCheckMs = 20;
    t.progressStepMs = 2;
    t.transferStallMs = 600;
    t.listenModeLimitMs = 600;
    t.slaveModeLimitMs = 2000;
    t.compareBusyPollMs = 50;
    t.presetPauseMs = 5;
    t.recallInfoLimitMs = 1000;
    t.presetAnswerLimitMs = 400;
    t.shutdownPauseMs = 5;
    t.bootCommandPauseMs = 5;
    t.bootEnterReenumerateMs = 150;
    t.bootExitReenumerateMs = 150;
    t.bootExitPauseMs = 5;
    t.bootShortPauseMs = 1;
    t.bootEraseAllPauseMs = 5;
    t.bootReplyTimeoutMs = 1000;
    t.bootVerifyPauseMs = 0;
    t.bootPartialVerifyPauseMs = 0;
    t.firmwareTickMs = 2;
    t.firmwareIdlePollMs = 2;
    t.firmwareSlowIdlePollMs = 2;
    t.firmwareFinishStepMs = 0;
    t.modeWordDelayMs = 5;
    t.readAllRequestPauseMs = 5;
    t.transferFinishPauseMs = 2;
    return t;
}

} // namespace qx
