// Command routing through message maps, command UI updates and menus.
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/afx_wnd.h"

// The root of the class hierarchy: it has no base class and no factory.
const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), nullptr, nullptr};
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CMenu, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // An entry with a null handler ends every scan of a map; this map has nothing but that
  // terminator.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::DispatchMapEntry(UINT message, UINT code, UINT id, AfxMessage& m) {
  // The derived class's map is searched before each base map in turn, and the first match wins, so
  // a derived entry hides a base entry for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->handler; ++e) {
      if (e->nMessage != message) continue;
      // Only command and notify entries compare the code and the id range, inclusive at both ends;
      // other messages match on the message alone.
      if (message == WM_COMMAND || message == WM_NOTIFY) {
        if (e->nCode != code || id < e->nID || id > e->nLastID) continue;
      }
      e->handler(this, m);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->handler; ++e) {
      if (e->nMessage != WM_COMMAND || e->nCode != static_cast<UINT>(nCode) || nID < e->nID || nID > e->nLastID)
        continue;
      // With pHandlerInfo the caller only asks whether a handler exists: the target is reported
      // and the handler is not called.
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
      }
      AfxMessage m{WM_COMMAND, nID, reinterpret_cast<LPARAM>(pExtra), 0};
      if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // The flag is cleared before the call so that a handler can set it, through
        // ContinueRouting, to report FALSE and let the update go on to the next target.
        ui->m_bContinueRouting = FALSE;
        e->handler(this, m);
        return !ui->m_bContinueRouting;
      }
      e->handler(this, m);
      return TRUE;
    }
  }
  return FALSE;
}

void CCmdTarget::BeginWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
void CCmdTarget::EndWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }

// ---- CCmdUI ----
void CCmdUI::Enable(BOOL on) {
  if (m_pMenu) {
    // A popup submenu's own entry is left alone; only plain items are greyed or enabled by their
    // position.
    if (!m_pSubMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther) {
    m_pOther->EnableWindow(on);
  }
  // Set even when there was no menu or window to change, so DoUpdate can tell that a handler
  // decided the state.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu && !m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(LPCSTR text) {
  if (m_pMenu && !m_pSubMenu) {
    // The grey and check state is kept when the item's text is replaced.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
  } else if (m_pOther) {
    m_pOther->SetWindowText(text);
  }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler) {
  // Items with id 0 and calls without a target are skipped and count as handled.
  if (m_nID == 0 || !target) return TRUE;
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // If no update handler ran and none set the state, the item is enabled only when some command
  // handler exists for its id; the probe finds one without calling it.
  if (!handled && bDisableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr};
    // An item nobody handles is greyed, as the framework does for menus.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

// ---- CMenu ----
namespace {
std::mutex menuMapMutex;
std::map<HMENU, std::unique_ptr<CMenu>>& TempMenus() {
  // Allocated on the heap and never freed, so the maps outlive static destruction and stay usable
  // by wrappers destroyed late.
  static auto* m = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *m;
}
std::map<HMENU, CMenu*>& PermanentMenus() {
  static auto* m = new std::map<HMENU, CMenu*>;
  return *m;
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const { return WV_AFX_THIS_OR_NULL(m_hMenu); }

CMenu* CMenu::FromHandle(HMENU h) {
  if (!h) return nullptr;
  std::lock_guard lock(menuMapMutex);
  // A permanently attached wrapper takes precedence; otherwise one temporary wrapper is made for
  // each handle and reused on later calls.
  if (auto it = PermanentMenus().find(h); it != PermanentMenus().end()) return it->second;
  auto& temp = TempMenus()[h];
  if (!temp) {
    temp = std::make_unique<CMenu>();
    temp->m_hMenu = h;  // not attached: the temporary wrapper never destroys the menu
  }
  return temp.get();
}

BOOL CMenu::Attach(HMENU h) {
  if (!h) return FALSE;
  m_hMenu = h;
  std::lock_guard lock(menuMapMutex);
  // A second Attach of the same handle replaces the first wrapper in the map.
  PermanentMenus()[h] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  m_hMenu = nullptr;
  std::lock_guard lock(menuMapMutex);
  // The entry is removed only if it belongs to this object, so detaching a copy leaves another
  // owner's registration alone.
  if (auto it = PermanentMenus().find(h); it != PermanentMenus().end() && it->second == this)
    PermanentMenus().erase(it);
  return h;
}

BOOL CMenu::DestroyMenu() {
  bool permanent;
  {
    std::lock_guard lock(menuMapMutex);
    auto it = PermanentMenus().find(m_hMenu);
    permanent = it != PermanentMenus().end() && it->second == this;
  }
  // Only the wrapper that attached the handle destroys the menu; temporary or unregistered
  // wrappers just forget the handle and return FALSE.
  if (!m_hMenu || !permanent) {
    m_hMenu = nullptr;
    return FALSE;
  }
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  char buffer[512];
  const int n = ::GetMenuString(m_hMenu, item, buffer, sizeof buffer, flags);
  // A zero or negative count leaves the text empty.
  text = n > 0 ? buffer : "";
  return n;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
