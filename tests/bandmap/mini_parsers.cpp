/*
 * Reads XML, JSON and CSV text strictly and stops at the first error. The XML and JSON readers are
 * recursive descents over a string_view, sharing one cursor, m_pos, among their methods; a failing
 * step records a message with the cursor's offset and returns false, which callers pass straight
 * up. Results are filled in while reading, so after a failure the output may hold a partial tree
 * or the rows read so far. The CSV reader is a single loop with its own position and gives no
 * offset. The remaining functions search the finished trees.
 */
#include "mini_parsers.h"

#include <charconv>
#include <cstdint>

namespace pelk::test {

namespace {

// ASCII only, so a name holding a byte of 0x80 or above is refused. A colon counts as an ordinary
// name character: a prefixed name stays one string and no namespace is resolved.
bool NameStart(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == ':';
}
bool NameChar(char ch) {
    return NameStart(ch) || (ch >= '0' && ch <= '9') || ch == '-' || ch == '.';
}
bool Space(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

// Puts the high bits in the lead byte and six bits in each byte after it: 0xe9 becomes c3 a9, and
// 0x20ac becomes e2 82 ac. Callers bound the code: XML references stop at 0x10ffff, and JSON's
// four hex digits cannot reach the four-byte branch.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Each parsing method starts at m_pos and, on success, leaves it just past what it consumed. The
// cursor only moves forward and is not reset, so one reader serves one document. The text is
// viewed, not copied, and must outlive the reader.
class XmlReader {
public:
    explicit XmlReader(std::string_view text) : m_text(text) {}

    bool Document(XmlNode& root, std::string& error) {
        // The declaration is accepted only at offset 0, and its contents are skipped unchecked.
        // Any later "<?", like a "<!DOCTYPE", fails in Element with "expected a name".
        if (m_text.substr(0, 5) == "<?xml") {
            const auto end = m_text.find("?>");
            if (end == std::string_view::npos)
                return Fail("unterminated declaration", error);
            m_pos = end + 2;
        }
        if (!Misc(error))
            return false;
        if (!Element(root, error))
            return false;
        if (!Misc(error))
            return false;
        // Misc stops at the first thing that is neither white space nor a comment, so a second
        // root or stray text ends up here.
        if (m_pos != m_text.size())
            return Fail("content after the root element", error);
        return true;
    }

private:
    bool Fail(const std::string& what, std::string& error) const {
        // The offset is wherever the cursor stands, so a method should report before moving past
        // the offending text.
        error = what + " at offset " + std::to_string(m_pos);
        return false;
    }
    // substr shortens at the end of the text, so a cut-off token simply compares unequal. It
    // throws if m_pos lies beyond the end, which is why every advance follows a check that the
    // characters exist.
    bool At(std::string_view s) const { return m_text.substr(m_pos, s.size()) == s; }
    void Spaces() {
        while (m_pos < m_text.size() && Space(m_text[m_pos]))
            ++m_pos;
    }
    bool Comment(std::string& error) {
        // Expects the cursor on "<!--". Searching from behind those four characters keeps the
        // opener's own dashes from serving as the end, as in "<!-->".
        const auto end = m_text.find("-->", m_pos + 4);
        if (end == std::string_view::npos)
            return Fail("unterminated comment", error);
        if (m_text.substr(m_pos + 4, end - m_pos - 4).find("--") != std::string_view::npos)
            return Fail("-- inside a comment", error);
        m_pos = end + 3;
        return true;
    }
    bool Misc(std::string& error) {
        for (;;) {
            Spaces();
            if (!At("<!--"))
                return true;
            if (!Comment(error))
                return false;
        }
    }
    bool Name(std::string& name, std::string& error) {
        if (m_pos >= m_text.size() || !NameStart(m_text[m_pos]))
            return Fail("expected a name", error);
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && NameChar(m_text[m_pos]))
            ++m_pos;
        name = std::string(m_text.substr(start, m_pos - start));
        return true;
    }
    // Character data up to one of `stops`, with references resolved.
    bool Chars(std::string& out, std::string_view stops, std::string& error) {
        // Running out of input also ends the loop and returns true; callers compare m_pos with the
        // size to tell that from a stop character.
        while (m_pos < m_text.size() && stops.find(m_text[m_pos]) == std::string_view::npos) {
            const char ch = m_text[m_pos];
            // Where char is signed, UTF-8 bytes would be negative and look like control
            // characters; the unsigned value lets them through.
            const auto byte = static_cast<unsigned char>(ch);
            if (byte < 0x20 && !Space(ch))
                return Fail("control character", error);
            // Element text has '<' as its stop, so this is reached for attribute values alone.
            if (ch == '<')
                return Fail("'<' in an attribute value", error);
            if (At("]]>"))
                return Fail("']]>' in text", error);
            if (ch != '&') {
                out += ch;
                ++m_pos;
                continue;
            }
            const auto end = m_text.find(';', m_pos);
            // Leaves at most nine characters between '&' and ';', enough for "#x10ffff", so a bare
            // '&' does not pair up with a semicolon far along the text.
            if (end == std::string_view::npos || end - m_pos > 10)
                return Fail("'&' that starts no reference", error);
            const std::string_view ref = m_text.substr(m_pos + 1, end - m_pos - 1);
            if (ref == "amp")
                out += '&';
            else if (ref == "lt")
                out += '<';
            else if (ref == "gt")
                out += '>';
            else if (ref == "quot")
                out += '"';
            else if (ref == "apos")
                out += '\'';
            else if (ref.size() > 1 && ref[0] == '#') {
                // "&#65;" and "&#x41;" both give 'A'. With "&#x;" the digits are empty and the
                // check below refuses it.
                const bool hex = ref[1] == 'x';
                const std::string_view digits = ref.substr(hex ? 2 : 1);
                std::uint32_t code = 0;
                const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                     code, hex ? 16 : 10);
                // from_chars stops quietly at the first non-digit, so the end pointer must be
                // compared as well: "12z" would otherwise pass as 12. Of the control codes below
                // 0x20, tab, line feed and carriage return are let through.
                if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() ||
                    code == 0 || (code < 0x20 && code != 9 && code != 10 && code != 13) ||
                    code > 0x10ffff)
                    return Fail("bad character reference", error);
                AppendUtf8(out, code);
            } else {
                return Fail("unknown entity", error);
            }
            // Moved only once the reference is accepted, so the errors above point at the '&'.
            m_pos = end + 1;
        }
        return true;
    }
    // Reads the start tag with its attributes, then alternates character data with comments,
    // children or the end tag, calling itself for each child.
    bool Element(XmlNode& node, std::string& error) {
        if (!At("<"))
            return Fail("expected an element", error);
        ++m_pos;
        if (!Name(node.name, error))
            return false;
        for (;;) {
            const std::size_t before = m_pos;
            Spaces();
            if (At("/>")) {
                m_pos += 2;
                return true;
            }
            if (At(">")) {
                ++m_pos;
                break;
            }
            // Comes after the two tag ends, which need no space before them. It refuses
            // a="1"b="2", where the second name touches the closing quote.
            if (m_pos == before)
                return Fail("expected white space before an attribute", error);
            std::string key;
            if (!Name(key, error))
                return false;
            Spaces();
            if (!At("="))
                return Fail("expected '='", error);
            ++m_pos;
            Spaces();
            if (m_pos >= m_text.size() || (m_text[m_pos] != '"' && m_text[m_pos] != '\''))
                return Fail("unquoted attribute value", error);
            // The opening quote becomes the sole stop for Chars, so the other kind of quote may
            // stand inside the value.
            const char quote = m_text[m_pos++];
            std::string value;
            if (!Chars(value, std::string_view(&quote, 1), error))
                return false;
            if (m_pos >= m_text.size())
                return Fail("unterminated attribute value", error);
            ++m_pos;
            // emplace leaves an existing key alone and reports false, which exposes the duplicate.
            if (!node.attributes.emplace(key, value).second)
                return Fail("attribute " + key + " given twice", error);
        }
        for (;;) {
            // Text from before, between and after the children is appended to one string: "a<b/>c"
            // leaves "ac", and where the child stood is lost.
            if (!Chars(node.text, "<", error))
                return false;
            if (m_pos >= m_text.size())
                return Fail("element " + node.name + " not closed", error);
            // Chars has stopped on a '<', which all three cases share, so comments and end tags
            // must be ruled out before taking it for a child.
            if (At("<!--")) {
                if (!Comment(error))
                    return false;
            } else if (At("</")) {
                m_pos += 2;
                std::string name;
                if (!Name(name, error))
                    return false;
                if (name != node.name)
                    return Fail("</" + name + "> closes <" + node.name + ">", error);
                Spaces();
                if (!At(">"))
                    return Fail("expected '>'", error);
                ++m_pos;
                return true;
            } else {
                // The child is filled in place. Its own reading adds to its own children and not
                // to this vector, so the reference stays valid.
                node.children.emplace_back();
                if (!Element(node.children.back(), error))
                    return false;
            }
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Value looks at one character to choose the kind, then String, Number or its own recursion takes
// over at the same cursor. As with the XML reader, one instance reads one document.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    bool Document(Json& value, std::string& error) {
        Spaces();
        if (!Value(value, error, 0))
            return false;
        Spaces();
        if (m_pos != m_text.size())
            return Fail("content after the value", error);
        return true;
    }

private:
    bool Fail(const std::string& what, std::string& error) const {
        error = what + " at offset " + std::to_string(m_pos);
        return false;
    }
    void Spaces() {
        while (m_pos < m_text.size() && Space(m_text[m_pos]))
            ++m_pos;
    }
    // Leaves the cursor alone on a mismatch, so words can be tried in turn. It matches a prefix:
    // after "truex" the 'x' is left for the caller, which refuses it.
    bool Literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }
    bool String(std::string& out, std::string& error) {
        // Callers have already seen the quote, both for keys and for values.
        ++m_pos; // opening quote
        while (m_pos < m_text.size()) {
            const char ch = m_text[m_pos++];
            if (ch == '"')
                return true;
            if (static_cast<unsigned char>(ch) < 0x20)
                return Fail("control character in a string", error);
            if (ch != '\\') {
                out += ch;
                continue;
            }
            // A backslash as the last character leaves the while loop here and ends in the
            // "unterminated string" error; the breaks inside the switch leave just the switch.
            if (m_pos >= m_text.size())
                break;
            const char escape = m_text[m_pos++];
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += escape;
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
            case 'u': {
                std::uint32_t code = 0;
                const std::string_view hex = m_text.substr(m_pos, 4);
                const auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), code, 16);
                // Near the end substr yields fewer than four characters, hence the size check; the
                // end pointer catches a non-hex digit such as in "12g4".
                if (hex.size() != 4 || ec != std::errc() || p != hex.data() + 4)
                    return Fail("bad \\u escape", error);
                m_pos += 4;
                AppendUtf8(out, code);
                break;
            }
            default:
                return Fail("bad escape", error);
            }
        }
        return Fail("unterminated string", error);
    }
    bool Number(double& out, std::string& error) {
        // JSON's grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
        const std::size_t start = m_pos;
        // Advances the shared cursor and returns how many digits it passed, so each part of the
        // number can insist on at least one.
        auto digits = [&] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos - from;
        };
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        const std::size_t intStart = m_pos;
        const std::size_t intDigits = digits();
        // "0" passes and "01" does not. Any character that begins no JSON value also lands here,
        // with zero digits.
        if (intDigits == 0 || (intDigits > 1 && m_text[intStart] == '0'))
            return Fail("bad number", error);
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (digits() == 0)
                return Fail("bad fraction", error);
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (digits() == 0)
                return Fail("bad exponent", error);
        }
        // The scan above settles the grammar, since from_chars alone would take forms JSON
        // forbids, such as "01". What can still fail is the magnitude: 1e999 is well formed but
        // does not fit a double.
        const auto [p, ec] = std::from_chars(m_text.data() + start, m_text.data() + m_pos, out);
        if (ec != std::errc() || p != m_text.data() + m_pos)
            return Fail("number out of range", error);
        return true;
    }
    bool Value(Json& value, std::string& error, int depth) {
        // The outermost value has depth 0, so 65 nested empty arrays are accepted and a 66th is
        // refused. This bounds the recursion.
        if (depth > 64)
            return Fail("nested too deep", error);
        if (m_pos >= m_text.size())
            return Fail("expected a value", error);
        const char ch = m_text[m_pos];
        if (ch == '{') {
            value.type = Json::Type::Object;
            ++m_pos;
            Spaces();
            // The empty object is settled before the loop, so the loop can demand a key after
            // every comma and {"a":1,} is refused.
            if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            for (;;) {
                Spaces();
                if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                    return Fail("expected a key", error);
                std::string key;
                if (!String(key, error))
                    return false;
                Spaces();
                if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                    return Fail("expected ':'", error);
                ++m_pos;
                Spaces();
                Json member;
                if (!Value(member, error, depth + 1))
                    return false;
                // Key and value are stored together once the value has been read, which keeps both
                // vectors the same length; Get depends on the shared index. Repeated keys are all
                // kept.
                value.keys.push_back(std::move(key));
                value.members.push_back(std::move(member));
                Spaces();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text[m_pos] == '}') {
                    ++m_pos;
                    return true;
                }
                return Fail("expected ',' or '}'", error);
            }
        }
        if (ch == '[') {
            value.type = Json::Type::Array;
            ++m_pos;
            Spaces();
            // As with objects, only an empty array may close here. In "[1,]" the bracket after the
            // comma is read as a value and fails as a bad number.
            if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            for (;;) {
                Spaces();
                // The element is added first and then filled in place, so a failure inside it
                // leaves a partial element behind.
                value.array.emplace_back();
                if (!Value(value.array.back(), error, depth + 1))
                    return false;
                Spaces();
                if (m_pos < m_text.size() && m_text[m_pos] == ',') {
                    ++m_pos;
                    continue;
                }
                if (m_pos < m_text.size() && m_text[m_pos] == ']') {
                    ++m_pos;
                    return true;
                }
                return Fail("expected ',' or ']'", error);
            }
        }
        if (ch == '"') {
            value.type = Json::Type::String;
            return String(value.string, error);
        }
        if (Literal("true") || Literal("false")) {
            value.type = Json::Type::Bool;
            // Literal has moved past the word, so four back is the 't' of "true" but the 'a' of
            // "false".
            value.boolean = m_text[m_pos - 4] == 't';
            return true;
        }
        if (Literal("null")) {
            value.type = Json::Type::Null;
            return true;
        }
        // No first character is left to test, so whatever remains is handed to Number, which
        // refuses what is not one.
        value.type = Json::Type::Number;
        return Number(value.number, error);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Walks depth first, so matches come in document order. The class must equal the whole attribute:
