/*
 * Keeps the preset list behind one mutex; calls lock it and copy values in or out, so no reference
 * to an entry leaves the lock. Access by preset number is refused while the list is empty, so
 * ensureEntries has to run before answers from the unit can be stored. The static helpers at the
 * end only format values or judge names and need no lock.
 */
#include "device/presets/PresetsManager.h"

#include <cstdio>

PresetsManager& PresetsManager::instance()
{
    // Never destroyed: handlers on the link's threads may still read it while the process ends.
    static auto* manager = new PresetsManager();
    return *manager;
}

int32_t PresetsManager::count() const
{
    std::lock_guard lock(mutex_);
    return int32_t(presets_.size());
}

// The range check and the copy share one lock, so the list cannot shrink between them. On false,
// out stays untouched.
bool PresetsManager::presetAt(int32_t index, Preset& out) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int32_t(presets_.size()))
        return false;
    out = presets_[size_t(index)];
    return true;
}

// An index equal to the size also appends. Inserting renumbers what follows: after an insert at
// index 2, the former preset 3 is preset 4.
void PresetsManager::add(const Preset& preset, int32_t index)
{
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= int32_t(presets_.size()))
        presets_.push_back(preset);
    else
        presets_.insert(presets_.begin() + index, preset);
}

void PresetsManager::ensureEntries()
{
    std::lock_guard lock(mutex_);
    // Only tops the list up: with 5 entries it adds 75 and keeps what those 5 hold.
    while (presets_.size() < size_t(kPresetCount))
        presets_.push_back(Preset());
}

void PresetsManager::resetAll()
{
    std::lock_guard lock(mutex_);
    // The size stays, unlike after removeAll, so setInfo and setFlags go on accepting the same
    // numbers.
    for (Preset& p : presets_)
        p = Preset();
}

void PresetsManager::removeAll()
{
    std::lock_guard lock(mutex_);
    presets_.clear();
}

bool PresetsManager::setInfo(int32_t presetNum, int32_t config, const XString& reportedName)
{
    std::lock_guard lock(mutex_);
    if (presetNum < 1 || presetNum > int32_t(presets_.size()))
        return false;
    Preset& p = presets_[size_t(presetNum - 1)];
    p.name = storedName(reportedName);
    p.config = config;
    return true;
}

bool PresetsManager::setFlags(int32_t presetNum, int32_t flags)
{
    std::lock_guard lock(mutex_);
    if (presetNum < 1 || presetNum > int32_t(presets_.size()))
        return false;
    // Only the low byte is kept: 0x10C is stored as 0x0C, locked and hidden.
    presets_[size_t(presetNum - 1)].flags = flags & 0xFF;
    return true;
}

bool PresetsManager::flagsOf(int32_t presetNum, int32_t& flags) const
{
    std::lock_guard lock(mutex_);
    if (presetNum < 1 || presetNum > int32_t(presets_.size()))
        return false;
    flags = presets_[size_t(presetNum - 1)].flags;
    return true;
}

bool PresetsManager::nameOf(int32_t presetNum, XString& name) const
{
    std::lock_guard lock(mutex_);
    if (presetNum < 1 || presetNum > int32_t(presets_.size()))
        return false;
    name = presets_[size_t(presetNum - 1)].name;
    return true;
}

XString PresetsManager::label(int32_t index)
{
    char text[16];
    if (index < kUserPresetCount)
        std::snprintf(text, sizeof text, "U%02d", index + 1);
    else
        std::snprintf(text, sizeof text, "F%02d", index - 19);
    return text;
}

XString PresetsManager::configurationName(int32_t config)
{
    static const char* const kNames[] = {"2-Way Stereo + FR",    "3-Way Stereo",       "4-Way + FR",
                                         "5-way + FR",           "Free Configuration", "3W Stereo-Mono Sub+FR",
                                         "4W Stereo-Mono Sub/LF"};
    // The bound must follow the table, which has seven names. The -1 of an unread preset ends here
    // too.
    if (config < 0 || config > 6)
        return "---";
    return kNames[config];
}

bool PresetsManager::isEmptyName(const XString& name)
{
    if (name == "?")
        return true;
    // The size test comes first because the loop reads up to name[17]. Characters after the 17
    // spaces are not looked at.
    if (name.size() < 18 || name[0] != '?')
        return false;
    for (size_t i = 1; i <= 17; ++i)
        if (name[i] != ' ')
            return false;
    return true;
}

XString PresetsManager::storedName(const XString& reportedName)
{
    // Gives empty slots one short form, which isEmptyName recognises by its first test.
    if (!reportedName.empty() && reportedName[0] == '?')
        return "?";
    return reportedName.substr(0, 32);
}
