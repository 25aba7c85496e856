// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard command, control and string ids of the framework. The numbers are the classic
// ones: menus, key tables, message tables and string tables speak them.

#include <cstdint>

namespace afx {
inline constexpr std::uint16_t kNone = 0xFFFF; // id -1: a control nothing addresses
}

// Dialog commands and box results.
inline constexpr unsigned IDOK = 1;
inline constexpr unsigned IDCANCEL = 2;
inline constexpr unsigned IDABORT = 3;
inline constexpr unsigned IDRETRY = 4;
inline constexpr unsigned IDIGNORE = 5;
inline constexpr unsigned IDYES = 6;
inline constexpr unsigned IDNO = 7;

// Notification codes carried by message-table entries.
inline constexpr std::uint16_t CN_COMMAND = 0;
inline constexpr std::uint16_t EN_CHANGE = 0x0300;
inline constexpr std::uint16_t CN_UPDATE_COMMAND_UI = 0xFFFF;

// Standard commands.
inline constexpr unsigned ID_FILE_NEW = 57600;
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_FILE_CLOSE = 57602;
inline constexpr unsigned ID_FILE_SAVE = 57603;
inline constexpr unsigned ID_FILE_SAVE_AS = 57604;
inline constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
inline constexpr unsigned ID_FILE_MRU_FILE2 = 57617;
inline constexpr unsigned ID_FILE_MRU_FILE3 = 57618;
inline constexpr unsigned ID_FILE_MRU_FILE4 = 57619;
inline constexpr unsigned ID_EDIT_COPY = 57634;
inline constexpr unsigned ID_EDIT_CUT = 57635;
inline constexpr unsigned ID_EDIT_PASTE = 57637;
inline constexpr unsigned ID_EDIT_UNDO = 57643;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_APP_EXIT = 57665;
inline constexpr unsigned ID_HELP = 57669;
inline constexpr unsigned ID_NEXT_PANE = 57680;
inline constexpr unsigned ID_PREV_PANE = 57681;

// Child window id of a frame's first pane.
inline constexpr unsigned AFX_IDW_PANE_FIRST = 59648;

// Framework strings (the texts live in the program's string table).
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;
inline constexpr unsigned AFX_IDS_OPENFILE = 61440;
inline constexpr unsigned AFX_IDS_SAVEFILE = 61441;
inline constexpr unsigned AFX_IDS_ALLFILTER = 61442;
inline constexpr unsigned AFX_IDS_UNTITLED = 61443;
inline constexpr unsigned AFX_IDP_INVALID_FILENAME = 61696;
inline constexpr unsigned AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
inline constexpr unsigned AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
inline constexpr unsigned AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
inline constexpr unsigned AFX_IDP_INTERNAL_FAILURE = 61704; // "Internal application error."
inline constexpr unsigned AFX_IDP_PARSE_REAL = 61713;       // "Please enter a number."
inline constexpr unsigned AFX_IDP_FILE_NOT_FOUND = 61729;
inline constexpr unsigned AFX_IDP_FILE_ACCESS_DENIED_READ = 61731;
inline constexpr unsigned AFX_IDP_FILE_ACCESS_DENIED_WRITE = 61732;
inline constexpr unsigned AFX_IDP_FILE_GENERIC_READ = 61733;
inline constexpr unsigned AFX_IDP_FILE_GENERIC_WRITE = 61734;

// Message-box flags.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_RETRYCANCEL = 0x0005;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010; // stop
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040; // information
inline constexpr unsigned MB_ICONMASK = 0x00F0;
