/*
 * Turns a set of results into one string, with WriteTable picking the writer by format. The
 * writers walk the same rows and branch on the verdict: an accepted row shows its positions, a
 * refused one its verdict's text. Positions pass through Field in all three formats, so they read
 * the same everywhere, while text from the input is escaped as CSV or JSON requires. Nothing is
 * printed here; the caller gets the finished table.
 */
#include "cli/table.h"

#include "calc/calc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace pelk::cli::core {
namespace {

// Sets the position headings and bounds the indexing of imax in CSV and JSON. WriteText walks imax
// itself and tells a refusal by its cell count, so the two sizes have to agree.
constexpr std::size_t kPositions = 8;
constexpr std::string_view kHeading = "Imax points (Current Loops) at (Ft.)";

std::string Field(float position) {
    std::string text;
    calc::AppendField(text, static_cast<double>(position));
    return text;
}

// `right` aligns to the right by filling in front. Text wider than the column is kept whole; the
// comparison stops the unsigned subtraction from wrapping.
void Pad(std::string& out, std::size_t width, std::string_view text, bool right) {
    const std::size_t fill = width > text.size() ? width - text.size() : 0;
    if (right) {
        out.append(fill, ' ');
    }
    out += text;
    if (!right) {
        out.append(fill, ' ');
    }
}

// Works in two passes, because a column's width is known only once every cell has been made.
std::string WriteText(const TableInput& in) {
    std::string out(kHeading);
    out += " for a dipole of ";
    out += calc::FormatLength(in.length);
    out += " ft on ";
    out += LineLabel(in.table.line);
    out += '\n';

    // Columns: band, MHz, then the eight positions; each as wide as its widest entry.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> head;
    if (in.withBands) {
        head.emplace_back("Band");
    }
    head.emplace_back("MHz");
    for (std::size_t i = 1; i <= kPositions; ++i) {
        head.push_back(std::to_string(i));
    }
    // The heading goes in as a row of its own so that its titles count towards the widths.
    cells.push_back(head);
    for (const TableRow& row : in.rows) {
        std::vector<std::string> line;
        if (in.withBands) {
            line.push_back(row.band);
        }
        line.push_back(row.frequencyText);
        if (row.result.verdict == Verdict::Ok) {
            for (const float position : row.result.working.imax) {
                line.push_back(Field(position));
            }
        } else {
            // One cell stands in for the eight positions, so a refused row is shorter than the
            // heading: 3 cells against 10 with bands. Both loops below recognise it by that.
            line.push_back("error: " + std::string(VerdictText(row.result.verdict)));
        }
        cells.push_back(std::move(line));
    }
    const std::size_t columns = head.size();
    std::vector<std::size_t> width(columns, 0);
    for (const auto& line : cells) {
        // A refusal's message spans the position columns and sets no width.
        const std::size_t counted = line.size() == columns ? columns : line.size() - 1;
        for (std::size_t c = 0; c < counted; ++c) {
            width[c] = std::max(width[c], line[c].size());
        }
    }
    for (const auto& line : cells) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c != 0) {
                text += "  ";
            }
            const bool last = c + 1 == line.size();
            const bool band = in.withBands && c == 0;
            if (last && line.size() != columns) {
                // Left unpadded, since width[c] here belongs to the first position column and not
                // to the message.
                text += line[c];
            } else {
                Pad(text, width[c], line[c], !band);
            }
        }
        // An empty last cell would otherwise leave the line ending in blanks.
        while (!text.empty() && text.back() == ' ') {
            text.pop_back();
        }
        out += text;
        out += '\n';
    }
    return out;
}

// Quotes a cell only when a comma, quote or line break in it would upset the row; inner quotes are
// doubled, so a"b becomes "a""b".
void AppendCsvCell(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

std::string WriteCsv(const TableInput& in) {
    std::string out;
    if (in.withBands) {
        out += "band,";
    }
    out += "frequency_mhz";
    for (std::size_t i = 1; i <= kPositions; ++i) {
        out += ",imax_" + std::to_string(i) + "_ft";
    }
    out += ",error\n";
    for (const TableRow& row : in.rows) {
        if (in.withBands) {
            AppendCsvCell(out, row.band);
            out += ',';
        }
        AppendCsvCell(out, row.frequencyText);
        const bool ok = row.result.verdict == Verdict::Ok;
        // A refused row still writes its eight commas, which keeps the error in the same column on
        // every row.
        for (std::size_t i = 0; i < kPositions; ++i) {
            out += ',';
            if (ok) {
                out += Field(row.result.working.imax[i]);
            }
        }
        out += ',';
        AppendCsvCell(out, VerdictText(row.result.verdict));
        out += '\n';
    }
    return out;
}

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // Plain char may be signed, and a byte such as 0xC3 would then compare as negative.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form. ASCII also ends
    // in 0 here; AppendJsonString deals with it before calling.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (i + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0xE9.
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // The lead byte alone does not rule these out: E0 9F BF decodes to 0x7FF, which fits in two
    // bytes, ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000, past the last code
    // point.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = Utf8Length(text, i); length != 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // Only one byte is skipped, so that a valid character right after a broken sequence
            // survives. A cut-off E2 82 therefore gives two replacement characters.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

// JSON has no spelling for infinity or NaN, hence the null.
void AppendJsonNumber(std::string& out, float value) {
    if (std::isfinite(value)) {
        out += ShortestText(value);
    } else {
        out += "null";
    }
}

std::string WriteJson(const TableInput& in) {
    std::string out = "{\n  \"length_text\": ";
    AppendJsonString(out, in.lengthText);
    out += ",\n  \"length_ft\": ";
    AppendJsonNumber(out, in.length);
    out += ",\n  \"line\": ";
    AppendJsonString(out, LineWord(in.table.line));
    out += ",\n  \"rows\": [";
    for (std::size_t r = 0; r < in.rows.size(); ++r) {
        const TableRow& row = in.rows[r];
        out += r == 0 ? "\n    {" : ",\n    {";
        if (in.withBands) {
            out += "\"band\": ";
            AppendJsonString(out, row.band);
            out += ", ";
        }
        out += "\"frequency_text\": ";
        AppendJsonString(out, row.frequencyText);
        out += ", \"frequency_mhz\": ";
        AppendJsonNumber(out, row.result.frequency);
        if (row.result.verdict == Verdict::Ok) {
            out += ", \"imax_ft\": [";
            for (std::size_t i = 0; i < kPositions; ++i) {
                if (i != 0) {
                    out += ", ";
                }
                out += Field(row.result.working.imax[i]);
            }
            out += "]}";
        } else {
            out += ", \"error\": ";
            AppendJsonString(out, VerdictText(row.result.verdict));
            out += '}';
        }
    }
    // Without rows the bracket closes on its own line as [], with no line break inside.
    out += in.rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

} // namespace

std::string ShortestText(float value) {
    char text[32];
    // Passing the float itself matters: 0.1f gives "0.1", whereas widened to double it would show
    // the extra digits. to_chars writes no terminating null, so the string ends at result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

std::string WriteTable(const TableInput& input) {
    switch (input.table.format) {
    case OutputFormat::Text:
        return WriteText(input);
    case OutputFormat::Csv:
        return WriteCsv(input);
    case OutputFormat::Json:
        return WriteJson(input);
    }
    // Reached only by a value that is none of the enumerators, and gives every path a return.
    return WriteText(input);
}

} // namespace pelk::cli::core
