// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/cmdtarget.h"

// Looks up the table entry for a command code and id, then runs its handler or, for a probe, only
// reports it. The search begins at the table of the object's own class, through the virtual
// GetMessageMap, and can end at this empty root table, whose null base link stops the walk.
// CCmdUI::DoUpdate sends its query through the same OnCmdMsg and may follow it with a probe for
// the command itself.
const AFX_MSGMAP_ENTRY CCmdTarget::_messageEntries[] = {
    {0, 0, AfxHandlerKind::End, nullptr, nullptr, nullptr}};
const AFX_MSGMAP CCmdTarget::messageMap = {nullptr, &CCmdTarget::_messageEntries[0]};

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return &CCmdTarget::messageMap;
}

namespace {
const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* pMap, unsigned nCode, unsigned nID) {
    for (; pMap != nullptr; pMap = pMap->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->kind != AfxHandlerKind::End; ++p) {
            if (p->nCode == nCode && p->nID == nID) {
                return p;
            }
        }
    }
    return nullptr;
}
} // namespace

bool CCmdTarget::OnCmdMsg(unsigned nID, unsigned nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Both values are cut to the 16 bits a table entry holds, so id 0x10001 finds the entry for 1;
    // a Declining handler still receives the uncut nID.
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), nCode & 0xFFFF, nID & 0xFFFF);
    if (pEntry == nullptr) {
        return false;
    }
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = pEntry;
        return true;
    }
    switch (pEntry->kind) {
    case AfxHandlerKind::Plain:
        (this->*pEntry->pfn)();
        return true;
    case AfxHandlerKind::Declining:
        return (this->*pEntry->pfnEx)(nID);
    case AfxHandlerKind::Update:
        if (pExtra == nullptr) {
            return false;
        }
        (this->*pEntry->pfnUI)(static_cast<CCmdUI*>(pExtra));
        return true;
    case AfxHandlerKind::End:
        break;
    }
    return false;
}

void CCmdUI::Enable(bool bOn) {
    m_bEnabled = bOn;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int nCheck) {
    m_nCheck = nCheck;
}

void CCmdUI::SetText(const std::string& text) {
    m_strText = text;
    m_bTextChanged = true;
}

bool CCmdUI::DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler) {
    // Cleared first, so that a reused object does not carry over the mark of an earlier query.
    m_bEnableChanged = false;
    bool bResult = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
        bResult = true;
    }
    return bResult;
}
