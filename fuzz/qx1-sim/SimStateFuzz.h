#pragma once

#include <cstddef>
#include <cstdint>

/** Reads the bytes as a simulator state file, alone and as the start of a good state file (the
    rest taken from it). A refused file leaves the state alone; an accepted one is used the way
    the simulator uses it and must write back a file that reads back to the same bytes. Always 0. */
int FuzzSimState(const uint8_t* data, size_t size);
