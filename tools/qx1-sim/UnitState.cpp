/*
 * Moves preset values between the stored presets and the two value memories, and keeps the dirty
 * value in step with them. A recall fills both memories from a slot, a store fills a slot and then
 * the compare memory from edit, and a swap exchanges the two. The current preset number and the
 * dirty value are global values of edit, which preset copies leave alone, so a swap does not
 * disturb them.
 */
#include "UnitState.h"

#include <cstdio>

namespace qx::sim {

XString UnitState::identityState() const
{
    switch (effectiveLock())
    {
    case LockState::Locked: return "L";
    case LockState::Slaved: return "S";
    default: return "";
    }
}

bool UnitState::recall(int n)
{
    const StoredPreset* p = presets.at(n);
    if (p == nullptr || p->empty)
        return false;
    edit.copyPresetValues(p->values);
    compare.copyPresetValues(p->values);
    // The copies skip global values, so the number is set here, before updateDirty() looks up the
    // stored preset by it.
    edit.setValue(wire::CurrentPreset, n);
    updateDirty();
    return true;
}

bool UnitState::store(int n)
{
    XString name = edit.packedName();
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    // A blank name, or one starting with '?', is replaced by a numbered one: n = 7 gives "User
    // 07".
    if (name.empty() || name[0] == '?')
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "User %02d", n);
        name = buf;
    }
    if (!presets.store(n, edit, name))
        return false;
    // The stored preset is now what listen mode compares against.
    compare.copyPresetValues(edit);
    edit.setValue(wire::CurrentPreset, n);
    updateDirty();
    return true;
}

void UnitState::swapMemories()
{
    ValueSet saved = edit;
    edit.copyPresetValues(compare);
    compare.copyPresetValues(saved);
}

bool UnitState::updateDirty()
{
    const StoredPreset* p = presets.at(currentPreset());
    // The edited set sits in either memory depending on listen mode; it is unsaved while
    // either memory differs from the stored preset.
    const bool d =
        p == nullptr || p->empty || !edit.samePresetValues(p->values) || !compare.samePresetValues(p->values);
    const bool changed = d != dirty();
    edit.setValue(wire::GlobalDirty, d ? 1 : 0);
    return changed;
}

XString UnitState::currentName() const
{
    const StoredPreset* p = presets.at(currentPreset());
    return p == nullptr || p->empty ? "?" : p->name;
}

} // namespace qx::sim
