// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one settings file and the classic private-profile rules for reading and
// changing it. No Qt and no I/O here: the settings-file service (profile.h) loads and stores
// the text; this class only looks things up in it and edits it.
//
// The text is kept exactly as it came: every line that a change does not touch keeps its
// bytes, its line ending and its place, whatever it holds (comments, blank lines, lines
// that are neither sections nor keys, even binary junk). The rules:
// - A line whose first non-blank character is '[' and that holds a ']' starts a section;
//   its name is the text between the brackets, blanks around it trimmed. Text after the
//   ']' is ignored.
// - A line whose first non-blank character is ';' is a comment.
// - Any other line holding '=' is a key: its name is the text before the first '=' and its
//   value the text after it up to a NUL byte, if any, each with blanks around it trimmed.
//   An empty name makes no key.
// - Lines are separated by '\n'; a '\r' before it belongs to the line ending. A byte-order
//   mark at the start of the text is skipped for reading.
// - Section and key names match without regard to ASCII case. Where a section appears more
//   than once, the first one counts; within it, the first key of a name counts.
// - Keys before the first section belong to no section and are never found.

#include <optional>
#include <string>
#include <string_view>

namespace afx {

class CIniDocument {
public:
    CIniDocument() = default;
    explicit CIniDocument(std::string text) : m_strText(std::move(text)) {}

    // The whole text, as it is to be stored.
    const std::string& Text() const { return m_strText; }

    // The value of [section] key, blanks around it trimmed; nullopt when the section or the
    // key is missing. The requested names are trimmed too.
    std::optional<std::string> GetValue(std::string_view section, std::string_view key) const;

    // Sets [section] key to value (blanks at its ends dropped, as a read would drop them) by
    // the classic rules: a key that exists is replaced in place (its line keeps the name as
    // the file spells it and its line ending); a missing key is added after the last key of
    // its section (right after the section line when it has none); a missing section is
    // appended at the end of the text, after a blank line.
    // Returns false and changes nothing when the three cannot be stored (IsStorable).
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);

    // Whether a section, key and value can be written as lines that read back as the same
    // section and key: names not empty after trimming, no line feed or NUL byte in any
    // of them, no ']' in the section name, no '=' in the key name and no key name starting
    // with '[' or ';'. A value read back loses the blanks at its ends, as the classic
    // format always has. Every value that GetValue returns is storable.
    static bool IsStorable(std::string_view section, std::string_view key, std::string_view value);

    // Blanks (space, tab, vertical tab, form feed, carriage return) trimmed from both ends.
    static std::string_view Trim(std::string_view text);

private:
    std::string m_strText;
};

} // namespace afx
