#pragma once

#include <cstddef>
#include <cstdint>

/** Applies the bytes as a preset file to the application's parameter groups, and reads them as
    preferences text. Always 0. */
int FuzzPresetReader(const uint8_t* data, size_t size);
