// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Number texts of the antenna room: the deck's figures, the readers' numbers and the
// descriptions' figures, all locale-free.

#include <string>
#include <string_view>

namespace pelk::antenna {

std::string_view Trim(std::string_view text);
// The whole text as one finite decimal number.
bool ParseNumber(std::string_view text, double& value);
// The shortest text that reads back as `value`: "0.005", "13".
std::string Short(double value);
// A fixed count of decimals, never "-0.0".
std::string Fixed(double value, int decimals);

} // namespace pelk::antenna
