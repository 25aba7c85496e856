#pragma once
// Small strict readers for what the band map writes, so tests check structure instead of
// comparing text: XML (well-formedness of the subset an SVG file uses), JSON and CSV.
// Each refuses what its grammar refuses and says where.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pelk::test {

struct XmlNode {
    std::string name;
    std::map<std::string, std::string> attributes; // values with references resolved
    std::vector<XmlNode> children;
    std::string text; // character data directly inside, references resolved

    // All descendants (not this node) with this element name and, if given, this class.
    std::vector<const XmlNode*> Find(std::string_view element, std::string_view cls = {}) const;
    std::string Attribute(const std::string& key) const;
    double Number(const std::string& key) const; // the attribute as a number
    std::string AllText() const;                 // text of this node and its descendants
};
// Parses a whole document: an optional declaration, comments, one root element.
bool ParseXml(std::string_view text, XmlNode& root, std::string& error);

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<Json> array;
    std::vector<std::string> keys; // an object's members in document order
    std::vector<Json> members;

    const Json* Get(std::string_view key) const; // nullptr when absent or not an object
};
bool ParseJson(std::string_view text, Json& value, std::string& error);

// RFC 4180 records, "\n" or "\r\n" ended; quoted fields may hold commas, quotes, line ends.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string& error);

} // namespace pelk::test
