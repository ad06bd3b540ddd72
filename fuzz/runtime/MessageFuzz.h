#pragma once

#include <cstddef>
#include <cstdint>

/** Unflattens the bytes as a message. A damaged form must leave the message empty; a good one
    is read item by item (nested messages too), changed, and must keep its flat form unchanged
    through two further transfers. Always 0. */
int FuzzMessage(const uint8_t* data, size_t size);
