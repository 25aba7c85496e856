// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/quote.h"

namespace pelk::calc {

std::string Quote(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x20 || byte == 0x7F || ch == '"' || ch == '\\') {
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 15];
        } else {
            quoted += ch;
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace pelk::calc
