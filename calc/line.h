// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result line's fields, by the digit-string rule alone. AppendField (calc/calc.h) takes a
// shorter road for the values a position can have and gives the same text.

#include <string>

namespace pelk::calc {

void AppendFieldByDigits(std::string& out, double value);

} // namespace pelk::calc
