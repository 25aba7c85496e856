// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current-loop calculation and its text forms. Pure C++: no Qt, no I/O, no locale.
//
// Data flows: frequency text --ScanFrequency--> F; length text --ParseLength--> L;
// (F, L, line type) --Compute--> eight positions --FormatImaxLine--> the result line.
// Every working value is a 32-bit float; arithmetic between two stores is 80-bit extended
// (see calc/extended.h), so each rounding point matches the program to the printed digit.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::calc {

// Feet x MHz of one wavelength on the antenna: the wavelength count is L / (936 / F).
inline constexpr double kAntennaConstant = 936.0;
inline constexpr float kLadderLineConstant = 886.0f;
inline constexpr float kTwinleadConstant = 787.0f;

// Line type as the form's radio group gives it: 0 ladder line, 1 twinlead, -1 none
// selected. Every value other than 0 is twinlead.
using LineType = std::int16_t;
inline constexpr LineType kLadderLine = 0;
inline constexpr LineType kTwinlead = 1;

// The working values a run writes, in the order the form keeps them.
struct Working {
    float wavelengths = 0.0f;  // W, after lift and fold
    float lineConstant = 0.0f; // K
    float loopFraction = 0.0f; // P
    std::array<float, 8> imax{};
    std::int16_t imaxIndex = 0; // 8 after a run
};

// Why an input has no result. Compute refuses these instead of running into undefined
// behaviour: a frequency of 0 (never entered) and every input whose quotient, wavelength
// count (2^24 or more) or positions leave the 32-bit range or are not finite.
enum class Outcome : std::uint8_t { Ok, NoFrequency, OutOfRange };

// Runs the calculation. On Ok every member of `out` is written; otherwise `out` is left
// as it was.
Outcome Compute(float frequency, float lengthFeet, LineType lineType, Working& out);
// The same calculation on a line of any constant K (feet x MHz, as 886 for ladder line): the
// same steps and rounding points with K in place of the line type's. With 886 or 787 it is
// Compute for ladder line or twinlead, bit for bit.
Outcome ComputeOnLine(float frequency, float lengthFeet, float lineConstant, Working& out);

// The position, in feet, of the current maximum of any index along the line: the
// calculation's own rule for its eight, ((K × 0.5) ÷ F) × index + Imax[0] in the same
// arithmetic, rounded once to 32 bits. Index 0 to 7 give `working.imax` exactly; negative
// indices lie behind the feed point. `working` comes from Compute(frequency, ...) with Ok;
// |index| stays below 2^52.
float ImaxAt(float frequency, const Working& working, std::int64_t index);
// The voltage maximum a quarter line wavelength beyond the current maximum of the same
// index: the half step times (index + 0.5), by the same rule.
float VmaxAt(float frequency, const Working& working, std::int64_t index);

// The result line: eight fields "%3.1f" separated by two blanks, held whole however long.
std::string FormatImaxLine(const std::array<float, 8>& imax);
// One field of the line, appended to `out`.
void AppendField(std::string& out, double value);
// The result line appended to `out`, as FormatImaxLine gives it.
void AppendImaxLine(std::string& out, const std::array<float, 8>& imax);
// The eight fields of the line with `separator` between them instead of two blanks (at most
// 8 characters), for the records' formats.
void AppendImaxFields(std::string& out, const std::array<float, 8>& imax,
                      std::string_view separator);
// The same fields written at `dest` (room for kImaxFieldsRoom characters) when every one is
// an ordinary position; returns their end, or nullptr when one is not (then AppendImaxFields
// writes them).
inline constexpr std::size_t kImaxFieldsRoom = 256;
char* WriteImaxFields(char* dest, const std::array<float, 8>& imax, std::string_view separator);

// Scans a frequency text the lenient way: leading white space, a number, anything after it
// ignored. Returns true and sets `frequency` when a number was recognised; otherwise
// leaves `frequency` untouched and returns false. Values beyond the 32-bit range become an
// infinity of their sign.
bool ScanFrequency(std::string_view text, float& frequency);
// The same scan, also giving `used`: how many characters of the text, from its start, the
// number used takes up (leading white space and sign included; an exponent marker without a
// digit is not). Text beyond it is ignored. 0 when no number was recognised.
bool ScanFrequency(std::string_view text, float& frequency, std::size_t& used);

// The form's length check. Returns true and sets `length` when the text (its first 63
// characters) is accepted; false, with `length` untouched, when the user must be told
// "Please enter a number." (including values beyond the 32-bit range).
bool ParseLength(std::string_view text, float& length);

// The length as the form writes it back: six significant digits, trailing zeros dropped,
// the point kept ("66.", "135.5", "1.23457e+006").
std::string FormatLength(float length);

} // namespace pelk::calc
