// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as one row of pelk-cli --batch (the first byte picks the output format and the
// default line): the row is skipped or answered with exactly one record, a line that holds
// no other line end, in valid UTF-8; counts stay consistent; the same row gives the same
// record again. A text record is a result line or the program's message.

#include "report/batch.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    using namespace pelk::report;
    BatchOptions options;
    options.format = static_cast<OutputFormat>(data[0] % 3);
    options.line = static_cast<pelk::calc::LineType>((data[0] / 3) % 3 - 1);
    std::string_view row(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = row.find('\n');
    if (newline != std::string_view::npos) {
        row = row.substr(0, newline); // the engine never hands a row its line end
    }

    BatchCounts counts;
    std::string out = "x"; // what was there before stays
    AppendBatchRow(row, options, out, counts);
    Check(out[0] == 'x');
    Check(counts.lines == 1 && counts.rows <= 1 && counts.refused <= counts.rows);
    const std::string_view record = std::string_view(out).substr(1);
    if (counts.rows == 0) {
        Check(record.empty());
        return 0;
    }
    Check(!record.empty() && record.back() == '\n');
    Check(ValidUtf8(record));
    if (options.format != OutputFormat::Csv) {
        Check(record.find('\n') == record.size() - 1);
        Check(record.find('\r') == std::string_view::npos);
    }
    if (options.format == OutputFormat::Json) {
        Check(record.front() == '{' && record.substr(record.size() - 2) == "}\n");
    }
    if (options.format == OutputFormat::Text && counts.refused == 0) {
        Check(record.find_first_not_of("0123456789.- \n") == std::string_view::npos);
    }
    if (options.format == OutputFormat::Text && counts.refused != 0) {
        Check(record.substr(0, 7) == "error: ");
    }
    BatchCounts again;
    std::string second = "x";
    AppendBatchRow(row, options, second, again);
    Check(second == out);
    return 0;
}
