// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Document templates: one resource number bound to three run-time classes (document, frame,
// view). The template makes the document, its frame and its view by class, and reads the
// document string (the string of its resource number) when it is constructed.
//
// The document string has seven fields separated by '\n': the window title, the name of a
// new document, the name in a New chooser, the file-type name and extension for the file
// dialogs, and the file-type id and name for the desktop.
//
// A single-document template holds at most one document: the first New creates document,
// frame and view; every later New reuses them.

#include <array>
#include <string>
#include <string_view>

#include "framework/cmdtarget.h"
#include "framework/runtime.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,     // the frame's title
        docName,         // the title of a new document ("Untitled" when empty)
        fileNewName,     // the name in a New chooser
        filterName,      // the file type in the file dialogs
        filterExt,       // its extension, with the dot
        regFileTypeId,   // the desktop's id of the file type
        regFileTypeName, // the desktop's name of the file type
    };
    static constexpr int kDocStringFields = 7;

    ~CDocTemplate() override;

    unsigned GetResourceID() const { return m_nIDResource; }
    // One field of the document string; empty when the string or the field is missing.
    std::string GetDocString(DocStringIndex index) const;

    const CRuntimeClass* GetDocClass() const { return m_pDocClass; }
    const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

    // New (pszPathName nullptr): a new, untitled document in its frame. Open (a file name):
    // the document loaded from the file, which it then takes as its own. Either way the
    // views show the document again and the frame comes to the top. nullptr when the
    // document, its frame or the loading failed (the user has been told).
    virtual CDocument* OpenDocumentFile(const char* pszPathName, bool bMakeVisible = true) = 0;

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // Makes a document of the template's class and takes it in; nullptr when it cannot.
    virtual CDocument* CreateNewDocument();
    // Makes a frame of the template's class from the template's resource, with a view for
    // the document; nullptr when it cannot.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible);
    // The title of a new document: docName, or "Untitled" when that field is empty.
    virtual void SetDefaultTitle(CDocument* pDoc);

    // Closes every document of the template (at exit, or when the session ends).
    virtual void CloseAllDocuments(bool bEndSession) = 0;
    // Whether every document may be closed (asks each one).
    virtual bool SaveAllModified() = 0;
    virtual CDocument* GetFirstDocument() const = 0;

protected:
    CDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass,
                 const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);

    unsigned m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::array<std::string, kDocStringFields> m_docStrings;

    DECLARE_MESSAGE_MAP()
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(unsigned nIDResource, const CRuntimeClass* pDocClass,
                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(const char* pszPathName, bool bMakeVisible = true) override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    void CloseAllDocuments(bool bEndSession) override;
    bool SaveAllModified() override;
    CDocument* GetFirstDocument() const override { return m_pOnlyDoc; }

protected:
    CDocument* m_pOnlyDoc = nullptr;
};
