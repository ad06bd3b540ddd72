#include "device/firmware/FirmwareImages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace qx {

const std::array<FirmwareImageSpec, 4>& FirmwareImageSpecs()
{
    // The entries must stay in the order of the FirmwareImageId values: FirmwareImageSpecOf() uses
    // the id as the index into this table, so a swapped entry would return another image's name
    // and size.
    static const std::array<FirmwareImageSpec, 4> specs = {{
        {FirmwareImageId::DspCode, "DSP.bin", "DSP code", 142040},
        {FirmwareImageId::FactoryPresets, "FactoryPresets.bin", "factory preset data", 259248},
        {FirmwareImageId::AmplifierTable, "AmplifierTable.bin", "amplifier table", 660},
        {FirmwareImageId::Controller, "Controller.bin", "controller firmware", 58432},
    }};
    return specs;
}

const FirmwareImageSpec& FirmwareImageSpecOf(FirmwareImageId id) { return FirmwareImageSpecs()[size_t(id)]; }

XString FirmwareImages::defaultFolder(const XString& systemFolder)
{
    return (std::filesystem::path(systemFolder) / "Firmware").string();
}

bool FirmwareImages::loadFolder(const XString& folder, XString& error)
{
    // Cleared first, so that a failed reload also leaves loaded() false, even if an earlier load
    // had succeeded.
    loaded_ = false;
    std::array<XList<uint8_t>, 4> data;
    for (const FirmwareImageSpec& image : FirmwareImageSpecs())
    {
        const std::filesystem::path path = std::filesystem::path(folder) / image.fileName;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // A very long path is cut to fit the buffer; snprintf still ends the text with a null.
        char text[1024];
        if (ec)
        {
            std::snprintf(text, sizeof text, "The %s image \"%s\" is missing.\nThe unit was not changed.",
                          image.description, path.string().c_str());
            error = text;
            return false;
        }
        // The size has to match exactly, in both directions: an amplifier table of 659 or 661
        // bytes is refused just like an empty file.
        if (size != image.size)
        {
            std::snprintf(text, sizeof text,
                          "The %s image \"%s\" has %llu bytes instead of %zu.\nThe unit was not changed.",
                          image.description, path.string().c_str(), static_cast<unsigned long long>(size), image.size);
            error = text;
            return false;
        }
        XList<uint8_t>& bytes = data[size_t(image.id)];
        bytes.resize(image.size);
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        {
            std::snprintf(text, sizeof text, "The %s image \"%s\" could not be read.\nThe unit was not changed.",
                          image.description, path.string().c_str());
            error = text;
            return false;
        }
    }
    data_ = std::move(data);
    loaded_ = true;
    return true;
}

bool FirmwareImages::writeGenerated(const XString& systemFolder, uint32_t seed, XString& error)
{
    const std::filesystem::path folder = defaultFolder(systemFolder);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Setting the lowest bit keeps the state from being zero, which this xorshift generator could
    // never leave: every byte would be 0. It also means that seeds 4 and 5 give the same files.
    uint32_t x = seed | 1u;
    for (const FirmwareImageSpec& image : FirmwareImageSpecs())
    {
        XList<uint8_t> bytes(image.size);
        // The state runs on from one image to the next, so the contents depend on the table's
        // order as well as on the seed.
        for (uint8_t& b : bytes)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = uint8_t(x);
        }
        std::ofstream out(folder / image.fileName, std::ios::binary | std::ios::trunc);
        // This also catches a folder that could not be created above: the stream is then not open
        // and the write fails.
        if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())))
        {
            error = "could not write " + (folder / image.fileName).string();
            return false;
        }
    }
    return true;
}

} // namespace qx
