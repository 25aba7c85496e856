// SPDX-License-Identifier: GPL-3.0-or-later
// What the band map shares with the rest of pelk-cli: lengths in metres converted at the
// edge.
#include "bandmap/bandmap.h"

#include <gtest/gtest.h>

namespace pelk::bandmap {
namespace {

TEST(BandMapMetres, ConvertedAtTheEdge) {
    struct Case {
        const char* name;
        float metres;
        float feet;
    };
    const Case cases[] = {
        {"100 ft", 30.48f, 100.0f},
        {"135 ft", 41.148f, 135.0f},
        {"0", 0.0f, 0.0f},
        {"1 m", 1.0f, 3.2808399f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FeetFromMetres(c.metres), c.feet);
        EXPECT_EQ(Units{true}.FeetOfShown(c.metres), c.feet);
    }
    EXPECT_NEAR(Units{true}.Show(100.0), 30.48, 1e-12);
    EXPECT_EQ(Units{false}.Show(100.0), 100.0);
    EXPECT_EQ(Units{true}.Symbol(), "m");
    EXPECT_EQ(Units{true}.Decimals(), 2);
}

} // namespace
} // namespace pelk::bandmap
