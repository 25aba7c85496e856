// SPDX-License-Identifier: GPL-3.0-or-later
// Keys as the key preprocessing sees them: Qt keys turned into virtual-key codes with the
// exact modifier state, and key tables matched the classic way.

#include <gtest/gtest.h>

#include <QInputDevice>
#include <QKeyEvent>

#include <array>

#include "framework/keys.h"
#include "framework/restypes.h"

using namespace afx;

namespace {

// The keyboard the test's key events come from. Without one Qt makes its primary keyboard,
// which only an application would own and free: the sanitizer's leak check would see it.
const QInputDevice* Keyboard() {
    static const QInputDevice keyboard(QStringLiteral("test keyboard"), 1,
                                       QInputDevice::DeviceType::Keyboard);
    return &keyboard;
}

QKeyEvent Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods, bool repeat = false) {
    return QKeyEvent(type, key, mods, 0, 0, 0, QString(), repeat, 1, Keyboard());
}

struct KeyRow {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers qtMods;
    std::uint16_t vk;
    std::uint8_t mods;
};

// What a key press becomes. Shift+letter stays the letter key; the keypad modifier never
// counts as a modifier, and only the keypad's digits and operators have codes of their own.
constexpr std::array kKeyRows = {
    KeyRow{"ctrl_n", Qt::Key_N, Qt::ControlModifier, 'N', FCONTROL},
    KeyRow{"ctrl_shift_c", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, 'C',
           FCONTROL | FSHIFT},
    KeyRow{"alt_backspace", Qt::Key_Backspace, Qt::AltModifier, VK_BACK, FALT},
    KeyRow{"shift_delete", Qt::Key_Delete, Qt::ShiftModifier, VK_DELETE, FSHIFT},
    KeyRow{"keypad_insert", Qt::Key_Insert, Qt::ControlModifier | Qt::KeypadModifier, VK_INSERT,
           FCONTROL},
    KeyRow{"f6", Qt::Key_F6, Qt::NoModifier, VK_F6, 0},
    KeyRow{"shift_f6", Qt::Key_F6, Qt::ShiftModifier, VK_F6, FSHIFT},
    KeyRow{"f24", Qt::Key_F24, Qt::NoModifier, 0x87, 0},
    KeyRow{"backtab_is_tab", Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB, FSHIFT},
    KeyRow{"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, 0},
    KeyRow{"digit", Qt::Key_7, Qt::NoModifier, '7', 0},
    KeyRow{"keypad_digit", Qt::Key_7, Qt::KeypadModifier, 0x67, 0},
    KeyRow{"keypad_plus", Qt::Key_Plus, Qt::KeypadModifier, 0x6B, 0},
    KeyRow{"shifted_digit", Qt::Key_Exclam, Qt::ShiftModifier, '1', FSHIFT},
    KeyRow{"meta_does_not_count", Qt::Key_C, Qt::ControlModifier | Qt::MetaModifier, 'C', FCONTROL},
};

TEST(Keys, QtKeyPressBecomesVirtualKeyWithExactModifiers) {
    for (const KeyRow& row : kKeyRows) {
        SCOPED_TRACE(row.name);
        const QKeyEvent event = Key(QEvent::KeyPress, row.qtKey, row.qtMods);
        AfxKeyMsg msg;
        ASSERT_TRUE(AfxKeyMessageFromEvent(event, msg));
        EXPECT_EQ(msg.kind, AfxKeyMsg::Kind::KeyDown);
        EXPECT_EQ(msg.vk, row.vk);
        EXPECT_EQ(msg.mods, row.mods);
        EXPECT_FALSE(msg.bRepeat);
    }
}

TEST(Keys, ReleaseRepeatAndKeysWithoutCode) {
    const QKeyEvent release = Key(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    AfxKeyMsg msg;
    ASSERT_TRUE(AfxKeyMessageFromEvent(release, msg));
    EXPECT_EQ(msg.kind, AfxKeyMsg::Kind::KeyUp);

    const QKeyEvent repeat = Key(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, true);
    ASSERT_TRUE(AfxKeyMessageFromEvent(repeat, msg));
    EXPECT_TRUE(msg.bRepeat);

    const QKeyEvent unknown = Key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    EXPECT_FALSE(AfxKeyMessageFromEvent(unknown, msg));
    const QKeyEvent media = Key(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier);
    EXPECT_FALSE(AfxKeyMessageFromEvent(media, msg));
}

// Keys by their place, for layouts whose letters are not Latin: the xkb keycode (X11's, the
// Linux input code + 8) names the key as the US layout has it.
TEST(Keys, KeycodeNamesTheUsKeyAtItsPlace) {
    struct Row {
        const char* name;
        std::uint32_t keycode;
        std::uint16_t vk;
    };
    constexpr std::array rows = {
        Row{"s", 39, 'S'},
        Row{"o", 32, 'O'},
        Row{"n", 57, 'N'},
        Row{"c", 54, 'C'},
        Row{"v", 55, 'V'},
        Row{"x", 53, 'X'},
        Row{"z", 52, 'Z'},
        Row{"q_first_letter", 24, 'Q'},
        Row{"m_last_letter", 58, 'M'},
        Row{"digit_1", 10, '1'},
        Row{"digit_0", 19, '0'},
        Row{"bracket_left", 34, 0xDB},
        Row{"semicolon", 47, 0xBA},
        Row{"slash", 61, 0xBF},
        Row{"backspace_not_by_place", 22, 0},
        Row{"tab_not_by_place", 23, 0},
        Row{"below_the_offset", 3, 0},
        Row{"zero", 0, 0},
        Row{"keypad_7", 79, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AfxVirtualKeyFromKeycode(row.keycode), row.vk);
    }
}

// A table in the program's form: the same key with different modifiers, a key that is not a
// virtual-key entry, and an entry after the one marked last.
constexpr AccelEntry kEntries[] = {
    {FVIRTKEY | FCONTROL, 'C', 100},
    {FVIRTKEY | FSHIFT, VK_INSERT, 101},
    {FVIRTKEY | FCONTROL, VK_INSERT, 102},
    {FCONTROL, 'X', 103}, // a character entry: never matched by key
    {FVIRTKEY, VK_F6, 104},
    {FVIRTKEY | FSHIFT | FLASTENTRY, VK_F6, 105},
    {FVIRTKEY, 'Q', 106}, // after the last entry: not part of the table
};
constexpr AccelTable kTable{2, kEntries};

struct MatchRow {
    const char* name;
    std::uint16_t vk;
    std::uint8_t mods;
    unsigned cmd; // 0: no match
};

constexpr std::array kMatchRows = {
    MatchRow{"ctrl_c", 'C', FCONTROL, 100},
    MatchRow{"ctrl_shift_c_is_not_ctrl_c", 'C', FCONTROL | FSHIFT, 0},
    MatchRow{"ctrl_alt_c_is_not_ctrl_c", 'C', FCONTROL | FALT, 0},
    MatchRow{"plain_c", 'C', 0, 0},
    MatchRow{"shift_insert", VK_INSERT, FSHIFT, 101},
    MatchRow{"ctrl_insert", VK_INSERT, FCONTROL, 102},
    MatchRow{"ctrl_shift_insert", VK_INSERT, FCONTROL | FSHIFT, 0},
    MatchRow{"character_entry_ignored", 'X', FCONTROL, 0},
    MatchRow{"f6", VK_F6, 0, 104},
    MatchRow{"shift_f6_last_entry", VK_F6, FSHIFT, 105},
    MatchRow{"beyond_last_entry", 'Q', 0, 0},
};

TEST(Keys, KeyTableMatchesVirtualKeysWithExactModifiers) {
    for (const MatchRow& row : kMatchRows) {
        SCOPED_TRACE(row.name);
        const AccelEntry* pEntry = AfxMatchAccel(kTable, row.vk, row.mods);
        if (row.cmd == 0) {
            EXPECT_EQ(pEntry, nullptr);
        } else {
            ASSERT_NE(pEntry, nullptr);
            EXPECT_EQ(pEntry->cmd, row.cmd);
        }
    }
}

} // namespace
