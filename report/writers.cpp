// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/writers.h"

#include "calc/decimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace pelk::report {
namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not a valid one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    }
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
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Appends `text` with every invalid UTF-8 byte replaced; `escape` writes the ASCII bytes.
template <class Escape> void AppendUtf8(std::string& out, std::string_view text, Escape escape) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 1) {
            escape(out, text[i]);
        } else if (length != 0) {
            out.append(text.substr(i, length));
        } else {
            out += kReplacement;
        }
        i += length == 0 ? 1 : length;
    }
}

} // namespace

std::string TextTable(const std::vector<TextColumn>& columns,
                      const std::vector<std::vector<std::string>>& rows) {
    const std::size_t count = columns.size();
    std::vector<std::size_t> width(count, 0);
    for (std::size_t c = 0; c < count; ++c) {
        width[c] = columns[c].head.size();
    }
    for (const auto& row : rows) {
        const std::size_t counted = row.size() == count ? count : row.size() - 1;
        for (std::size_t c = 0; c < counted && c < count; ++c) {
            width[c] = std::max(width[c], row[c].size());
        }
    }
    std::string out;
    const auto line = [&](auto cell, std::size_t cells) {
        const std::size_t start = out.size();
        for (std::size_t c = 0; c < cells; ++c) {
            if (c != 0) {
                out += "  ";
            }
            const std::string_view text = cell(c);
            const bool runsOn = cells != count && c + 1 == cells;
            const std::size_t fill = runsOn || width[c] < text.size() ? 0 : width[c] - text.size();
            if (columns[c].align == Align::Right) {
                out.append(fill, ' ');
            }
            AppendUtf8(out, text, [](std::string& o, char ch) {
                o += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch;
            });
            if (columns[c].align == Align::Left) {
                out.append(fill, ' ');
            }
        }
        while (out.size() > start && out.back() == ' ') {
            out.pop_back();
        }
        out += '\n';
    };
    line([&](std::size_t c) -> std::string_view { return columns[c].head; }, count);
    for (const auto& row : rows) {
        line([&](std::size_t c) -> std::string_view { return row[c]; },
             std::min(row.size(), count));
    }
    return out;
}

// Plain ASCII without either of the two characters a format escapes: the common case,
// copied as it is. A direct test of each byte, no search.
bool Plain(std::string_view text, char special, char other) {
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte >= 0x7F || ch == special || ch == other) {
            return false;
        }
    }
    return true;
}

void AppendCsvCell(std::string& out, std::string_view text) {
    if (Plain(text, ',', '"')) {
        out += text;
        return;
    }
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted) {
        out += '"';
    }
    AppendUtf8(out, text, [](std::string& o, char ch) {
        if (ch == '"') {
            o += '"';
        }
        o += ch;
    });
    if (quoted) {
        out += '"';
    }
}

void AppendCsvRow(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c != 0) {
            out += ',';
        }
        AppendCsvCell(out, cells[c]);
    }
    out += '\n';
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    if (Plain(text, '"', '\\')) {
        out += text;
        out += '"';
        return;
    }
    AppendUtf8(out, text, [](std::string& o, char ch) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            o += '\\';
            o += ch;
        } else if (c < 0x20 || c == 0x7F) {
            o += "\\u00";
            o += kHex[c >> 4];
            o += kHex[c & 15];
        } else {
            o += ch;
        }
    });
    out += '"';
}

void AppendJsonStrings(std::string& out, const std::vector<std::string_view>& items,
                       std::string_view separator) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i != 0) {
            out += separator;
        }
        AppendJsonString(out, items[i]);
    }
    out += ']';
}

void AppendJsonKey(std::string& out, std::string_view name) {
    AppendJsonString(out, name);
    out += ": ";
}

std::string ShortestText(float value) {
    std::string text;
    AppendShortest(text, value);
    return text;
}