// "a" does not match class="a b".
void Collect(const XmlNode& node, std::string_view element, std::string_view cls,
             std::vector<const XmlNode*>& found) {
    for (const XmlNode& child : node.children) {
        if (child.name == element && (cls.empty() || child.Attribute("class") == cls))
            found.push_back(&child);
        // Descends whether or not the child matched, so matches nested inside a match are found
        // too.
        Collect(child, element, cls, found);
    }
}

} // namespace

// The pointers refer into this tree and last only while its child vectors are left unchanged.
std::vector<const XmlNode*> XmlNode::Find(std::string_view element, std::string_view cls) const {
    std::vector<const XmlNode*> found;
    Collect(*this, element, cls, found);
    return found;
}

// An absent attribute and an empty one both give an empty string; look in attributes to tell them
// apart.
std::string XmlNode::Attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

double XmlNode::Number(const std::string& key) const {
    const std::string value = Attribute(key);
    double number = 0.0;
    const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value has to be a number, so "12px" gives the same result as a missing attribute.
    if (value.empty() || ec != std::errc() || p != value.data() + value.size())
        return -1e300; // fails any range check a test makes
    return number;
}

// A node's own text comes before that of its children, which is not document order: "a<b>x</b>c"
// inside an element gives "acx".
std::string XmlNode::AllText() const {
    std::string all = text;
    for (const XmlNode& child : children)
        all += child.AllText();
    return all;
}

