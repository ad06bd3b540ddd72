/*
 * Pins the reported version text, so a version change must edit this too.
 */
#include "runtime/Version.h"
#include <gtest/gtest.h>
#include <cstring>

TEST(Version, IsTheProgramVersion) { EXPECT_EQ(std::strcmp(qx::versionString(), "1.5.1"), 0); }
