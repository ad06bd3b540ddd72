#pragma once

#include <cstddef>
#include <cstdint>

/** Reads the bytes as a font file into a dictionary of its own, and as a one-line font
    description. Always 0. */
int FuzzFontFile(const uint8_t* data, size_t size);
