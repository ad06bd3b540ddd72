#pragma once

#include <cstddef>
#include <cstdint>

/** Delivers the bytes to the device watcher as a raw transfer and wrapped in a well-formed
    packet, with the application's parameter groups behind it. Always 0. */
int FuzzDispatch(const uint8_t* data, size_t size);
