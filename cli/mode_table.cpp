// --bands LENGTH and --sweep FROM:TO:STEP LENGTH: one row per frequency.

#include "cli/bands.h"
#include "cli/inputs.h"
#include "cli/modes.h"
#include "cli/table.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace pelk::cli::core {
namespace {

// A sweep is for looking at; larger inputs belong in --batch.
constexpr std::int64_t kMaxSweepRows = 100000;
constexpr int kMaxWholeDigits = 9;
constexpr int kMaxDecimals = 6;

// A plain decimal number of MHz as a whole number of 10^-decimals.
struct Fixed {
    std::int64_t units = 0;
    int decimals = 0;
};

bool ParseFixed(std::string_view text, Fixed& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int whole = 0;
    int decimals = 0;
    std::int64_t units = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++whole) {
        units = units * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            if (decimals < kMaxDecimals) {
                units = units * 10 + (text[i] - '0');
            }
        }
    }
    if (i != text.size() || whole + decimals == 0 || whole > kMaxWholeDigits ||
        decimals > kMaxDecimals) {
        return false;
    }
    out.units = negative ? -units : units;
    out.decimals = decimals;
    return true;
}

std::int64_t Scaled(const Fixed& value, int decimals) {
    std::int64_t units = value.units;
    for (int d = value.decimals; d < decimals; ++d) {
        units *= 10;
    }
    return units;
}

std::string FixedText(std::int64_t units, int decimals) {
    const bool negative = units < 0;
    std::string digits = std::to_string(negative ? -units : units);
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.end() - decimals, '.');
    }
    return negative ? "-" + digits : digits;
}

// Computes every row, writes the table; a refused row is shown in the table and reported
// once on standard error.
int RunRows(TableInput& input, std::string_view what) {
    std::string_view refusal;
    for (TableRow& row : input.rows) {
        row.result = ComputeTyped(row.frequencyText, input.lengthText, input.table.line);
        if (row.result.verdict != Verdict::Ok && refusal.empty()) {
            refusal = VerdictText(row.result.verdict);
        }
    }
    if (!WriteOut(WriteTable(input))) {
        return kExitRefused;
    }
    if (!refusal.empty()) {
        return Refuse(std::string(what) + " length " + QuoteInput(input.lengthText) +
                          ": some rows have no result",
                      refusal);
    }
    return kExitOk;
}

} // namespace

int RunBands(std::string_view length, const Table& table) {
    TableInput input;
    input.table = table;
    input.withBands = true;
    input.lengthText = std::string(length);
    if (!calc::ParseLength(length, input.length)) {
        return Refuse("--bands length " + QuoteInput(length), kPleaseEnterNumber);
    }
    for (const HfBand& band : kHfBands) {
        input.rows.push_back({std::string(band.name), std::string(band.mhz), {}});
    }
    return RunRows(input, "--bands");
}

int RunSweep(std::string_view range, std::string_view length, const Table& table) {
    const std::string what = "--sweep " + QuoteInput(range);
    const std::size_t first = range.find(':');
    const std::size_t second = first == std::string_view::npos ? first : range.find(':', first + 1);
    if (second == std::string_view::npos || range.find(':', second + 1) != std::string_view::npos) {
        return Refuse(what, "a sweep is FROM:TO:STEP in MHz, as 7.0:7.3:0.05");
    }
    Fixed from;
    Fixed to;
    Fixed step;
    if (!ParseFixed(range.substr(0, first), from) ||
        !ParseFixed(range.substr(first + 1, second - first - 1), to) ||
        !ParseFixed(range.substr(second + 1), step)) {
        return Refuse(what, "FROM, TO and STEP are plain decimal numbers of MHz, at most 9 "
                            "digits before the point and 6 after it");
    }
    const int decimals = std::max({from.decimals, to.decimals, step.decimals});
    const std::int64_t start = Scaled(from, decimals);
    const std::int64_t end = Scaled(to, decimals);
    const std::int64_t stride = Scaled(step, decimals);
    if (stride <= 0) {
        return Refuse(what, "STEP must be above 0");
    }
    if (end < start) {
        return Refuse(what, "TO must not lie below FROM");
    }
    const std::int64_t rows = (end - start) / stride + 1;
    if (rows > kMaxSweepRows) {
        return Refuse(what, "the sweep would have " + std::to_string(rows) + " rows; at most " +
                                std::to_string(kMaxSweepRows) + " (use --batch for more)");
    }
    TableInput input;
    input.table = table;
    input.lengthText = std::string(length);
    if (!calc::ParseLength(length, input.length)) {
        return Refuse("--sweep length " + QuoteInput(length), kPleaseEnterNumber);
    }
    input.rows.reserve(static_cast<std::size_t>(rows));
    for (std::int64_t k = 0; k < rows; ++k) {
        input.rows.push_back({"", FixedText(start + k * stride, decimals), {}});
    }
    return RunRows(input, "--sweep");
}

} // namespace pelk::cli::core
