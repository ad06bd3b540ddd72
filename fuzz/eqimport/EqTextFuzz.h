#pragma once

#include <cstddef>
#include <cstdint>

/** Reads the bytes as an equaliser text file and, when they read, fits them to an input and an
    output and describes the fits as the import dialog does. Always 0. */
int FuzzEqText(const uint8_t* data, size_t size);
