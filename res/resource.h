// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's resource numbers: templates, controls, commands and its own strings.

inline constexpr unsigned IDR_MAINFRAME = 2; // menu, key table, document string
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_PELK_FORM = 102;
inline constexpr unsigned IDI_PELK = 103; // the program file's icon (installed, never loaded)

inline constexpr unsigned IDC_FREQUENCY = 1000;
inline constexpr unsigned IDC_LENGTH = 1001;
inline constexpr unsigned IDC_LADDER_LINE = 1004;
inline constexpr unsigned IDC_TWINLEAD = 1005;
inline constexpr unsigned IDC_IMAX_POINTS = 1006;

inline constexpr unsigned ID_FILE_COMPUTE = 32771;

// Compute's refusals of inputs that have no result.
inline constexpr unsigned IDS_ENTER_FREQUENCY = 200; // "Please enter a frequency."
inline constexpr unsigned IDS_OUT_OF_RANGE = 201;    // "The frequency or length is out of range."