bool ParseXml(std::string_view text, XmlNode& root, std::string& error) {
    // The root is not cleared first, so pass a fresh node; leftover attributes would count as
    // duplicates.
    return XmlReader(text).Document(root, error);
}

const Json* Json::Get(std::string_view key) const {
    if (type != Type::Object)
        return nullptr;
    // A linear search, so the first of several equal keys wins. The pointer leads into members and
    // is lost if that vector grows.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return &members[i];
    return nullptr;
}

bool ParseJson(std::string_view text, Json& value, std::string& error) {
    return JsonReader(text).Document(value, error);
}

bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string& error) {
    rows.clear();
    std::size_t pos = 0;
    // A row is begun only if text remains, so the last line end adds no empty row and empty text
    // succeeds with no rows. A blank line does give a row, holding one empty field.
    while (pos < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            // A quote opens a quoted field only as its first character; further along an unquoted
            // field it is an error.
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                for (;;) {
                    if (pos >= text.size()) {
                        error = "unterminated quoted field";
                        return false;
                    }
                    if (text[pos] == '"') {
                        // Two quotes stand for one and the field goes on: "a""b" in quotes reads
                        // as a"b. A single quote closes it.
                        if (pos + 1 < text.size() && text[pos + 1] == '"') {
                            field += '"';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    field += text[pos++];
                }
            } else {
                while (pos < text.size() && text[pos] != ',' && text[pos] != '\n' &&
                       text[pos] != '\r') {
                    if (text[pos] == '"') {
                        error = "quote inside an unquoted field";
                        return false;
                    }
                    field += text[pos++];
                }
            }
            row.push_back(std::move(field));
            // Going round again after a comma means "a," followed by a line end gives two fields,
            // the second empty.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == '\r')
                ++pos;
            // Catches three cases: a last record without a line end, a carriage return with no
            // line feed after it, and text following a closing quote, as in "a"b.
            if (pos >= text.size() || text[pos] != '\n') {
                error = "record not ended by a line end";
                return false;
            }
            ++pos;
            break;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

} // namespace pelk::test
