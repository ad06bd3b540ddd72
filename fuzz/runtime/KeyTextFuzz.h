#pragma once

#include <cstddef>
#include <cstdint>

/** Parses the bytes as a shortcut text. A refused text must leave the key untouched; an accepted
    one must format to a text (plain and capitalised as menus show it) that parses back to the
    same key. Always 0. */
int FuzzKeyText(const uint8_t* data, size_t size);
