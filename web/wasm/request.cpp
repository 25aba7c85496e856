// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/wasm/request.h"

#include <algorithm>
#include <cstdint>

namespace pelk::web {
namespace {

// Parses one flat JSON object into a list of name and optional text pairs, then answers lookups by
// name. Request::Read drives a Reader, a cursor whose position only moves forward, through brace,
// name, colon, value and comma; the first thing that does not fit ends the parse and leaves no
// members. Strings are decoded to UTF-8 as they are read, so lookups compare decoded names. The
// Reader holds a view of the input, which must outlive it, while the stored members are copies.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    void Blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    // Blanks before the character are consumed even when it does not match, so a caller can try
    // one character and then another at the same place.
    bool Take(char ch) {
        Blanks();
        if (at_ < text_.size() && text_[at_] == ch) {
            ++at_;
            return true;
        }
        return false;
    }
    bool TakeWord(std::string_view word) {
        Blanks();
        // at_ never passes the end, so substr cannot throw; at the end it gives an empty view,
        // which does not match. What follows the word is not checked here: "nullx" matches, and
        // the x is then refused by Read, which wants a comma or a closing brace.
        if (text_.substr(at_, word.size()) == word) {
            at_ += word.size();
            return true;
        }
        return false;
    }
    bool AtEnd() {
        Blanks();
        return at_ == text_.size();
    }

    // A JSON string, after its opening quote, decoded to UTF-8.
    bool String(std::string& out) {
        out.clear();
        while (at_ < text_.size()) {
            const char ch = text_[at_++];
            if (ch == '"') {
                return true;
            }
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be taken for control characters.
            if (static_cast<unsigned char>(ch) < 0x20) {
                return false; // a control character must be escaped
            }
            if (ch != '\\') {
                out += ch;
                continue;
            }
            if (at_ >= text_.size()) {
                return false;
            }
            const char escaped = text_[at_++];
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                if (!Unicode(out)) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
        return false;
    }

private:
    bool Hex4(std::uint32_t& code) {
        // Checked once for all four digits, so the loop can index without looking for the end.
        if (at_ + 4 > text_.size()) {
            return false;
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char ch = text_[at_++];
            std::uint32_t digit = 0;
            if (ch >= '0' && ch <= '9') {
                digit = static_cast<std::uint32_t>(ch - '0');
            } else if (ch >= 'a' && ch <= 'f') {
                digit = static_cast<std::uint32_t>(ch - 'a' + 10);
            } else if (ch >= 'A' && ch <= 'F') {
                digit = static_cast<std::uint32_t>(ch - 'A' + 10);
            } else {
                return false;
            }
            code = code * 16 + digit;
        }
        return true;
    }

    // \uXXXX, a surrogate pair for a code point above U+FFFF; a lone surrogate is refused.
    bool Unicode(std::string& out) {
        std::uint32_t code = 0;
        if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            // The low half must follow at once as its own escape; at the end of the text substr is
            // empty and the pair is refused.
            if (text_.substr(at_, 2) != "\\u") {
                return false;
            }
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            // Each half carries ten bits. For D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and
            // 0x10000 gives 0x1F600, written below as F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        const auto byte = [&](std::uint32_t value) { out += static_cast<char>(value); };
        if (code < 0x80) {
            byte(code);
        } else if (code < 0x800) {
            byte(0xC0 | (code >> 6));
            byte(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            byte(0xE0 | (code >> 12));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        } else {
            byte(0xF0 | (code >> 18));
            byte(0x80 | ((code >> 12) & 0x3F));
            byte(0x80 | ((code >> 6) & 0x3F));
            byte(0x80 | (code & 0x3F));
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

bool Request::Read(std::string_view json, std::string& error) {
    members_.clear();
    Reader in(json);
    const auto refuse = [&](std::string_view why) {
        members_.clear();
        error = why;
        return false;
    };
    if (!in.Take('{')) {
        return refuse("a request is one JSON object");
    }
    if (!in.Take('}')) {
        // A comma commits to another member, so {"a":"1",} is refused: after the comma the loop
        // wants an opening quote.
        do {
            std::string name;
            if (!in.Take('"') || !in.String(name)) {
                return refuse("a member's name is a JSON string");
            }
            const auto same = [&](const auto& member) { return member.first == name; };
            if (std::any_of(members_.begin(), members_.end(), same)) {
                return refuse("the member \"" + name + "\" is given twice");
            }
            if (!in.Take(':')) {
                return refuse("a member's name is followed by a colon");
            }
            std::optional<std::string> value;
            if (in.Take('"')) {
                // Makes the text present before it is filled, so "" is kept apart from null.
                value.emplace();
                if (!in.String(*value)) {
                    return refuse("a member's text is not a JSON string");
                }
            } else if (!in.TakeWord("null")) {
                return refuse("a member's value is a text or null");
            }
            members_.emplace_back(std::move(name), std::move(value));
        } while (in.Take(','));
        if (!in.Take('}')) {
            return refuse("the object does not end where it should");
        }
    }
    if (!in.AtEnd()) {
        return refuse("nothing may follow the object");
    }
    return true;
}

std::optional<std::string_view> Request::Get(std::string_view name) const {
    for (const auto& [member, value] : members_) {
        if (member == name) {
            // The view points into the stored string, so it holds only until the next Read or the
            // end of this Request. An empty text comes back as a present, empty view.
            return value ? std::optional<std::string_view>(*value) : std::nullopt;
        }
    }
    return std::nullopt;
}

std::string_view Request::Text(std::string_view name) const {
    // Here an empty text and a missing one look alike; a caller that must tell them apart uses
    // Get.
    return Get(name).value_or(std::string_view());
}

} // namespace pelk::web
