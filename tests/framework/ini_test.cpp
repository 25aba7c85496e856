// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's text model: what it reads and how it edits, line by line.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "framework/ini.h"

using afx::CIniDocument;
using namespace std::string_literals;

namespace {

// A file as a person might have edited it: comments, blank lines, odd spacing and case, a
// section that appears twice, keys before any section, junk lines.
const std::string kEdited = "File1=/before/any/section\n"
                            "; Pelk settings\n"
                            "\n"
                            "[Recent File List]\n"
                            "File1=/home/ann/a.txt\n"
                            "   file2 =  /home/ann/b c.txt  \n"
                            "File3=\n"
                            ";File4=/commented/out\n"
                            "no equals sign here\n"
                            "[Settings]\n"
                            "PreviewPages=3\n"
                            "Path=x=y\n"
                            "[Broken\n"
                            "Broken=1\n"
                            "[recent file list]\n"
                            "File4=/second/section\n";

// An expected value of std::nullopt means the key must not be found. That is kept apart from a key
// that is present with nothing after its equals sign, such as File3, which must give an empty
// string.
struct GetCase {
    const char* name;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

// Only the first section with a matching name answers. File4 stands there as a comment and under
// the second [recent file list] as a key, so asking for it gives nothing. "[Broken" has no closing
// bracket and opens no section, so the Broken=1 below it still belongs to Settings.
const GetCase kGetCases[] = {
    {"plain_key", "Recent File List", "File1", "/home/ann/a.txt"},
    {"section_any_case", "RECENT FILE LIST", "file1", "/home/ann/a.txt"},
    {"blanks_around_name_and_value", "Recent File List", "File2", "/home/ann/b c.txt"},
    {"requested_names_trimmed", "  Recent File List ", " File2\t", "/home/ann/b c.txt"},
    {"empty_value_is_present", "Recent File List", "File3", ""},
    {"comment_is_no_key", "Recent File List", "File4", std::nullopt},
    {"line_without_equals_is_no_key", "Recent File List", "no equals sign here", std::nullopt},
    {"value_keeps_later_equals", "Settings", "Path", "x=y"},
    {"other_section", "Settings", "PreviewPages", "3"},
    {"key_of_other_section_not_seen", "Settings", "File1", std::nullopt},
    {"second_section_of_same_name_not_seen", "Recent File List", "File4", std::nullopt},
    {"keys_before_any_section_not_seen", "", "File1", std::nullopt},
    {"header_without_bracket_is_no_section", "Broken", "Broken", std::nullopt},
    {"header_without_bracket_continues_section", "Settings", "Broken", "1"},
    {"missing_section", "Nowhere", "File1", std::nullopt},
};

// The parameterized cases run as suite Cases/IniGet, so the plain TEST(IniGet, ...) further down
// can share the name without using this fixture.
class IniGet : public ::testing::TestWithParam<GetCase> {};

TEST_P(IniGet, ReadsByTheClassicRules) {
    const GetCase& c = GetParam();
    EXPECT_EQ(CIniDocument(kEdited).GetValue(c.section, c.key), c.expected);
}

// The row's name becomes the end of the test's name, so it has to be unique within its table and
// made of letters, digits and underscores only; Google Test rejects anything else.
INSTANTIATE_TEST_SUITE_P(Cases, IniGet, ::testing::ValuesIn(kGetCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(IniGet, LineEndingsByteOrderMarkAndNulBytes) {
    // The byte order mark stands directly before the bracket. Left in the text, it would keep the
    // first line from starting with [, and both lookups would miss the section. Trail has a blank
    // and a carriage return after its x, and both must go.
    const CIniDocument crlf("\xEF\xBB\xBF[Settings]\r\nPreviewPages=7\r\nTrail=x \r\n");
    EXPECT_EQ(crlf.GetValue("Settings", "PreviewPages"), "7");
    EXPECT_EQ(crlf.GetValue("Settings", "Trail"), "x");

    // A NUL byte ends a value; it does not end the file.
    const CIniDocument nul("[S]\nA=/a\0junk\nB=/b\n"s);
    // The s suffix on the literal gives the document the full length. Built from a plain char
    // pointer, the text would stop at the NUL and B would not exist at all.
    EXPECT_EQ(nul.GetValue("S", "A"), "/a");
    EXPECT_EQ(nul.GetValue("S", "B"), "/b");
}

// The texts are std::string rather than char pointers because the junk row holds a NUL byte, which
// would cut a pointer's text short.
struct SetCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    std::string value;
    std::string after;
};

// A replaced line keeps its indent, key spelling and line ending but loses the blanks around the
// equals sign: "  FiLe1 = old \r\n" set to /n becomes "  FiLe1=/n\r\n". A new key goes after the
// section's last key line, so a comment above the next header stays with that header. A new
// section gets one blank line before it, unless the text is empty or already ends with one, and
// follows the line endings in use.
const SetCase kSetCases[] = {
    {"replaced_in_place_others_kept", "; top\n[A]\nk=1\nother=2\n; end\n[B]\nk=3\n", "A", "K",
     "new", "; top\n[A]\nk=new\nother=2\n; end\n[B]\nk=3\n"},
    {"replaced_keeps_indent_spelling_and_crlf", "[A]\r\n  FiLe1 = old \r\nx=1\r\n", "a", "file1",
     "/n", "[A]\r\n  FiLe1=/n\r\nx=1\r\n"},
    {"added_after_last_key_of_section", "[A]\nk=1\nj=2\n\n; about B\n[B]\nz=9\n", "A", "n", "3",
     "[A]\nk=1\nj=2\nn=3\n\n; about B\n[B]\nz=9\n"},
    {"added_right_after_header_of_empty_section", "[A]\n\n[B]\nz=9\n", "a", "n", "3",
     "[A]\nn=3\n\n[B]\nz=9\n"},
    {"added_after_last_line_without_ending", "[A]\nk=1", "A", "n", "3", "[A]\nk=1\nn=3\n"},
    {"added_to_first_of_duplicate_sections", "[A]\nk=1\n[B]\n[a]\nk=2\n", "A", "n", "3",
     "[A]\nk=1\nn=3\n[B]\n[a]\nk=2\n"},
    {"section_appended_after_blank_line", "[A]\nk=1\n", "Recent File List", "File1", "/x",
     "[A]\nk=1\n\n[Recent File List]\nFile1=/x\n"},
    {"section_appended_to_text_without_ending", "; only a comment", "S", "k", "v",
     "; only a comment\n\n[S]\nk=v\n"},
    {"section_appended_without_second_blank_line", "[A]\nk=1\n\n", "S", "k", "v",
     "[A]\nk=1\n\n[S]\nk=v\n"},
    {"section_appended_with_crlf", "[A]\r\nk=1\r\n", "S", "k", "v",
     "[A]\r\nk=1\r\n\r\n[S]\r\nk=v\r\n"},
    {"empty_text", "", "Settings", "PreviewPages", "3", "[Settings]\nPreviewPages=3\n"},
    {"junk_kept_byte_for_byte", "\x01\xff\x00junk[\n=x\n"s, "S", "k", "v",
     "\x01\xff\x00junk[\n=x\n\n[S]\nk=v\n"s},
    {"value_stored_without_blanks_at_its_ends", "[A]\nk=1\n", "A", "k", " v w \r", "[A]\nk=v w\n"},
    {"value_longer_than_259", "[S]\nk=short\n", "S", "k", std::string(600, 'v'),
     "[S]\nk=" + std::string(600, 'v') + "\n"},
};

class IniSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(IniSet, EditsOnlyWhatItMust) {
    const SetCase& c = GetParam();
    CIniDocument document(c.before);
    ASSERT_TRUE(document.SetValue(c.section, c.key, c.value));
    EXPECT_EQ(document.Text(), c.after);
    // Reading back through a fresh document shows that the text alone carries the edit. The
    // expected value is trimmed because SetValue stores it that way: " v w \r" comes back as "v
    // w".
    EXPECT_EQ(CIniDocument(document.Text()).GetValue(c.section, c.key),
              std::string(CIniDocument::Trim(c.value)));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniSet, ::testing::ValuesIn(kSetCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(IniSet, EveryOtherKeyOfAnEditedFileReadsAsBefore) {
    CIniDocument document(kEdited);
    ASSERT_TRUE(document.SetValue("Recent File List", "File1", "/new"));
    // The first section has File4 only as a comment, so this call adds a line, while the calls
    // before and after it replace one.
    ASSERT_TRUE(document.SetValue("Recent File List", "File4", "/four"));
    ASSERT_TRUE(document.SetValue("Settings", "PreviewPages", "5"));
    const CIniDocument reread(document.Text());
    EXPECT_EQ(reread.GetValue("Recent File List", "File1"), "/new");
    EXPECT_EQ(reread.GetValue("Recent File List", "File2"), "/home/ann/b c.txt");
    EXPECT_EQ(reread.GetValue("Recent File List", "File3"), "");
    EXPECT_EQ(reread.GetValue("Recent File List", "File4"), "/four");
    EXPECT_EQ(reread.GetValue("Settings", "PreviewPages"), "5");
    EXPECT_EQ(reread.GetValue("Settings", "Path"), "x=y");
    // The new key sits after the section's last key line, before the comment and junk.
    EXPECT_NE(document.Text().find("File3=\nFile4=/four\n;File4=/commented/out\n"),
              std::string::npos);
    // The later section of the same name keeps its own File4, because edits go to the first one,
    // the same one that GetValue reads.
    EXPECT_NE(document.Text().find("[recent file list]\nFile4=/second/section\n"),
              std::string::npos);
}

struct UnstorableCase {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

// Written out, these would read back as something else. The first value would plant a [Settings]
// header with PreviewPages=9 under it, and key a=b with value v would come back as key a with
// value b=v, since the first equals sign splits the line.
const UnstorableCase kUnstorable[] = {
    {"line_feed_in_value", "S", "File1", "/tmp/a\n[Settings]\nPreviewPages=9"},
    {"nul_in_value", "S", "File1", "/a\0b"s},
    {"line_feed_in_key", "S", "Fi\nle", "v"},
    {"equals_in_key", "S", "a=b", "v"},
    {"key_like_a_section", "S", "[x]", "v"},
    {"key_like_a_comment", "S", ";k", "v"},
    {"blank_key", "S", "  ", "v"},
    {"bracket_in_section", "S]x", "k", "v"},
    {"line_feed_in_section", "S\nT", "k", "v"},
    {"empty_section", "", "k", "v"},
};

class IniUnstorable : public ::testing::TestWithParam<UnstorableCase> {};

TEST_P(IniUnstorable, IsRefusedAndChangesNothing) {
    const UnstorableCase& c = GetParam();
    // S and File1 already exist, so the bad values would replace a line, the bad keys would add
    // one and the bad section names would append a section. Refusal is thus tried on each way of
    // editing.
    const std::string before = "[S]\nFile1=/old\n";
    CIniDocument document(before);
    // The static check and the edit have to agree, so that a caller can ask first and know what
    // SetValue will answer.
    EXPECT_FALSE(CIniDocument::IsStorable(c.section, c.key, c.value));
    EXPECT_FALSE(document.SetValue(c.section, c.key, c.value));
    EXPECT_EQ(document.Text(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, IniUnstorable, ::testing::ValuesIn(kUnstorable),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(IniStorable, EveryValueReadIsStorableAgain) {
    // A carriage return inside a value, text after a NUL, blanks: what comes back can always
    // be written back, so a file read at start-up never blocks the write at exit.
    const CIniDocument document("[S]\na= x\ry \nb=/p\0\n\n"s);
    for (const char* key : {"a", "b"}) {
        const std::optional<std::string> value = document.GetValue("S", key);
        ASSERT_TRUE(value.has_value()) << key;
        EXPECT_TRUE(CIniDocument::IsStorable("S", key, *value)) << key;
    }
    // Blanks at both ends are dropped, but the carriage return between x and y stays, as only a
    // line feed ends a line.
    EXPECT_EQ(document.GetValue("S", "a"), "x\ry");
}

} // namespace
