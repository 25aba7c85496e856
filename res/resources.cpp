// SPDX-License-Identifier: GPL-3.0-or-later
// The set of resources the program registers with the framework: everything it looks up by
// number.

#include "res/tables.h"
#include "res/templates.h"

namespace pelk::res {

const afx::ResourceSet& Resources() {
    // Built on first use, so the tables of the other files are complete by then.
    static const afx::DialogTemplate dialogs[] = {kPelkFormTemplate, kAboutTemplate};
    static const afx::MenuTemplate menus[] = {kMainMenu};
    static const afx::AccelTable accels[] = {kMainAccel};
    static const afx::ResourceSet set{kStringTable, dialogs, menus, accels};
    return set;
}

} // namespace pelk::res
