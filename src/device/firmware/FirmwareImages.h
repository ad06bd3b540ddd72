#pragma once
// The four images a firmware update writes. They are the unit's data: the installation carries
// them as files in "System/Firmware/" (a caller may name another folder), and an update refuses
// to start unless every file is there with exactly the size the unit's memory layout needs.

#include "runtime/XTypes.h"

#include <array>
#include <cstdint>

namespace qx {

enum class FirmwareImageId
{
    DspCode,
    FactoryPresets,
    AmplifierTable,
    Controller,
};

struct FirmwareImageSpec
{
    FirmwareImageId id;
    const char* fileName; // inside the images' folder
    const char* description;
    size_t size;
};

/** The images in update order. */
const std::array<FirmwareImageSpec, 4>& FirmwareImageSpecs();
const FirmwareImageSpec& FirmwareImageSpecOf(FirmwareImageId id);

class FirmwareImages
{
public:
    /** The installation's images folder: `systemFolder` + "/Firmware". */
    static XString defaultFolder(const XString& systemFolder);

    /** Reads all four files from `folder`. False, with a message naming the file, when one is
        missing, unreadable or of the wrong size; nothing is kept then. */
    bool loadFolder(const XString& folder, XString& error);
    /** loadFolder(defaultFolder(systemFolder)). */
    bool load(const XString& systemFolder, XString& error) { return loadFolder(defaultFolder(systemFolder), error); }
    bool loaded() const { return loaded_; }
    const XList<uint8_t>& image(FirmwareImageId id) const { return data_[size_t(id)]; }

    /** Writes images of the stated sizes filled from `seed` (tests and the simulator's bench). */
    static bool writeGenerated(const XString& systemFolder, uint32_t seed, XString& error);

private:
    std::array<XList<uint8_t>, 4> data_;
    bool loaded_ = false;
};

} // namespace qx
