#pragma once
// <unistd.h> (also pulled in by <atomic> and JUCE) defines X_OK as an access() mode macro,
// which would silently turn our result code X_OK into 1. Including the system header first and
// dropping the macro keeps X_OK ours in every file that includes this one before anything else.

#include <atomic>
#include <unistd.h>
#undef X_OK
