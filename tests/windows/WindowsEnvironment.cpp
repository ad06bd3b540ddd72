/*
 * Registers the shared world during static initialisation, so GoogleTest sets it up before the
 * first test.
 */
#include "WindowsWorld.h"

static ::testing::Environment* const gWorld = ::testing::AddGlobalTestEnvironment(new WindowsWorld);
