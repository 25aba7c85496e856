/*
 * Turns JSON text into a tree of Json nodes that a test can index by key or position. Parse sets a
 * reader on the text and calls Value, which picks a path by the first character and calls itself
 * for nested arrays and objects. The reading methods share one cursor, m_pos, that only moves
 * forward: nothing is tried twice, so after a failure it marks how far the reader got, and Parse
 * reports that offset. A false from a method passes straight up, and the half-built tree is
 * dropped.
 */
#pragma once
// A small strict JSON reader for checking pelk-cli's output: it parses the whole text or
// reports where it stopped. Numbers keep their text as written.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::cli::test {

// `kind` says which of the other fields holds the value; the rest keep their defaults, so a
// default-made node is a null.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    std::string text; // a number as written, or a string's value
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // A missing key gives a shared null node instead of throwing, so json["a"]["b"] can be chained
    // when "a" is absent. Use Has to tell a missing key from one whose value is null.
    const Json& operator[](const std::string& key) const {
        static const Json kMissing;
        const auto it = members.find(key);
        return it == members.end() ? kMissing : it->second;
    }
    // at() throws std::out_of_range past the end, and for a node that is not an array, whose items
    // are empty.
    const Json& operator[](std::size_t index) const { return items.at(index); }
    bool Has(const std::string& key) const { return members.count(key) != 0; }
};

class JsonReader {
public:
    // The value, or nothing when the text is not one JSON value (`error` says where).
    static std::optional<Json> Parse(std::string_view text, std::string& error) {
        JsonReader reader(text);
        Json value;
        // Blanks after the value are skipped before the end is checked, so "1 " passes while "1 2"
        // stops at offset 2.
        if (!reader.Value(value) || (reader.Skip(), reader.m_pos != text.size())) {
            error = "not JSON at offset " + std::to_string(reader.m_pos);
            return std::nullopt;
        }
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    void Skip() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' ||
                                         m_text[m_pos] == '\t' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }
    bool Eat(char c) {
        Skip();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Looks only at the word's own length: "nullx" matches here, and the x is refused by whoever
    // reads next.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }
    bool Digits() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }
    bool Number(Json& out) {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-') {
            ++m_pos;
        }
        // A leading zero stands alone: "012" is read as 0, and the 1 left over at offset 1 makes
        // Parse fail.
        if (m_pos < m_text.size() && m_text[m_pos] == '0') {
            ++m_pos;
        } else if (!Digits()) {
            return false;
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!Digits()) {
                return false;
            }
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                ++m_pos;
            }
            if (!Digits()) {
                return false;
            }
        }
        out.kind = Json::Kind::Number;
        out.text = std::string(m_text.substr(start, m_pos - start));
        return true;
    }
    // Appends to `out`, so callers pass an empty string. Reaching the end of the text without a
    // closing quote is a failure.
    bool String(std::string& out) {
        if (!Eat('"')) {
            return false;
        }
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"') {
                return true;
            }
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size()) {
                return false;
            }
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (m_pos + 4 > m_text.size()) {
                    return false;
                }
                const unsigned code = std::stoul(std::string(m_text.substr(m_pos, 4)), nullptr, 16);
                m_pos += 4;
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else { // only the escapes pelk-cli writes are needed here
                    out += '?';
                }
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }
    bool Value(Json& out) {
        Skip();
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_pos];
        if (c == '{') {
            ++m_pos;
            out.kind = Json::Kind::Object;
            if (Eat('}')) {
                return true;
            }
            do {
                std::string key;
                Skip();
                // A repeated key is refused; a std::map would otherwise hide that it was written
                // twice.
                if (!String(key) || !Eat(':') || out.members.count(key) != 0) {
                    return false;
                }
                if (!Value(out.members[key])) {
                    return false;
                }
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++m_pos;
            out.kind = Json::Kind::Array;
            if (Eat(']')) {
                return true;
            }
            do {
                // The element is added first and filled in place; nested calls grow only its own
                // lists, so the reference stays good. After a comma a value must follow, so "[1,]"
                // fails at the bracket.
                out.items.emplace_back();
                if (!Value(out.items.back())) {
                    return false;
                }
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '"') {
            out.kind = Json::Kind::String;
            return String(out.text);
        }
        if (Literal("true")) {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (Literal("false")) {
            out.kind = Json::Kind::Bool;
            return true;
        }
        if (Literal("null")) {
            out.kind = Json::Kind::Null;
            return true;
        }
        // Whatever matched nothing above must be a number; a stray letter fails there without
        // moving the cursor.
        return Number(out);
    }

    // A view, not a copy: the text has to outlive the reader, while the nodes keep strings of
    // their own.
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace pelk::cli::test
