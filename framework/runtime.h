// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Run-time classes: a descriptor per class (name, schema number, base class, factory) and
// the list of known classes, so that a document template can create its document, frame and
// view by class.
//
// A class declares its descriptor in its body with DECLARE_DYNAMIC(Class) (no factory) or
// DECLARE_DYNCREATE(Class) (with a factory, which needs a default constructor), and defines
// it in its source file with IMPLEMENT_DYNAMIC(Class, Base) or IMPLEMENT_DYNCREATE(Class,
// Base). Defining a descriptor links it into the list of known classes during static
// initialisation. RUNTIME_CLASS(Class) gives the descriptor; a class without one of its own
// answers with its nearest base's. The two roots that have no macro in their body,
// CCmdTarget and CWnd, have descriptors too, so any framework class can name them as base.
//
//     class CPelkDoc : public CDocument {
//         DECLARE_DYNCREATE(CPelkDoc)
//     ...
//     IMPLEMENT_DYNCREATE(CPelkDoc, CDocument)      // in pelkdoc.cpp

#include <string_view>

class CCmdTarget;
class CWnd;

// Schema number of a class that is never stored in a file.
inline constexpr unsigned AFX_SCHEMA_NONE = 0xFFFF;

struct CRuntimeClass {
    const char* m_lpszClassName;
    unsigned m_wSchema;
    CCmdTarget* (*m_pfnCreateObject)();          // nullptr: the class cannot be created by class
    const CRuntimeClass* (*m_pfnGetBaseClass)(); // nullptr for a root
    mutable const CRuntimeClass* m_pNextClass = nullptr; // the list of known classes

    const CRuntimeClass* GetBaseClass() const {
        return m_pfnGetBaseClass != nullptr ? m_pfnGetBaseClass() : nullptr;
    }
    // A new object of the class, or nullptr when it has no factory or creating it failed
    // (memory exhausted).
    CCmdTarget* CreateObject() const;
    // True when this class is pBase or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* pBase) const;

    // The known class of that name (exact spelling), or nullptr.
    static const CRuntimeClass* FromName(std::string_view name);
};

// Links a descriptor into the list of known classes; one static object per IMPLEMENT_ macro.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* pNewClass);
};

// The first of the known classes; walk on with m_pNextClass.
const CRuntimeClass* AfxFirstRuntimeClass();

namespace afx {
template <class T> struct RuntimeClassOf {
    static const CRuntimeClass* Get() { return T::GetThisClass(); }
};
template <> struct RuntimeClassOf<CCmdTarget> { static const CRuntimeClass* Get(); };
template <> struct RuntimeClassOf<CWnd> { static const CRuntimeClass* Get(); };
} // namespace afx

#define RUNTIME_CLASS(theClass) (::afx::RuntimeClassOf<theClass>::Get())

// GetRuntimeClass is first declared by the class nearest the root that has a descriptor (no
// common base declares it), so the macro cannot say "override"; clang's warning about the
// classes where it does override is silenced for that one declaration.
#if defined(__clang__)
#define AFX_NO_OVERRIDE_WARNING_BEGIN                                                              \
    _Pragma("clang diagnostic push")                                                               \
        _Pragma("clang diagnostic ignored \"-Winconsistent-missing-override\"")
#define AFX_NO_OVERRIDE_WARNING_END _Pragma("clang diagnostic pop")
#else
#define AFX_NO_OVERRIDE_WARNING_BEGIN
#define AFX_NO_OVERRIDE_WARNING_END
#endif

// Both leave the class body in public access, as they begin. The descriptor is a
// function-local constant: it has its address from the start, whatever the order in which
// the program's files are initialised.
#define DECLARE_DYNAMIC(theClass)                                                                  \
public:                                                                                            \
    static const CRuntimeClass* GetThisClass();                                                    \
    AFX_NO_OVERRIDE_WARNING_BEGIN                                                                  \
    virtual const CRuntimeClass* GetRuntimeClass() const;                                          \
    AFX_NO_OVERRIDE_WARNING_END

#define DECLARE_DYNCREATE(theClass)                                                                \
    DECLARE_DYNAMIC(theClass)                                                                      \
    static CCmdTarget* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, wSchema, pfnNew)                           \
    const CRuntimeClass* theClass::GetThisClass() {                                                \
        static const CRuntimeClass rc{#theClass, (wSchema), (pfnNew),                              \
                                      &::afx::RuntimeClassOf<baseClass>::Get, nullptr};            \
        return &rc;                                                                                \
    }                                                                                              \
    const CRuntimeClass* theClass::GetRuntimeClass() const {                                       \
        return theClass::GetThisClass();                                                           \
    }                                                                                              \
    static const AFX_CLASSINIT _init_##theClass(theClass::GetThisClass());

#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                     \
    AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, AFX_SCHEMA_NONE, nullptr)

#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                                   \
    CCmdTarget* theClass::CreateObject() {                                                         \
        return new theClass;                                                                       \
    }                                                                                              \
    AFX_IMPLEMENT_RUNTIMECLASS(theClass, baseClass, AFX_SCHEMA_NONE, &theClass::CreateObject)
