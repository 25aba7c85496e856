#pragma once
// The inputs of pelk-cli as a user types them, and the program's own words for what is wrong
// with them.

#include "calc/calc.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pelk::cli::core {

inline constexpr std::string_view kPleaseEnterNumber = "Please enter a number.";
inline constexpr std::string_view kPleaseEnterFrequency = "Please enter a frequency.";
inline constexpr std::string_view kOutOfRange = "The frequency or length is out of range.";
inline constexpr std::string_view kBadLine = "The line is ladder, twinlead, 0, 1 or -1.";

// The program's message for a calculation without a result ("" for Ok).
std::string_view RefusalText(calc::Outcome outcome);

// "ladder" or "0", "twinlead", "1" or "-1" (no button selected, which is twinlead).
bool ParseLineWord(std::string_view text, calc::LineType& line);
// "ladder" for 0, "twinlead" for every other line type.
std::string_view LineWord(calc::LineType line);
// "450 ohm ladder line" or "300 ohm twinlead", as the form labels them.
std::string_view LineLabel(calc::LineType line);

// A user's text for an error line: in double quotes, control characters shown as \xNN.
std::string QuoteInput(std::string_view text);

// One calculation from typed texts, as the form does it: the frequency by the scan rule (a
// text without a number leaves it at 0), the length by the length check.
enum class Verdict : std::uint8_t { Ok, BadLength, NoFrequency, OutOfRange };
struct Typed {
    Verdict verdict = Verdict::Ok;
    float frequency = 0.0f;
    float length = 0.0f;
    calc::Working working;
};
Typed ComputeTyped(std::string_view frequencyText, std::string_view lengthText,
                   calc::LineType line);
// The program's message for a verdict other than Ok.
std::string_view VerdictText(Verdict verdict);

} // namespace pelk::cli::core
