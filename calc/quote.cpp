// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/quote.h"

namespace pelk::calc {

namespace {

bool Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0 when
// its first byte starts none: a stray continuation byte, an overlong form, a surrogate, a
// code point above U+10FFFF or a sequence cut short.
std::size_t SequenceLength(std::string_view text) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // the range the second byte must lie in
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;  // no overlong form
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || at(1) < low || at(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!Continuation(at(i))) {
            return 0;
        }
    }
    return length;
}

void Escape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

} // namespace

std::string Quote(std::string_view text) {
    // Cut at a character's start, so that the cut leaves no half of one to be escaped.
    std::size_t shown = text.size();
    if (shown > kMostQuotedBytes) {
        shown = kMostQuotedBytes;
        for (std::size_t back = 0;
             back < 3 && shown > 0 && Continuation(static_cast<unsigned char>(text[shown]));
             ++back) {
            --shown;
        }
    }
    const std::string_view part = text.substr(0, shown);
    std::string quoted = "\"";
    for (std::size_t i = 0; i < part.size();) {
        const auto byte = static_cast<unsigned char>(part[i]);
        const std::size_t length = SequenceLength(part.substr(i));
        if (length == 0) {
            Escape(quoted, byte); // not UTF-8: the byte alone, then on from the next
            ++i;
            continue;
        }
        // A C1 control (U+0080 to U+009F) is C2 80 to C2 9F.
        const bool c1 =
            length == 2 && byte == 0xC2 && static_cast<unsigned char>(part[i + 1]) <= 0x9F;
        if (c1) {
            Escape(quoted, byte);
            Escape(quoted, static_cast<unsigned char>(part[i + 1]));
        } else if (length == 1 && (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\')) {
            Escape(quoted, byte);
        } else {
            quoted.append(part.substr(i, length));
        }
        i += length;
    }
    quoted += '"';
    if (shown < text.size()) {
        quoted += "... (";
        quoted += std::to_string(text.size());
        quoted += " bytes)";
    }
    return quoted;
}

} // namespace pelk::calc
