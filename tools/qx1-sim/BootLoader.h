#pragma once
// The unit's boot loader: a byte protocol in which every transfer from the editor is either a
// one-byte command or the next part of the command under way. Replies are "ACK", "NAK",
// "FFF" or a page of data. Anything out of sequence is answered "NAK" and the loader waits for
// a new command.

#include "FaultInjector.h"
#include "FlashModel.h"

#include <bitset>

namespace qx::sim {

struct BootReply
{
    XList<uint8_t> bytes;
    int delayMs = 0; // time the unit takes before this reply leaves
};

class BootLoader
{
public:
    BootLoader(FlashModel& flash, FaultInjector& faults) : flash_(flash), faults_(faults) {}

    /** A fresh session: waiting for a command, nothing written yet. */
    void reset();
    XList<BootReply> handle(const uint8_t* data, size_t n);
    /** Forgets a half-finished command (the editor reconnected); written pages stay counted. */
    void abortCommand() { step_ = Step::Command; }

    /** The editor asked to start the application (0x0A acknowledged). */
    bool startRequested() const { return startRequested_; }
    /** Something was erased in this session, so the old application is gone. */
    bool erasedAnything() const { return erased_; }
    /** The user preset sectors (5 ... 10) were erased in this session. */
    bool userAreaErased() const { return userAreaErased_; }
    /** Every region of a firmware update was written in this session. */
    bool updateComplete() const;
    /** True after any flash or controller change not yet saved. */
    bool takeDirty();

    enum class Step
    {
        Command,
        CtrlAddress,
        CtrlData,
        CtrlVerify,
        FlashAddress,
        FlashData,
        FlashRead,
        EraseSector
    };
    Step step() const { return step_; }

private:
    static XList<uint8_t> text(const char* s);
    BootReply ack() const;
    BootReply nak() const;
    XList<BootReply> command(uint8_t cmd);

    FlashModel& flash_;
    FaultInjector& faults_;
    Step step_ = Step::Command;
    int sector_ = 0, page_ = 0;
    bool startRequested_ = false;
    bool erased_ = false;
    bool userAreaErased_ = false;
    bool dirty = false;
    std::bitset<kFlashSectors * kFlashPagesPerSector> written_;
    std::bitset<kControllerPages> ctrlWritten;
};

} // namespace qx::sim
