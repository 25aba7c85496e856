// SPDX-License-Identifier: GPL-3.0-or-later
// The resource tables as the framework finds them by number, and the version block.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ids.h"
#include "framework/restypes.h"
#include "res/resource.h"
#include "res/templates.h"
#include "res/version.h"

namespace {

// Checks the program's resource tables in two ways: through the framework's look-ups by number,
// and directly on the constants in pelk::res. The fixture registers the tables before each of its
// tests and withdraws them afterwards; the VersionBlock tests read constants and need no
// registration. Expected values are written out as literals and compared entry by entry in stored
// order, so moving an entry in a dialog, key or version table fails here just as changing it does.
// The menu is the exception: its flat table is first rebuilt into a tree and then compared as a
// whole.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { afx::AfxSetResources(&pelk::res::Resources()); }
    // Null withdraws the tables, so a test that needs them has to register them itself and cannot
    // lean on what an earlier test left behind.
    void TearDown() override { afx::AfxSetResources(nullptr); }
};

// The name only labels the failure trace; the look-up goes by id alone.
struct StringCase {
    const char* name;
    unsigned id;
    std::string_view text;
};

// The document string is one text of seven fields split by line feeds. Its fourth and fifth fields
// are empty, which is why three line feeds stand in a row: dropping one would shift
// "Pelk.Document" out of sixth place.
constexpr StringCase kStringCases[] = {
    {"document_string", 2,
     "Pelk Windows Application\nPelk\nPelk Document\n\n\nPelk.Document\nPelk Document"},
    {"app_title", 57344, "Pelk Windows Application"},
    {"open_title", 61440, "File Open"},
    {"save_as_title", 61441, "File Save As"},
    {"all_files_filter", 61442, "All Files (*.*)"},
    {"untitled", 61443, "Untitled"},
    {"invalid_filename", 61696, "Invalid filename."},
    {"failed_to_open", 61697, "Failed to open document."},
    {"failed_to_save", 61698, "Failed to save document."},
    {"failed_to_create", 61700, "Failed to create empty document."},
    {"internal_error", 61704, "Internal application error."},
    {"enter_number", 61713, "Please enter a number."},
    {"file_not_found", 61729,
     "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {"read_denied", 61731, "Unable to read from %1, it is opened by someone else."},
    {"write_denied", 61732, "Unable to write to %1, it is read-only or opened by someone else."},
    {"generic_read", 61733, "An unexpected error occurred while reading %1."},
    {"generic_write", 61734, "An unexpected error occurred while writing %1."},
    {"enter_frequency", 200, "Please enter a frequency."},
    {"out_of_range", 201, "The frequency or length is out of range."},
};

TEST_F(ResourcesTest, StringsUnderTheirNumbers) {
    for (const StringCase& c : kStringCases) {
        SCOPED_TRACE(c.name);
        std::string_view text;
        // A missing string ends the whole test, because there is no text to compare; a wrong text
        // is only recorded and the loop goes on to the next case.
        ASSERT_TRUE(afx::AfxLoadString(c.id, text));
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ResourcesTest, StringNumbersAreUnique) {
    // A second entry under a number would never be found: the look-up takes the first.
    std::set<unsigned> seen;
    for (const afx::StringEntry& entry : pelk::res::Resources().strings) {
        // insert() reports false in second when the number is already in the set, so the message
        // names the repeated number.
        EXPECT_TRUE(seen.insert(entry.id).second) << "string " << entry.id << " twice";
    }
}

TEST_F(ResourcesTest, MissingStringIsReported) {
    // The preset text shows that a failed look-up leaves the caller's view as it was, rather than
    // emptying it.
    std::string_view text = "unchanged";
    EXPECT_FALSE(afx::AfxLoadString(57345, text)); // a status-line prompt: not kept
    EXPECT_EQ(text, "unchanged");
}

// The flat menu table read back into levels, the way a menu builder walks it: a popup opens
// a level, an entry flagged MF_END closes the level it is in.
struct MenuNode {
    std::string text;
    unsigned id = 0;
    bool separator = false;
    std::vector<MenuNode> children;
    // The defaulted comparison goes down through children, so a single EXPECT_EQ on the bar
    // compares every level of the menu.
    bool operator==(const MenuNode&) const = default;
};

// All levels share pos, so when a popup's level returns, its parent goes on behind the last entry
// the child took. For the main menu, File at 0 reads entries 1 to 3 and stops at Exit; Help at 4
// reads entry 5; pos ends at 6. The result closed tells the caller whether an MF_END was met or
// the table simply ran out.
std::vector<MenuNode> ReadMenuLevel(std::span<const afx::MenuItem> items, std::size_t& pos,
                                    bool& closed) {
    std::vector<MenuNode> level;
    closed = false;
    while (pos < items.size() && !closed) {
        // pos moves on before any recursion, so a popup's level starts at the entry after the
        // popup itself.
        const afx::MenuItem& item = items[pos++];
        MenuNode node{std::string(item.text), item.id, (item.flags & afx::MF_SEPARATOR) != 0, {}};
        if (item.flags & afx::MF_POPUP) {
            // The child gets its own flag; sharing closed would let the end of a submenu end this
            // level too.
            bool childClosed = false;
            node.children = ReadMenuLevel(items, pos, childClosed);
            // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that
            // returns void.
            EXPECT_TRUE(childClosed) << "popup " << node.text << " is never closed";
        }
        // The popup's own MF_END is looked at after its children are read. Help is the last entry
        // of the bar and also opens a level, so stopping before the recursion would lose About.
        closed = (item.flags & afx::MF_END) != 0;
        level.push_back(std::move(node));
    }
    return level;
}

TEST_F(ResourcesTest, MainMenu) {
    const afx::MenuTemplate* menu = afx::AfxFindMenu(IDR_MAINFRAME);
    ASSERT_NE(menu, nullptr);
    std::size_t pos = 0;
    bool closed = false;
    const std::vector<MenuNode> bar = ReadMenuLevel(menu->items, pos, closed);
    EXPECT_TRUE(closed) << "the menu bar is never closed";
    // The walk stops at the first MF_END of the bar, so a bar closed too early shows up as a pos
    // short of the table's size.
    EXPECT_EQ(pos, menu->items.size()) << "entries after the end of the menu bar";

    const std::vector<MenuNode> expected = {
        {"&File",
         0,
         false,
         {{"&Compute", 32771, false, {}}, {"", 0, true, {}}, {"E&xit", 57665, false, {}}}},
        {"&Help", 0, false, {{"&About Pelk...", 57664, false, {}}}},
    };
    EXPECT_EQ(bar, expected);
}

struct KeyCase {
    const char* name;
    std::uint8_t flags;
    std::uint16_t key;
    std::uint16_t cmd;
};

// In the flags, 0x01 marks a virtual key, 0x04 Shift, 0x08 Ctrl and 0x10 Alt, so 0x09 is Ctrl with
// a virtual key. The last entry adds 0x80 as the end mark: 0x85 is 0x80 + 0x04 + 0x01. Several
// commands have two keys, as 57643 has Ctrl+Z and Alt+Backspace.
constexpr KeyCase kKeyCases[] = {
    {"ctrl_n", 0x09, 0x4E, 57600},        {"ctrl_o", 0x09, 0x4F, 57601},
    {"ctrl_s", 0x09, 0x53, 57603},        {"ctrl_z", 0x09, 0x5A, 57643},
    {"ctrl_x", 0x09, 0x58, 57635},        {"ctrl_c", 0x09, 0x43, 57634},
    {"ctrl_v", 0x09, 0x56, 57637},        {"alt_backspace", 0x11, 0x08, 57643},
    {"shift_delete", 0x05, 0x2E, 57635},  {"ctrl_insert", 0x09, 0x2D, 57634},
    {"shift_insert", 0x05, 0x2D, 57637},  {"f6", 0x01, 0x75, 57680},
    {"shift_f6_last", 0x85, 0x75, 57681},
};

TEST_F(ResourcesTest, KeyTableInStoredOrder) {
    const afx::AccelTable* accel = afx::AfxFindAccel(IDR_MAINFRAME);
    ASSERT_NE(accel, nullptr);
    // The sizes must agree before the loop, which uses one index for both tables.
    ASSERT_EQ(accel->entries.size(), std::size(kKeyCases));
    for (std::size_t i = 0; i < std::size(kKeyCases); ++i) {
        const KeyCase& c = kKeyCases[i];
        const afx::AccelEntry& entry = accel->entries[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(entry.flags, c.flags);
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.cmd, c.cmd);
    }
}

TEST_F(ResourcesTest, BothDialogTemplatesRegistered) {
    const afx::DialogTemplate* about = afx::AfxFindDialog(IDD_ABOUTBOX);
    ASSERT_NE(about, nullptr);
    // Comparing addresses shows that the look-up hands out the registered entry itself and that
    // the About box is the second one.
    EXPECT_EQ(about, &pelk::res::Resources().dialogs[1]);
    const afx::DialogTemplate* form = afx::AfxFindDialog(IDD_PELK_FORM);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->id, IDD_PELK_FORM);
}

struct ItemCase {
    const char* name;
    afx::ControlKind kind;
    std::uint16_t id;
    std::int16_t x, y, cx, cy;
    bool group;
    bool tabStop;
};

// The rows follow the template's order, not the layout on screen: the OK button stands between the
// first and second notice. It is the only item with a tab stop.
constexpr ItemCase kAboutItems[] = {
    {"icon", afx::ControlKind::Icon, afx::kNone, 11, 17, 18, 20, false, false},
    {"title_line", afx::ControlKind::Static, afx::kNone, 37, 4, 119, 8, true, false},
    {"notice_1", afx::ControlKind::Static, afx::kNone, 57, 14, 73, 8, true, false},
    {"ok_button", afx::ControlKind::DefPushButton, IDOK, 176, 6, 32, 14, true, true},
    {"notice_2", afx::ControlKind::Static, afx::kNone, 49, 24, 74, 8, true, false},
    {"notice_3", afx::ControlKind::Static, afx::kNone, 51, 33, 67, 9, true, false},
    {"notice_4", afx::ControlKind::Static, afx::kNone, 45, 43, 89, 8, true, false},
};

TEST_F(ResourcesTest, AboutBoxTemplate) {
    const afx::DialogTemplate& t = pelk::res::kAboutTemplate;
    EXPECT_EQ(t.id, IDD_ABOUTBOX);
    EXPECT_EQ(t.caption, "About Pelk");
    EXPECT_EQ(t.fontName, "MS Sans Serif");
    EXPECT_EQ(t.pointSize, 8);
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ((std::array{t.x, t.y, t.cx, t.cy}), (std::array<std::int16_t, 4>{34, 22, 217, 55}));
    // Compared for equality and not bit by bit, so an additional style bit fails as well as a
    // missing one.
    EXPECT_EQ(t.style, afx::WS_POPUP | afx::WS_CAPTION | afx::WS_SYSMENU | afx::DS_MODALFRAME);

    ASSERT_EQ(t.items.size(), std::size(kAboutItems));
    for (std::size_t i = 0; i < t.items.size(); ++i) {
        const ItemCase& c = kAboutItems[i];
        const afx::DialogItem& item = t.items[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(item.kind, c.kind);
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ((std::array{item.x, item.y, item.cx, item.cy}),
                  (std::array{c.x, c.y, c.cx, c.cy}));
        EXPECT_TRUE(item.style & afx::WS_CHILD);
        EXPECT_TRUE(item.style & afx::WS_VISIBLE);
        EXPECT_EQ((item.style & afx::WS_GROUP) != 0, c.group);
        EXPECT_EQ((item.style & afx::WS_TABSTOP) != 0, c.tabStop);
    }
    EXPECT_EQ(t.items[0].text, "2"); // icon 2, which the program does not have
    // The low four bits hold the kind of static control; the mask takes away the window style bits
    // above them.
    EXPECT_EQ(t.items[0].style & 0x000F, afx::SS_ICON);
    EXPECT_EQ(t.items[1].text, "Pelk - Ver 1.0");
    EXPECT_EQ(t.items[3].text, "OK");
}

TEST_F(ResourcesTest, AboutTextsFitTheirLines) {
    // A horizontal dialog unit is a quarter of the font's average character width, so a line
    // w units wide holds about w / 4 characters; longer texts would be cut off at the edge.
    for (const afx::DialogItem& item : pelk::res::kAboutTemplate.items) {
        // The icon's text is a resource number and the button is not a text line, so neither is
        // measured.
        if (item.kind != afx::ControlKind::Static) {
            continue;
        }
        SCOPED_TRACE(std::string(item.text));
        EXPECT_FALSE(item.text.empty());
        // Multiplying avoids the rounding of cx / 4. "Pelk - Ver 1.0" has 14 characters and needs
        // 56 of its 119 units; 29 characters (116) would still fit there, 30 (120) would not.
        EXPECT_LE(static_cast<int>(item.text.size()) * 4, item.cx);
        EXPECT_EQ(item.text.find('\n'), std::string_view::npos);
    }
}

TEST(VersionBlock, FixedFields) {
    const pelk::res::VersionBlock& v = pelk::res::kVersionBlock;
    EXPECT_EQ(v.structVersion, (std::array<std::uint16_t, 2>{1, 0}));
    EXPECT_EQ(v.fileVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(v.productVersion, (std::array<std::uint16_t, 4>{1, 0, 0, 1}));
    EXPECT_EQ(v.flagsMask, 0x3Fu);
    EXPECT_EQ(v.flags, 0u);
    EXPECT_EQ(v.os, 0x00010001u); // 16-bit Windows on MS-DOS
    EXPECT_EQ(v.fileType, 1u);    // application
    EXPECT_EQ(v.fileSubtype, 0u);
    EXPECT_EQ(v.fileDate, 0u);
    EXPECT_EQ(v.language, 0x0409);
    EXPECT_EQ(v.codePage, 1252);
}

TEST(VersionBlock, StringBlockNamesTheTranslation) {
    // The block's name is the translation's language and code page in hex; tools find the
    // strings through it.
    const pelk::res::VersionBlock& v = pelk::res::kVersionBlock;
    // Eight hex digits and the terminating zero.
    char name[9];
    std::snprintf(name, sizeof name, "%04X%04X", v.language, v.codePage);
    // The first check ties the name to the two number fields, the second pins the result: 0x0409
    // gives 0409, and code page 1252 is 04E4 in hex.
    EXPECT_EQ(v.stringBlock, name);
    EXPECT_EQ(v.stringBlock, "040904E4");
}

TEST(VersionBlock, StringsInKeyOrder) {
    struct Row {
        std::string_view key, value;
    };
    // Keys with an empty value are entries too and count towards the size, so leaving one out of
    // the table fails the size check.
    constexpr Row kExpected[] = {
        {"CompanyName", ""},
        {"FileDescription", "PELK MFC Application"},
        {"FileVersion", "1.0.001"},
        {"InternalName", "PELK"},
        {"LegalCopyright", ""},
        {"LegalTrademarks", ""},
        {"OriginalFilename", "PELK.EXE"},
        {"ProductName", "PELK"},
        {"ProductVersion", "1.0.001"},
    };
    ASSERT_EQ(std::size(pelk::res::kVersionStrings), std::size(kExpected));
    for (std::size_t i = 0; i < std::size(kExpected); ++i) {
        SCOPED_TRACE(std::string(kExpected[i].key));
        EXPECT_EQ(pelk::res::kVersionStrings[i].key, kExpected[i].key);
        EXPECT_EQ(pelk::res::kVersionStrings[i].value, kExpected[i].value);
    }
}

// The same version is spelled in two ways, with the last part padded to three digits or plain.
// Both are held to literals, as are the number fields in FixedFields, so a new version has to be
// entered in each of these places.
TEST(VersionBlock, TextsAgreeWithTheNumbers) {
    EXPECT_EQ(pelk::res::kVersionText, "1.0.001");
    EXPECT_EQ(pelk::res::kReleaseVersion, "1.0.1");
}

} // namespace
