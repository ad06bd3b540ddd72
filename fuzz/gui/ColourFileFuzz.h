#pragma once

#include <cstddef>
#include <cstdint>

/** Reads the bytes as a colour file into a dictionary of its own; every entry it reports must
    be there, opaque. Always 0. */
int FuzzColourFile(const uint8_t* data, size_t size);
