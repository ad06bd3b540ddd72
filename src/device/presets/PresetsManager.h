#pragma once
// The editor's list of the unit's presets: 20 user presets (U01 ... U20) and 60 factory presets
// (F01 ... F60), numbered 1 ... 80. Names are "---" and configurations -1 until read.
//
// Threads: any; the list has its own lock and hands out copies.

#include "runtime/XTypes.h"

#include <mutex>

struct Preset
{
    XString name = "---";
    int32_t config = -1;
    int32_t flags = 0; // 0x04 locked, 0x08 hidden
};

class PresetsManager
{
public:
    static constexpr int32_t kPresetCount = 80;
    static constexpr int32_t kUserPresetCount = 20;
    static constexpr int32_t kFlagLocked = 0x04;
    static constexpr int32_t kFlagHidden = 0x08;

    /** The process-wide list, created empty on first use. */
    static PresetsManager& instance();

    int32_t count() const;
    /** A copy of the preset at 0-based `index`; false when there is none. */
    bool presetAt(int32_t index, Preset& out) const;
    /** Appends (index -1) or inserts at `index`. */
    void add(const Preset& preset, int32_t index = -1);
    /** Makes sure the list holds the 80 entries ("---", -1, 0). */
    void ensureEntries();
    /** All entries back to "---", -1, 0 (the link went away). */
    void resetAll();
    void removeAll();

    /** Preset number n (1-based): false when n is outside the list. */
    bool setInfo(int32_t presetNum, int32_t config, const XString& reportedName);
    bool setFlags(int32_t presetNum, int32_t flags);
    bool flagsOf(int32_t presetNum, int32_t& flags) const;
    bool nameOf(int32_t presetNum, XString& name) const;

    /** "U01" ... "U20" for indices 0 ... 19, "F01" ... "F60" for 20 ... 79. */
    static XString label(int32_t index);
    /** The configuration's name, "---" for an unknown index. */
    static XString configurationName(int32_t config);
    /** True for "?" and for "?" followed by 17 spaces (what the unit reports for an empty slot). */
    static bool isEmptyName(const XString& name);
    /** What the list keeps of a reported name: its first 32 characters, "?" when it starts with "?". */
    static XString storedName(const XString& reportedName);

private:
    mutable std::mutex mutex_;
    XList<Preset> presets_;
};
