// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Message boxes. Every box of the program goes through one operation: the one installed with
// AfxSetMessageBoxProc if any (tests install their own, so no test ever blocks on a modal
// box), else the application's DoMessageBox (CWinApp), else, before there is an application,
// a plain box captioned with the application title of the string table.

#include <functional>
#include <string_view>

#include "framework/ids.h"

class QWidget;

// Shows a box with the given text; nIDHelp is kept for the classic signature. A string id
// is loaded from the program's string table. Returns the button pressed (IDOK, IDYES, ...).
unsigned AfxMessageBox(std::string_view text, unsigned nType = MB_OK, unsigned nIDHelp = 0);
unsigned AfxMessageBox(unsigned nIDPrompt, unsigned nType = MB_OK, unsigned nIDHelp = ~0u);

using AfxMessageBoxProc =
    std::function<unsigned(std::string_view text, unsigned nType, unsigned nIDHelp)>;
// Replaces the operation; returns the previous one. An empty operation restores the default
// (the application's DoMessageBox, or a plain box when there is no application).
AfxMessageBoxProc AfxSetMessageBoxProc(AfxMessageBoxProc proc);

// The real modal box: caption, the icon chosen by the button set when none is requested
// (OK and OK/Cancel: exclamation mark; Yes/No and Yes/No/Cancel: question mark), owner.
unsigned AfxShowMessageBox(std::string_view text, unsigned nType, std::string_view caption,
                           QWidget* pOwner);
