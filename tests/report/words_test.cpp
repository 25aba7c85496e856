// SPDX-License-Identifier: GPL-3.0-or-later
// The words for a line that pelk-cli and the page read and write.
#include "report/words.h"

#include <gtest/gtest.h>

namespace pelk::report {
namespace {

TEST(ReportLines, NamesOfTheTwoLines) {
    EXPECT_EQ(LineLabel(calc::kLadderLine), "450 ohm ladder line");
    EXPECT_EQ(LineLabel(calc::kTwinlead), "300 ohm twinlead");
    EXPECT_EQ(LineLabel(-1), "300 ohm twinlead");
    EXPECT_EQ(LineWord(calc::kLadderLine), "ladder");
    EXPECT_EQ(LineWord(-1), "twinlead");
}

} // namespace
} // namespace pelk::report
