#include "runtime/Version.h"
#include <gtest/gtest.h>
#include <cstring>

TEST(Version, IsDottedTriple)
{
    EXPECT_EQ(std::strcmp(qx::versionString(), "1.0.0"), 0);
}
