// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time classes: descriptors with their names, schema and base chain, the list of known
// classes, creation by class, and a class without a descriptor of its own answering with
// its base's.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "framework/doc.h"
#include "framework/frame.h"
#include "framework/runtime.h"
#include "framework/winapp.h"

// At namespace scope: the descriptors' functions are then part of the program, whether or
// not a test calls them.
class CMadeDoc : public CDocument {
    DECLARE_DYNCREATE(CMadeDoc)
public:
    // Constructions less destructions. The creation test expects exactly 1 and then 0, so no other
    // CMadeDoc may be alive while it runs.
    static inline int s_nLive = 0;
    CMadeDoc() { ++s_nLive; }
    ~CMadeDoc() override { --s_nLive; }
};
IMPLEMENT_DYNCREATE(CMadeDoc, CDocument)

class CPlainDoc : public CDocument {
    DECLARE_DYNAMIC(CPlainDoc)
};
IMPLEMENT_DYNAMIC(CPlainDoc, CDocument)

// No descriptor of its own.
class CQuietApp : public CWinApp {};

TEST(RuntimeClass, DescriptorsNameTheirClassAndBaseChain) {
    const CRuntimeClass* pMade = RUNTIME_CLASS(CMadeDoc);
    EXPECT_STREQ(pMade->m_lpszClassName, "CMadeDoc");
    // The macro pair of CMadeDoc takes no schema argument; 0xFFFF is what a class declared that
    // way reports.
    EXPECT_EQ(pMade->m_wSchema, 0xFFFFu);
    EXPECT_EQ(pMade->GetBaseClass(), RUNTIME_CLASS(CDocument));
    EXPECT_EQ(RUNTIME_CLASS(CDocument)->GetBaseClass(), RUNTIME_CLASS(CCmdTarget));
    EXPECT_EQ(RUNTIME_CLASS(CFrameWnd)->GetBaseClass(), RUNTIME_CLASS(CWnd));
    EXPECT_EQ(RUNTIME_CLASS(CWnd)->GetBaseClass(), RUNTIME_CLASS(CCmdTarget));
    // The chain ends in null at CCmdTarget, which is what stops a walk up the bases.
    EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->GetBaseClass(), nullptr);

    EXPECT_TRUE(pMade->IsDerivedFrom(RUNTIME_CLASS(CDocument)));
    EXPECT_TRUE(pMade->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget)));
    // A class counts as derived from itself.
    EXPECT_TRUE(pMade->IsDerivedFrom(pMade));
    // CWnd hangs from the same root as CDocument but on another branch, so a shared ancestor is
    // not enough.
    EXPECT_FALSE(pMade->IsDerivedFrom(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(RUNTIME_CLASS(CDocument)->IsDerivedFrom(pMade));
}

TEST(RuntimeClass, KnownClassesAreListedOnceAndFoundByName) {
    // Counting by name instead of by address would also catch a second descriptor registered under
    // the same name.
    int nMade = 0;
    for (const CRuntimeClass* p = AfxFirstRuntimeClass(); p != nullptr; p = p->m_pNextClass) {
        if (std::string_view(p->m_lpszClassName) == "CMadeDoc") {
            ++nMade;
        }
    }
    EXPECT_EQ(nMade, 1);
    EXPECT_EQ(CRuntimeClass::FromName("CMadeDoc"), RUNTIME_CLASS(CMadeDoc));
    EXPECT_EQ(CRuntimeClass::FromName("CFrameWnd"), RUNTIME_CLASS(CFrameWnd));
    EXPECT_EQ(CRuntimeClass::FromName("CWinApp"), RUNTIME_CLASS(CWinApp));
    // The lookup is case-sensitive, and a name that is not listed gives null.
    EXPECT_EQ(CRuntimeClass::FromName("cmadedoc"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
}

TEST(RuntimeClass, CreatesByClassOnlyWithAFactory) {
    // The caller owns the new object. It is deleted through a CCmdTarget pointer, so the count
    // falling back to 0 below shows that the derived destructor ran.
    std::unique_ptr<CCmdTarget> pObject(RUNTIME_CLASS(CMadeDoc)->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(CMadeDoc::s_nLive, 1);
    auto* pDoc = dynamic_cast<CMadeDoc*>(pObject.get());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetRuntimeClass(), RUNTIME_CLASS(CMadeDoc));
    pObject.reset();
    EXPECT_EQ(CMadeDoc::s_nLive, 0);

    // The DYNAMIC macros give a descriptor but no factory; creation then answers null.
    EXPECT_EQ(RUNTIME_CLASS(CPlainDoc)->CreateObject(), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CDocument)->CreateObject(), nullptr);
}

TEST(RuntimeClass, ClassWithoutDescriptorAnswersWithItsBase) {
    CQuietApp app;
    EXPECT_EQ(app.GetRuntimeClass(), RUNTIME_CLASS(CWinApp));
    // CQuietApp declares no descriptor, so the name resolves to the one inherited from CWinApp.
    EXPECT_EQ(RUNTIME_CLASS(CQuietApp), RUNTIME_CLASS(CWinApp));
    // Constructing the application object is enough to make it the current one.
    EXPECT_EQ(AfxGetApp(), &app);
}
