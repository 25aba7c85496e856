// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/restypes.h"

namespace afx {
namespace {
// Finds resources by number in the one registered set, which is held by pointer and not copied, so
// it must outlive the look-ups; until one is registered, nothing is found.
const ResourceSet* g_resources = nullptr;

// The scan runs from the front, so the first of duplicate ids wins.
template <typename T> const T* FindById(std::span<const T> table, unsigned id) {
    for (const T& entry : table) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}
} // namespace

void AfxSetResources(const ResourceSet* resources) {
    g_resources = resources;
}

const DialogTemplate* AfxFindDialog(unsigned id) {
    return g_resources ? FindById(g_resources->dialogs, id) : nullptr;
}
const MenuTemplate* AfxFindMenu(unsigned id) {
    return g_resources ? FindById(g_resources->menus, id) : nullptr;
}
const AccelTable* AfxFindAccel(unsigned id) {
    return g_resources ? FindById(g_resources->accels, id) : nullptr;
}
bool AfxLoadString(unsigned id, std::string_view& text) {
    const StringEntry* entry = g_resources ? FindById(g_resources->strings, id) : nullptr;
    // On failure text keeps whatever the caller had in it.
    if (entry == nullptr) {
        return false;
    }
    text = entry->text;
    return true;
}

} // namespace afx
