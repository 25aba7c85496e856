// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resources as data. The program's res/ room fills these plain tables; the framework reads
// them by number through the registry at the end of this file. No Qt here: the tables are
// constant data that costs nothing at start-up.

#include <cstdint>
#include <span>
#include <string_view>

namespace afx {

// Window and control styles that the templates use. The numbers follow the classic layout
// so that a template reads like the original resource script.
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t DS_MODALFRAME = 0x00000080;
inline constexpr std::uint32_t ES_LEFT = 0x0000;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr std::uint32_t SS_LEFT = 0x0000;
inline constexpr std::uint32_t SS_ICON = 0x0003;

enum class ControlKind : std::uint8_t {
    PushButton,
    DefPushButton,
    Static,
    Icon, // static control in icon mode; text is the icon's resource number
    Edit,
    GroupBox,
    AutoRadioButton,
};

struct DialogItem {
    ControlKind kind;
    std::uint16_t id; // kNone (0xFFFF) for controls the program never addresses
    std::string_view text;
    std::int16_t x, y, cx, cy; // dialog units
    std::uint32_t style;
    std::string_view accessibleName = {}; // defaults to text; fields take their label's
};

struct DialogTemplate {
    std::uint16_t id;
    std::uint32_t style;
    std::string_view caption;
    std::string_view fontName;
    std::int16_t pointSize;
    std::int16_t x, y, cx, cy; // dialog units
    std::span<const DialogItem> items;
};

// Menus: a flat table in reading order. A popup opens a level, an entry flagged End closes
// the level it is in (as in the classic binary menu layout).
inline constexpr std::uint16_t MF_POPUP = 0x0010;
inline constexpr std::uint16_t MF_SEPARATOR = 0x0800;
inline constexpr std::uint16_t MF_END = 0x0080;

struct MenuItem {
    std::uint16_t flags;
    std::uint16_t id;      // 0 for popups and separators
    std::string_view text; // '&' marks the mnemonic letter
};

struct MenuTemplate {
    std::uint16_t id;
    std::span<const MenuItem> items;
};

// Key tables: classic virtual-key entries.
inline constexpr std::uint8_t FVIRTKEY = 0x01;
inline constexpr std::uint8_t FSHIFT = 0x04;
inline constexpr std::uint8_t FCONTROL = 0x08;
inline constexpr std::uint8_t FALT = 0x10;
inline constexpr std::uint8_t FLASTENTRY = 0x80;

inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_F1 = 0x70;
inline constexpr std::uint16_t VK_F4 = 0x73;
inline constexpr std::uint16_t VK_F6 = 0x75;

struct AccelEntry {
    std::uint8_t flags;
    std::uint16_t key; // virtual-key code
    std::uint16_t cmd;
};

struct AccelTable {
    std::uint16_t id;
    std::span<const AccelEntry> entries;
};

struct StringEntry {
    std::uint16_t id;
    std::string_view text;
};

// Everything the program hands to the framework. Tables are searched by id; each may be
// empty. The program registers its set once, before the application starts.
struct ResourceSet {
    std::span<const StringEntry> strings;
    std::span<const DialogTemplate> dialogs;
    std::span<const MenuTemplate> menus;
    std::span<const AccelTable> accels;
};

void AfxSetResources(const ResourceSet* resources);

// Look-ups by number; nullptr (or false) when the program has no such resource.
const DialogTemplate* AfxFindDialog(unsigned id);
const MenuTemplate* AfxFindMenu(unsigned id);
const AccelTable* AfxFindAccel(unsigned id);
bool AfxLoadString(unsigned id, std::string_view& text);

} // namespace afx
