// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The short roads of the batch records, for the rows nearly every batch is made of: the eight
// positions below 1000 ft written a field at a time as one word, and the typed numbers read
// once for both their value and their shortest form. Each gives what the general road gives
// (calc::WriteImaxFields; calc::ReadPlainDecimal with ScannedShortestSize) and declines
// every other input, which then takes that road.

#include <array>
#include <cstddef>
#include <string_view>

namespace pelk::report {

// The fields of the eight positions with `separator` (one or two characters) between them,
// at dest (room for calc::kImaxFieldsRoom characters): the same text and the same end as
// calc::WriteImaxFields, nullptr where it gives nullptr.
char* WriteRecordFields(char* dest, const std::array<float, 8>& imax, std::string_view separator);

// The plain decimal at the start of `text` (a digit first, then digits with at most one
// point, at most 15 characters), read in one pass: its size, with `value` as
// calc::ReadPlainDecimal reads those characters and `shortest` as ScannedShortestSize(value,
// those characters) gives it. 0, with both untouched, when the text does not start with a
// digit. The number is the whole text only when the size is the text's.
std::size_t ReadTypedNumber(std::string_view text, float& value, std::size_t& shortest);

} // namespace pelk::report
