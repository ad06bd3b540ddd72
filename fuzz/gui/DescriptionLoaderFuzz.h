#pragma once

#include <cstddef>
#include <cstdint>

/** Loads the bytes as a description text and as the include files it may name, through a
    temporary skin folder of this process. Always 0. */
int FuzzDescriptionLoader(const uint8_t* data, size_t size);
