// SPDX-License-Identifier: GPL-3.0-or-later
// A user's text in a message: nothing a terminal acts on and nothing that is not UTF-8 gets
// through raw, and a long text is cut with its length said.
#include "calc/quote.h"

#include <gtest/gtest.h>

#include <string>

namespace pelk::calc {
namespace {

TEST(Quote, EscapesWhatATerminalActsOnAndWhatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"plain", "7.15", "\"7.15\""},
        {"C0, DEL, quote and backslash", "1\x1b[2J\t\x7f\"\\", R"("1\x1b[2J\x09\x7f\x22\x5c")"},
        {"a C1 control in UTF-8 (CSI)",
         "7.15\xc2\x9b"
         "2J",
         R"("7.15\xc2\x9b2J")"},
        {"the first and last C1 controls", "\xc2\x80\xc2\x9f", R"("\xc2\x80\xc2\x9f")"},
        {"no-break space and letters stay", "7,15\xc2\xa0\xd0\x9c\xd0\x93\xd1\x86 \xe2\x82\xac",
         "\"7,15\xc2\xa0\xd0\x9c\xd0\x93\xd1\x86 \xe2\x82\xac\""},
        {"four bytes stay", "\xf0\x9f\x93\xbb", "\"\xf0\x9f\x93\xbb\""},
        {"a raw 8-bit CSI",
         "\x9b"
         "2J",
         R"("\x9b2J")"},
        {"stray and invalid bytes", "\x80\xff\xfe", R"("\x80\xff\xfe")"},
        {"overlong forms", "\xc0\xaf\xe0\x80\xaf", R"("\xc0\xaf\xe0\x80\xaf")"},
        {"a surrogate", "\xed\xa0\x80", R"("\xed\xa0\x80")"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},
        {"a sequence cut short",
         "\xe2\x82"
         "7",
         R"("\xe2\x827")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Quote(c.text), c.quoted);
    }
}

TEST(Quote, LongTextIsCutAtACharacterWithItsLengthSaid) {
    const std::string exact(kMostQuotedBytes, '7');
    EXPECT_EQ(Quote(exact), "\"" + exact + "\"");

    const std::string digits(100000, '7');
    EXPECT_EQ(Quote(digits), "\"" + exact + "\"... (100000 bytes)");

    // Two-byte letters across the cut: the cut steps back to the letter's start.
    std::string letters = "a";
    for (int i = 0; i < 150; ++i) {
        letters += "\xc3\xa9";
    }
    const std::string quoted = Quote(letters);
    EXPECT_EQ(quoted.find("\\x"), std::string::npos) << quoted;
    EXPECT_EQ(quoted, "\"" + letters.substr(0, kMostQuotedBytes - 1) + "\"... (301 bytes)");

    // Every byte escaped: the message stays within a few hundred characters.
    const std::string controls(5000, '\x01');
    EXPECT_LE(Quote(controls).size(), 4 * kMostQuotedBytes + 32);
}

} // namespace
} // namespace pelk::calc
