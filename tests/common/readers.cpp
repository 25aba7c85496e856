// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/common/readers.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QXmlStreamReader>

#include <charconv>

namespace pelk::test {

namespace {

// Turns XML, JSON and CSV text into plain trees and rows that tests can search. Qt reads the XML
// and JSON, and the results are copied into XmlNode and Json; the CSV scanner is written out here
// and holds to a strict form. The parsers return false and fill error when they refuse the input.
// XmlNode::Find and Json::Get hand out pointers into the tree, which has to outlive them and stay
// unchanged.
QByteArray Bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Walks depth first, so matches come in document order, and goes on below a match to find nested
// ones. The class attribute is compared as a whole: "a b" does not match "a". An empty cls accepts
// any class.
void Collect(const XmlNode& node, std::string_view element, std::string_view cls,
             std::vector<const XmlNode*>& found) {
    for (const XmlNode& child : node.children) {
        if (child.name == element && (cls.empty() || child.Attribute("class") == cls)) {
            found.push_back(&child);
        }
        Collect(child, element, cls, found);
    }
}

// Recurses through arrays and objects. keys and members run in step, so keys[i] names members[i];
// they follow QJsonObject's sorted order, not the order of the text. A null value keeps the type
// that a new Json starts with.
Json FromQt(const QJsonValue& value) {
    Json json;
    switch (value.type()) {
    case QJsonValue::Bool:
        json.type = Json::Type::Bool;
        json.boolean = value.toBool();
        break;
    case QJsonValue::Double:
        json.type = Json::Type::Number;
        json.number = value.toDouble();
        break;
    case QJsonValue::String:
        json.type = Json::Type::String;
        json.string = value.toString().toStdString();
        break;
    case QJsonValue::Array:
        json.type = Json::Type::Array;
        for (const QJsonValue& item : value.toArray()) {
            json.array.push_back(FromQt(item));
        }
        break;
    case QJsonValue::Object: {
        json.type = Json::Type::Object;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            json.keys.push_back(it.key().toStdString());
            json.members.push_back(FromQt(it.value()));
        }
        break;
    }
    default:
        break;
    }
    return json;
}

} // namespace

// The node itself is not tested, so a search from the root for the root's own name does not return
// it.
std::vector<const XmlNode*> XmlNode::Find(std::string_view element, std::string_view cls) const {
    std::vector<const XmlNode*> found;
    Collect(*this, element, cls, found);
    return found;
}

// A missing attribute and an empty one both give an empty string.
std::string XmlNode::Attribute(const std::string& key) const {
    const auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

double XmlNode::Number(const std::string& key) const {
    const std::string value = Attribute(key);
    double number = 0.0;
    // from_chars stops at the first byte it cannot use, so the end is checked as well: "12px"
    // stops after 12 and is refused.
    const auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc() || p != value.data() + value.size()) {
        return -1e300; // fails any range check a test makes
    }
    return number;
}

// The node's own text comes first and its children's after it. A node holding x, then a child with
// y, then z gives "xzy", not the reading order.
std::string XmlNode::AllText() const {
    std::string all = text;
    for (const XmlNode& child : children) {
        all += child.AllText();
    }
    return all;
}

bool ParseXml(std::string_view text, XmlNode& root, std::string& error) {
    QXmlStreamReader reader(Bytes(text));
    // Names as written, and the namespace declarations kept as the attributes they are.
    reader.setNamespaceProcessing(false);
    // The path from the root to the current element. Adding a child can move only its closed
    // siblings, never an open ancestor, so these pointers stay valid.
    std::vector<XmlNode*> open;
    bool rooted = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode* node = &root;
            if (!open.empty()) {
                node = &open.back()->children.emplace_back();
            }
            rooted = true;
            node->name = reader.qualifiedName().toString().toStdString();
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                node->attributes[a.qualifiedName().toString().toStdString()] =
                    a.value().toString().toStdString();
            }
            open.push_back(node);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) {
                // The reader may deliver one text in several pieces, so each is appended.
                open.back()->text += reader.text().toString().toStdString();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString().toStdString() + " at line " +
                std::to_string(reader.lineNumber()) + ", column " +
                std::to_string(reader.columnNumber());
        return false;
    }
    if (!rooted) {
        error = "no root element";
        return false;
    }
    return true;
}

// Gives null both for a missing key and for a value that is not an object, so a caller has to
// check before using the result.
const Json* Json::Get(std::string_view key) const {
    if (type != Type::Object) {
        return nullptr;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            return &members[i];
        }
    }
    return nullptr;
}

bool ParseJson(std::string_view text, Json& value, std::string& error) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(Bytes(text), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = parseError.errorString().toStdString() + " at offset " +
                std::to_string(parseError.offset);
        return false;
    }
    value = document.isArray() ? FromQt(document.array()) : FromQt(document.object());
    return true;
}

// Each record must end in a line feed, with or without a carriage return before it, the last one
// too. The line a,"b""c" gives the fields a and b"c; an empty line gives one empty field, and
// empty text gives no rows. On failure rows keeps the records completed so far.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& rows,
              std::string& error) {
    rows.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            if (pos < text.size() && text[pos] == '"') {
                ++pos;
                for (;;) {
                    if (pos >= text.size()) {
                        error = "unterminated quoted field";
                        return false;
                    }
                    if (text[pos] == '"') {
                        // A doubled quote stands for one quote in the field; a single one closes
                        // it.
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
            // Another field follows each comma, even an empty one, so the line "a," has two
            // fields.
            if (pos < text.size() && text[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < text.size() && text[pos] == '\r') {
                ++pos;
            }
            // This also refuses bytes after a closing quote, as in "a"b, and a carriage return
            // without its line feed.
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
