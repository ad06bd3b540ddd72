#pragma once

#include <cstddef>
#include <cstdint>

/** Splits the bytes into lines as the control socket does and hands every line to the request
    reader, and every request it accepts to the control service over the application's
    parameter tree (answers go nowhere). Always 0. */
int FuzzControlRequest(const uint8_t* data, size_t size);
