// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers for what the programs write, so that tests check structure instead of comparing
// text: XML (an SVG picture) on Qt's QXmlStreamReader, JSON on Qt's QJsonDocument, and CSV
// records. Each refuses what its grammar refuses and says where.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::test {

struct XmlNode {
    std::string name;                              // as written, with its prefix
    std::map<std::string, std::string> attributes; // namespace declarations among them
    std::vector<XmlNode> children;
    std::string text; // character data directly inside, references resolved

    // All descendants (not this node) with this element name and, if given, this class.
    std::vector<const XmlNode*> Find(std::string_view element, std::string_view cls = {}) const;
    std::string Attribute(const std::string& key) const;
    double Number(const std::string& key) const; // the attribute as a number
    std::string AllText() const;                 // text of this node and its descendants
};
// Reads a whole document: one root element, with what XML allows around it.
bool ParseXml(std::string_view text, XmlNode& root, std::string& error);

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Json> array;
    std::vector<std::string> keys; // an object's members, by name
    std::vector<Json> members;

    const Json* Get(std::string_view key) const; // nullptr when absent or not an object
};
// Reads a whole document: one object or array.
bool ParseJson(std::string_view text, Json& value, std::string& error);

// RFC 4180 records, "\n" or "\r\n" ended; quoted fields may hold commas, quotes, line ends.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string& error);

} // namespace pelk::test
