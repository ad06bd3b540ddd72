#include "GuiTestSupport.h"

// gtest owns the environment once it is added.
static ::testing::Environment* const gGuiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
