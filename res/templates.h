// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's resources as data, and the set that the program registers with the
// framework at start-up.

#include "framework/restypes.h"

namespace pelk::res {

extern const afx::DialogTemplate kPelkFormTemplate; // IDD_PELK_FORM, res/form_template.cpp
extern const afx::DialogTemplate kAboutTemplate;    // IDD_ABOUTBOX, res/about_template.cpp

// Strings, dialogs, the menu and key table of IDR_MAINFRAME: everything the framework looks
// up by number (res/resources.cpp).
const afx::ResourceSet& Resources();

} // namespace pelk::res
