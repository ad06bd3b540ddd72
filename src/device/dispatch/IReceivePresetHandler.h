#pragma once
// Receives the unit's preset answers while a preset operation runs (recall, save-all, read-back).
// Called on the link's receive thread.

#include "runtime/XTypes.h"

#include <cstdint>

class IReceivePresetHandler
{
public:
    virtual ~IReceivePresetHandler() = default;
    virtual void onPresetInfo(int32_t presetNum, uint32_t config, const XString& name) = 0;
    virtual void onPresetFlags(int32_t presetNum, uint32_t flags) = 0;
    /** A compare-value transfer (the stored preset's values) has finished. */
    virtual void onAllReceived() = 0;
};
