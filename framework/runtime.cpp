// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/runtime.h"

#include <new>

namespace {
// Keeps the known classes in a list threaded through the descriptors themselves. AFX_CLASSINIT
// objects put each new one at the front, so a walk meets the latest first. The head is null before
// any initialiser runs, so other source files may link theirs before this one does.
const CRuntimeClass* g_pFirstClass = nullptr;

const CRuntimeClass kCmdTargetClass{"CCmdTarget", AFX_SCHEMA_NONE, nullptr, nullptr};
const CRuntimeClass kWndClass{"CWnd", AFX_SCHEMA_NONE, nullptr,
                              &afx::RuntimeClassOf<CCmdTarget>::Get};
const AFX_CLASSINIT kInitCmdTarget(&kCmdTargetClass);
const AFX_CLASSINIT kInitWnd(&kWndClass);
} // namespace

const CRuntimeClass* afx::RuntimeClassOf<CCmdTarget>::Get() {
    return &kCmdTargetClass;
}
const CRuntimeClass* afx::RuntimeClassOf<CWnd>::Get() {
    return &kWndClass;
}

CCmdTarget* CRuntimeClass::CreateObject() const {
    if (m_pfnCreateObject == nullptr) {
        return nullptr;
    }
    // Only exhausted memory turns into nullptr; another exception from the constructor reaches the
    // caller.
    try {
        return m_pfnCreateObject();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const {
    // Descriptors are compared by address, not by name.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->GetBaseClass()) {
        if (p == pBase) {
            return true;
        }
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    for (const CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        if (name == p->m_lpszClassName) {
            return p;
        }
    }
    return nullptr;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* pNewClass) {
    // A descriptor is linked once, even if two initialisers name it.
    for (const CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        // Linking the head a second time would make it its own successor, and a walk past it would
        // never end.
        if (p == pNewClass) {
            return;
        }
    }
    pNewClass->m_pNextClass = g_pFirstClass;
    g_pFirstClass = pNewClass;
}

const CRuntimeClass* AfxFirstRuntimeClass() {
    return g_pFirstClass;
}
