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
    BootLoader(FlashModel& flash, FaultInjector& faults) : m_flash(flash), m_faults(faults) {}

    /** A fresh session: waiting for a command, nothing written yet. */
    void reset();
    XList<BootReply> handle(const uint8_t* data, size_t n);
    /** Forgets a half-finished command (the editor reconnected); written pages stay counted. */
    void abortCommand() { m_step = Step::Command; }

    /** The editor asked to start the application (0x0A acknowledged). */
    bool startRequested() const { return m_startRequested; }
    /** Something was erased in this session, so the old application is gone. */
    bool erasedAnything() const { return m_erased; }
    /** The user preset sectors (5 ... 10) were erased in this session. */
    bool userAreaErased() const { return m_userAreaErased; }
    /** Every region of a firmware update was written in this session. */
    bool updateComplete() const;
    /** True after any flash or controller change not yet saved. */
    bool takeDirty();

    enum class Step { Command, CtrlAddress, CtrlData, CtrlVerify, FlashAddress, FlashData, FlashRead, EraseSector };
    Step step() const { return m_step; }

private:
    static XList<uint8_t> text(const char* s);
    BootReply ack() const;
    BootReply nak() const;
    XList<BootReply> command(uint8_t cmd);

    FlashModel& m_flash;
    FaultInjector& m_faults;
    Step m_step = Step::Command;
    int m_sector = 0, m_page = 0;
    bool m_startRequested = false;
    bool m_erased = false;
    bool m_userAreaErased = false;
    bool m_dirty = false;
    std::bitset<kFlashSectors * kFlashPagesPerSector> m_written;
    std::bitset<kControllerPages> m_ctrlWritten;
};

} // namespace qx::sim
