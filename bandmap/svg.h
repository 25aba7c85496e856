// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SVG as text, for the band map's picture: elements with their attributes escaped, and text
// made safe for XML.

#include <initializer_list>
#include <string>
#include <string_view>

namespace pelk::bandmap {

// Text made safe for XML character data and attribute values.
std::string XmlEscape(std::string_view text);
// A coordinate or a size in SVG user units: two decimals.
std::string SvgNumber(double value);

// The elements of one SVG text, written in order. Attributes come as name, value, name,
// value...; every value is escaped.
class Svg {
public:
    using Attributes = std::initializer_list<std::string>;
    void Open(std::string_view name, Attributes attributes);
    void Empty(std::string_view name, Attributes attributes);
    void Close(std::string_view name);
    // A text element at (x, y) holding `text`.
    void Label(double x, double y, std::string_view text, Attributes more = {});
    // Text already made safe.
    void Raw(std::string_view text) { m_text += text; }
    std::string Take() { return std::move(m_text); }

private:
    void Start(std::string_view name, Attributes attributes);
    void Pairs(Attributes attributes);

    std::string m_text;
};

} // namespace pelk::bandmap
