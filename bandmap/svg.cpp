// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmap/svg.h"

#include "bandmap/bandmap.h"

namespace pelk::bandmap {

// Builds SVG text by appending tags to one string. Open, Empty and Label begin a tag through
// Start, which writes the name and attributes and leaves the tag for its caller to end. Attribute
// values and label text go through XmlEscape, but names are written as given and must already be
// valid XML. Open elements are not tracked, so each Open needs its own Close, innermost first.
std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // Control characters other than tab and line ends are not allowed in XML 1.0
            // at all, not even as references.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
                out += '?';
            } else {
                // Bytes from 0x80 up, as in UTF-8 text, are kept: without the unsigned cast they
                // would be negative where char is signed and turn into '?'.
                out += ch;
            }
        }
    }
    return out;
}

std::string SvgNumber(double value) {
    return Fixed(value, 2);
}

void Svg::Open(std::string_view name, Attributes attributes) {
    Start(name, attributes);
    m_text += ">\n";
}

void Svg::Empty(std::string_view name, Attributes attributes) {
    Start(name, attributes);
    m_text += "/>\n";
}

void Svg::Close(std::string_view name) {
    m_text += "</";
    m_text += name;
    m_text += ">\n";
}

void Svg::Label(double x, double y, std::string_view text, Attributes more) {
    Start("text", {"x", SvgNumber(x), "y", SvgNumber(y)});
    Pairs(more);
    m_text += '>';
    m_text += XmlEscape(text);
    Close("text");
}

void Svg::Start(std::string_view name, Attributes attributes) {
    m_text += '<';
    m_text += name;
    Pairs(attributes);
}

void Svg::Pairs(Attributes attributes) {
    const std::string* item = attributes.begin();
    // Names and values alternate. Testing i + 1 drops a last name without a value, so five items
    // write two pairs, and handles an empty list.
    for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
        m_text += ' ';
        m_text += item[i];
        m_text += "=\"";
        m_text += XmlEscape(item[i + 1]);
        m_text += '"';
    }
}

} // namespace pelk::bandmap
