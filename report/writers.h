// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one writer of each output form, shared by every mode: text tables for people, CSV cells
// and JSON strings and numbers for programs. Text that did not come from pelk-cli itself is
// checked as UTF-8 on the way out: a byte that is not part of a valid sequence becomes U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::report {

enum class OutputFormat : std::uint8_t { Text, Csv, Json };

enum class Align : std::uint8_t { Left, Right };
struct TextColumn {
    std::string head;
    Align align = Align::Right;
};
// Columns two blanks apart, each as wide as its widest cell, no blanks at a line's end. A row
// with fewer cells than columns ends in a cell that runs on past the columns and sets no
// width (a message in place of figures).
std::string TextTable(const std::vector<TextColumn>& columns,
                      const std::vector<std::vector<std::string>>& rows);

// One CSV cell (RFC 4180: quoted when it holds a comma, a quote or a line end).
void AppendCsvCell(std::string& out, std::string_view text);
// Cells separated by commas, ended by a line feed.
void AppendCsvRow(std::string& out, const std::vector<std::string>& cells);
// Plain ASCII without control characters and without `special` or `other`: a text that
// CSV (',' and '"') or JSON ('"' and '\\') writes as it is.
bool Plain(std::string_view text, char special, char other);

// A JSON string, quoted and escaped.
void AppendJsonString(std::string& out, std::string_view text);
// An array of JSON strings, its items after the first each led by `separator`.
void AppendJsonStrings(std::string& out, const std::vector<std::string_view>& items,
                       std::string_view separator);
// "name": before a value.
void AppendJsonKey(std::string& out, std::string_view name);

// A 32-bit value as the shortest text that reads back to it: "7.15", "135", "1e-45".
std::string ShortestText(float value);
void AppendShortest(std::string& out, float value);
// The same text, taken from `typed` when that is already it: a plain decimal as people type
// them (digits with at most one point, no leading or trailing zero beyond what the number
// needs, at most six significant digits) that reads as `value`. Six digits are fewer than a
// float holds, so no other text of as few digits reads as the same value; what is left is
// only the choice of notation, which is checked too.
void AppendShortest(std::string& out, float value, std::string_view typed);
// The same text written at `dest`, which has room for typed.size() + kShortestRoom
// characters, for a `value` that the scan read from `typed` itself (calc::ScanFrequency or
// calc::ParseLength of that text): a plain decimal is then taken as that value unread.
// Returns the text's end.
inline constexpr std::size_t kShortestRoom = 32;
char* WriteScannedShortest(char* dest, float value, std::string_view typed);
// How many characters from the start of `typed` are that text, for such a `value`: a plain
// decimal less the zeros that end its decimals (and a point left last), so "1.800" gives 3;
// 0 when the typed text does not begin with it. A text with a size other than 0 holds
// nothing but digits and a point.
std::size_t ScannedShortestSize(float value, std::string_view typed);
// As a JSON number; null when it is not finite.
void AppendJsonNumber(std::string& out, float value);

// One JSON object, written straight into `out`: the opening text on construction, then each
// member as "name": value after `separator` (none before the first), and the closing text
// at Close. The texts lay it out: {"a": 1, "b": 2} on one line, or one member a line.
class JsonObject {
public:
    struct Layout {
        std::string_view open = "{";
        std::string_view separator = ", ";
        std::string_view close = "}";
    };
    explicit JsonObject(std::string& out) : JsonObject(out, Layout{}) {}
    JsonObject(std::string& out, Layout layout);

    // A string, quoted and escaped.
    JsonObject& String(std::string_view name, std::string_view text);
    // A 32-bit value as its shortest text; null when it is not finite.
    JsonObject& Number(std::string_view name, float value);
    JsonObject& Null(std::string_view name);
    JsonObject& Bool(std::string_view name, bool value);
    // A value the caller has already written as JSON: a number with its printed decimals.
    JsonObject& Raw(std::string_view name, std::string_view json);
    // Starts a member and gives the text to write its value into (an array, an object).
    // Names are the program's own words in plain ASCII and are written as they are.
    std::string& Member(std::string_view name);
    // Writes the closing text; the object takes no more members.
    void Close();

private:
    std::string& out_;
    Layout layout_;
    bool first_ = true;
};

} // namespace pelk::report