void AppendShortest(std::string& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

namespace {

// How much of `typed` is the shortest text of `value` as AppendShortest writes it, in one
// pass over the text; 0 when no beginning of it is. The text must be a plain decimal (digits
// with at most one point, a digit first) without a leading zero beyond the one a number below
// one needs; zeros at the end of its decimals, and a point left last, are not part of the
// shortest text, which is then the beginning of the typed one. When `scanned`, `value` is what
// the scan read from `typed` itself, and a plain decimal needs no second reading: the scan
// reads the same number with or without those zeros.
std::size_t ShortestPrefix(float value, std::string_view typed, bool scanned) {
    const std::size_t n = typed.size();
    const auto digit = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    if (n == 0 || !digit(typed[0])) {
        return 0;
    }
    // Digits with at most one point: the only test of every character.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t point = kNone;
    for (std::size_t i = 1; i < n; ++i) {
        if (!digit(typed[i])) {
            if (typed[i] != '.' || point != kNone) {
                return 0;
            }
            point = i;
        }
    }
    const std::size_t whole = point == kNone ? n : point;
    if (whole > 1 && typed[0] == '0') {
        return 0;
    }
    // The end of the shortest text: after the last decimal other than 0, or at the point when
    // every decimal is 0. The point itself stops the search, a digit being first.
    std::size_t end = n;
    if (point != kNone) {
        while (typed[end - 1] == '0') {
            --end;
        }
        end -= typed[end - 1] == '.' ? 1U : 0U;
    }
    // Five characters or fewer are always written plainly (an exponent takes four), with at
    // most five digits, and a whole number below 10^5 is a float.
    if (end <= 5 && scanned) {
        return end;
    }
    // The digits from the first non-zero one to the last, less the point between them.
    std::size_t first = 0;
    while (first < end && (typed[first] == '0' || typed[first] == '.')) {
        ++first;
    }
    std::size_t significant = 0;
    if (first < end) {
        std::size_t last = end - 1;
        while (typed[last] == '0') { // a whole number's zeros at its end
            --last;
        }
        significant = last - first + 1;
        significant -= point != kNone && point > first && point < last ? 1 : 0;
    }
    // With an exponent it would read d.ddde+XX: written plainly only when not longer.
    const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
    // A whole number is written with all the digits of its exact value, which is the typed
    // one only where every whole number is a float.
    const bool exact = end > whole || value <= 16777216.0f;
    if (!exact || significant > 6 || (significant != 0 && end > scientific)) {
        return 0;
    }
    if (scanned) {
        // At most eleven characters, digits and a point: the scan read the number as
        // calc::ReadPlainDecimal does, which gives the same value with or without the zeros
        // after it.
        return end;
    }
    float read = 0.0f;
    const bool same = calc::ReadPlainDecimal(typed.substr(0, end), read) &&
                      std::bit_cast<std::uint32_t>(read) == std::bit_cast<std::uint32_t>(value);
    return same ? end : 0;
}

} // namespace

void AppendShortest(std::string& out, float value, std::string_view typed) {
    if (const std::size_t size = ShortestPrefix(value, typed, false); size != 0) {
        out.append(typed.data(), size);
        return;
    }
    AppendShortest(out, value);
}

std::size_t ScannedShortestSize(float value, std::string_view typed) {
    return ShortestPrefix(value, typed, true);
}

char* WriteScannedShortest(char* dest, float value, std::string_view typed) {
    if (const std::size_t size = ShortestPrefix(value, typed, true); size != 0) {
        return dest + typed.copy(dest, size);
    }
    return std::to_chars(dest, dest + kShortestRoom, value).ptr;
}

void AppendJsonNumber(std::string& out, float value) {
    if (std::isfinite(value)) {
        AppendShortest(out, value);
    } else {
        out += "null";
    }
}

JsonObject::JsonObject(std::string& out, Layout layout) : out_(out), layout_(layout) {
    out_ += layout_.open;
}

std::string& JsonObject::Member(std::string_view name) {
    // The separator, the quoted name and ": " in one append: a batch writes millions.
    const std::string_view separator = first_ ? std::string_view{} : layout_.separator;
    first_ = false;
    char text[96];
    if (separator.size() + name.size() + 4 > sizeof text) {
        out_ += separator;
        out_ += '"';
        out_ += name;
        out_ += "\": ";
        return out_;
    }
    std::size_t used = separator.copy(text, separator.size());
    text[used++] = '"';
    used += name.copy(text + used, name.size());
    text[used++] = '"';
    text[used++] = ':';
    text[used++] = ' ';
    out_.append(text, used);
    return out_;
}

JsonObject& JsonObject::String(std::string_view name, std::string_view text) {
    // A short text with nothing to escape goes out with its name in one append.
    const std::string_view separator = first_ ? std::string_view{} : layout_.separator;
    char member[160];
    if (separator.size() + name.size() + text.size() + 6 > sizeof member ||
        !Plain(text, '"', '\\')) {
        AppendJsonString(Member(name), text);
        return *this;
    }
    first_ = false;
    std::size_t used = separator.copy(member, separator.size());
    member[used++] = '"';
    used += name.copy(member + used, name.size());
    member[used++] = '"';
    member[used++] = ':';
    member[used++] = ' ';
    member[used++] = '"';
    used += text.copy(member + used, text.size());
    member[used++] = '"';
    out_.append(member, used);
    return *this;
}

JsonObject& JsonObject::Number(std::string_view name, float value) {
    AppendJsonNumber(Member(name), value);
    return *this;
}

JsonObject& JsonObject::Null(std::string_view name) {
    Member(name) += "null";
    return *this;
}

JsonObject& JsonObject::Bool(std::string_view name, bool value) {
    Member(name) += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view name, std::string_view json) {
    Member(name) += json;
    return *this;
}

void JsonObject::Close() {
    out_ += layout_.close;
}

} // namespace pelk::report
