// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ini.h"

namespace afx {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class LineKind { Other, Section, Key };

// One line of the text. Offsets index the whole text; name and value view into it.
struct Line {
    std::size_t nBegin = 0; // first byte of the line
    std::size_t nEnd = 0;   // end of its content, before the line ending
    std::size_t nNext = 0;  // first byte after the line ending
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

Line ReadLine(std::string_view text, std::size_t nBegin) {
    Line line;
    line.nBegin = nBegin;
    const std::size_t nNewline = text.find('\n', nBegin);
    if (nNewline == std::string_view::npos) {
        line.nEnd = line.nNext = text.size();
    } else {
        line.nNext = nNewline + 1;
        line.nEnd = nNewline > nBegin && text[nNewline - 1] == '\r' ? nNewline - 1 : nNewline;
    }

    std::string_view content = text.substr(nBegin, line.nEnd - nBegin);
    if (nBegin == 0 && content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    std::size_t nFirst = 0;
    while (nFirst < content.size() && IsBlank(content[nFirst])) {
        ++nFirst;
    }
    if (nFirst == content.size()) {
        return line;
    }

    if (content[nFirst] == '[') {
        const std::size_t nClose = content.find(']', nFirst + 1);
        if (nClose != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = CIniDocument::Trim(content.substr(nFirst + 1, nClose - nFirst - 1));
        }
        return line;
    }
    if (content[nFirst] == ';') {
        return line;
    }

    const std::size_t nEquals = content.find('=');
    if (nEquals == std::string_view::npos) {
        return line;
    }
    line.name = CIniDocument::Trim(content.substr(0, nEquals));
    if (line.name.empty()) {
        return line;
    }
    line.kind = LineKind::Key;
    // A NUL byte ends the value, as it ends a string in C: such a value reads back the way
    // it can be written again.
    std::string_view value = content.substr(nEquals + 1);
    value = value.substr(0, value.find('\0'));
    line.value = CIniDocument::Trim(value);
    return line;
}

// Where a section and a key stand in the text.
struct Location {
    std::optional<Line> section; // the first section of the name
    std::optional<Line> key;     // the first key of the name in it
    std::optional<Line> lastKey; // the last key of any name in it
};

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
    Location where;
    for (std::size_t nPos = 0; nPos < text.size();) {
        const Line line = ReadLine(text, nPos);
        nPos = line.nNext;
        if (line.kind == LineKind::Section) {
            if (where.section) {
                break; // the first section of the name has ended
            }
            if (EqualNoCase(line.name, section)) {
                where.section = line;
            }
        } else if (line.kind == LineKind::Key && where.section) {
            where.lastKey = line;
            if (!where.key && EqualNoCase(line.name, key)) {
                where.key = line;
            }
        }
    }
    return where;
}

// The line ending the text already uses (the one of its first line), "\n" for a text
// without any.
std::string_view LineEnding(std::string_view text) {
    const std::size_t nNewline = text.find('\n');
    if (nNewline != std::string_view::npos && nNewline > 0 && text[nNewline - 1] == '\r') {
        return "\r\n";
    }
    return "\n";
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos;
}

} // namespace

std::string_view CIniDocument::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool CIniDocument::IsStorable(std::string_view section, std::string_view key,
                              std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || key.empty()) {
        return false;
    }
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value)) {
        return false;
    }
    if (section.find(']') != std::string_view::npos) {
        return false;
    }
    if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';') {
        return false;
    }
    return true;
}

std::optional<std::string> CIniDocument::GetValue(std::string_view section,
                                                  std::string_view key) const {
    const Location where = Locate(m_strText, Trim(section), Trim(key));
    if (!where.key) {
        return std::nullopt;
    }
    return std::string(where.key->value);
}

bool CIniDocument::SetValue(std::string_view section, std::string_view key,
                            std::string_view value) {
    if (!IsStorable(section, key, value)) {
        return false;
    }
    section = Trim(section);
    key = Trim(key);
    // Blanks at the ends of a value would be dropped by the next read anyway; a carriage
    // return there would even join the line ending.
    value = Trim(value);
    const std::string_view text = m_strText;
    const std::string eol(LineEnding(text));
    const Location where = Locate(text, section, key);

    if (where.key) {
        // Replace from the key's name to the end of its content: indentation before the
        // name and the line ending stay.
        const std::size_t nName = static_cast<std::size_t>(where.key->name.data() - text.data());
        std::string line(where.key->name);
        line += '=';
        line += value;
        m_strText.replace(nName, where.key->nEnd - nName, line);
        return true;
    }

    std::string insert;
    if (where.section) {
        const Line& anchor = where.lastKey ? *where.lastKey : *where.section;
        if (anchor.nNext == anchor.nEnd) { // the anchor is the last line and has no ending
            insert += eol;
        }
        insert += key;
        insert += '=';
        insert += value;
        insert += eol;
        m_strText.insert(anchor.nNext, insert);
        return true;
    }

    if (!text.empty()) {
        if (text.back() != '\n') {
            insert += eol;
        }
        // A blank line between the last section and the new one, unless there is one.
        const std::string_view untilLast =
            text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
        const std::size_t nLastLine = untilLast.rfind('\n');
        const std::string_view lastLine =
            nLastLine == std::string_view::npos ? untilLast : untilLast.substr(nLastLine + 1);
        if (!Trim(lastLine).empty()) {
            insert += eol;
        }
    }
    insert += '[';
    insert += section;
    insert += ']';
    insert += eol;
    insert += key;
    insert += '=';
    insert += value;
    insert += eol;
    m_strText += insert;
    return true;
}

} // namespace afx
