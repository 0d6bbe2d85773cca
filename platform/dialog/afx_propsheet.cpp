/*
 * Builds a tabbed property sheet at run time from its pages' templates. BuildTemplate sizes a
 * dialog holding a tab control and OK, Cancel and Apply buttons. Each page is created as a child
 * dialog only when it is first activated. Every page change goes through LeaveActive, where the
 * current page may validate and refuse, and then through Activate, which shows the new page and
 * moves the focus into it. Pages report edits through SetModified, which enables Apply. OK applies
 * every created page, Apply applies only the modified ones, and Cancel ends only if every created
 * page agrees.
 */
#include "platform/dialog/afx_propsheet.h"

#include <algorithm>

#include "platform/afx/modal_owner.h"
#include "platform/base/systime.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

// ---- CPropertyPage ----
CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId) {
  // Without a caption id, the tab later falls back to the caption in the page's own template.
  if (captionId) m_strCaption.LoadString(captionId);
}

// The sheet's Apply calls this again after applying, so the page's controls are reloaded from its
// members.
BOOL CPropertyPage::OnSetActive() {
  if (firstActive_)
    firstActive_ = false;  // the first showing was loaded by OnInitDialog
  else
    UpdateData(FALSE);
  return TRUE;
}

// Saving the fields is the validation: a field that fails shows its message and the result is
// FALSE, which keeps the user on the page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// OnOK is empty in CPropertyPage, so the override of a derived page is what commits the page's
// members.
BOOL CPropertyPage::OnApply() {
  OnOK();
  modified_ = FALSE;
  return TRUE;
}

void CPropertyPage::SetModified(BOOL modified) {
  modified_ = modified;
  // Only marking a page modified reaches the sheet; clearing the flag leaves Apply as it is.
  if (sheet_ && modified) sheet_->PageModified();
}

// ---- CPropertySheet ----
BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
ON_COMMAND(ID_APPLY_NOW, &CPropertySheet::OnApplyNow)
ON_NOTIFY(TCN_SELCHANGING, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChanging)
ON_NOTIFY(TCN_SELCHANGE, AFX_IDC_TAB_CONTROL, &CPropertySheet::OnTabChanged)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : caption_(caption ? caption : ""), startPage_(selectPage) {
  m_pParentWnd = parent;
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage) : startPage_(selectPage) {
  caption_.LoadString(captionId);
  m_pParentWnd = parent;
}

// Pages added before the window exists get their tabs in OnInitDialog; pages added later get a tab
// at once, but their window waits for Activate.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(page);
  if (m_hWnd) {
    const auto* t = wv::res::FindDialog(page->m_nIDTemplate);
    tab_.InsertItem(GetPageCount() - 1,
                    page->m_strCaption.IsEmpty() && t ? t->caption.c_str() : static_cast<LPCSTR>(page->m_strCaption));
  }
}

// When the active page is removed, its neighbour takes over: removing index 2 of 3 pages activates
// the new last page, index 1.
void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = pages_[index];
  if (page->m_hWnd) page->DestroyWindow();
  pages_.erase(pages_.begin() + index);
  if (m_hWnd) tab_.DeleteItem(index);
  if (active_ == index) {
    active_ = -1;
    if (!pages_.empty()) Activate(std::min(index, GetPageCount() - 1));
  } else if (active_ > index) {
    // Keeps active_ pointing at the same page after the vector closes the gap.
    --active_;
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? pages_[index] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

// Example: a largest page of 200 by 120 units gives cx = 200 + 14 + 4 = 218 and cy = 120 + 14 + 4
// + 14 + 14 + 4 = 170. The 100 by 50 minimum holds when no page template is found.
wv::res::DialogTemplate CPropertySheet::BuildTemplate(bool modal) const {
  // The sheet is as large as its largest page, in the first page's font and units.
  wv::res::DialogTemplate t;
  int cx = 100, cy = 50;
  for (auto* p : pages_) {
    if (const auto* pt = wv::res::FindDialog(p->m_nIDTemplate)) {
      cx = std::max(cx, pt->cx);
      cy = std::max(cy, pt->cy);
      if (t.fontFace.empty()) {
        t.fontFace = pt->fontFace;
        t.pointSize = pt->pointSize;
      }
    }
  }
  const int margin = 7, tabHeight = 14, button = 14;
  t.cx = cx + 2 * margin + 4;
  t.cy = cy + tabHeight + 4 + 2 * margin + button + 4;
  // A modeless sheet is visible as soon as it is created; a modal one stays hidden until its loop
  // runs.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | (t.fontFace.empty() ? 0 : DS_SETFONT) |
            (modal ? 0 : WS_VISIBLE);
  t.caption = caption_;
  auto item = [&](const char* cls, const char* text, int id, int x, int y, int w, int h, DWORD style) {
    t.items.push_back({cls, text, id, x, y, w, h, WS_CHILD | WS_VISIBLE | style, 0, 0});
  };
  item(WC_TABCONTROL, "", AFX_IDC_TAB_CONTROL, margin, margin, cx + 4, cy + tabHeight + 4, 0);
  // With t.cy = 170 the buttons sit at y = 149. With t.cx = 218, OK starts at x = 53, Cancel at
  // 107 and Apply at 161, which leaves 4 units between buttons and 7 units to the right edge.
  const int by = t.cy - margin - button;
  item(WC_BUTTON, "OK", IDOK, t.cx - margin - 3 * 50 - 2 * 4, by, 50, button, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  // The sheet's own buttons speak the user interface's language, as the system's do.
  const bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  item(WC_BUTTON, japanese ? "キャンセル" : "Cancel", IDCANCEL, t.cx - margin - 2 * 50 - 4, by, 50, button,
       BS_PUSHBUTTON | WS_TABSTOP);
  // Apply starts disabled; PageModified enables it and OnApplyNow disables it again.
  item(WC_BUTTON, japanese ? "適用(&A)" : "&Apply", ID_APPLY_NOW, t.cx - margin - 50, by, 50, button,
       BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED);
  return t;
}

INT_PTR CPropertySheet::DoModal() {
  const wv::afx::ModalOwner owner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
  // The window is built hidden, and RunModal's result is what EndDialog passed, or -1 when
  // creation failed.
  HWND hwnd = CreateFromTemplate(BuildTemplate(true), owner.Owner(), true);
  if (!hwnd) return -1;
  return wv::dlg::RunModal(hwnd);
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
  m_pParentWnd = parent;
  return CreateFromTemplate(BuildTemplate(false), parent ? parent->m_hWnd : nullptr, false) != nullptr;
}

BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  // The tab control must be subclassed before tabs are inserted or the page area is measured.
  tab_.SubclassDlgItem(AFX_IDC_TAB_CONTROL, this);
  for (int i = 0; i < GetPageCount(); ++i) {
    const auto* t = wv::res::FindDialog(pages_[i]->m_nIDTemplate);
    tab_.InsertItem(i, !pages_[i]->m_strCaption.IsEmpty() ? static_cast<LPCSTR>(pages_[i]->m_strCaption)
                       : t                                ? t->caption.c_str()
                                                          : "");
  }
  RECT r;
  tab_.GetWindowRect(&r);
  ScreenToClient(&r);
  // Turns the tab control's window rectangle, in client coordinates, into its display area, where
  // every page is placed.
  tab_.AdjustRect(FALSE, &r);
  pageArea_ = r;
  active_ = -1;
  // startPage_ is clamped to the last page. With no pages this asks for index -1, which Activate
  // rejects.
  Activate(std::min<int>(static_cast<int>(startPage_), GetPageCount() - 1));
  return FALSE;  // the page took the focus
}

bool CPropertySheet::Activate(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  // The child style is derived from the page's dialog template: the frame and popup bits are
  // removed, and WS_EX_CONTROLPARENT lets dialog navigation step into the page's controls.
  if (!page->m_hWnd) {
    const auto* t = wv::res::FindDialog(page->m_nIDTemplate);
    if (!t) return false;
    wv::res::DialogTemplate child = *t;
    child.style =
        (child.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE | WS_BORDER)) | WS_CHILD;
    child.exStyle |= WS_EX_CONTROLPARENT;
    child.x = child.y = 0;
    // Set before CreateIndirect, so the OnSetActive below skips reloading a page that its own
    // initialisation has just loaded.
    page->firstActive_ = true;
    if (!page->CreateIndirect(child, this)) return false;
    // Above the tab control, and first in the Tab order, ahead of the sheet's buttons.
    ::SetWindowPos(page->m_hWnd, HWND_TOP, pageArea_.left, pageArea_.top, pageArea_.right - pageArea_.left,
                   pageArea_.bottom - pageArea_.top, SWP_NOACTIVATE);
  }
  // A page that refuses to be shown leaves the old page visible and active_ unchanged.
  if (!page->OnSetActive()) return false;
  if (CPropertyPage* old = GetPage(active_); old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
  active_ = index;
  tab_.SetCurSel(index);
  page->ShowWindow(SW_SHOW);
  // The focus moves to the first tab stop of the new page; a page without one keeps the focus
  // where it was.
  if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) wv::dlg::FocusControl(m_hWnd, first, true);
  return true;
}

bool CPropertySheet::LeaveActive() {
  CPropertyPage* page = GetActivePage();
  // A page that has no window has nothing to validate, so leaving it always succeeds.
  return !page || !page->m_hWnd || page->OnKillActive();
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  // Before the sheet exists, the request only changes which page OnInitDialog will open.
  if (!m_hWnd) {
    startPage_ = static_cast<UINT>(index);
    return TRUE;
  }
  if (index == active_) return TRUE;
  if (!LeaveActive()) return FALSE;
  return Activate(index) ? TRUE : FALSE;
}

// A non-zero result stops the tab control from changing its selection, so the user stays on a page
// whose fields failed.
void CPropertySheet::OnTabChanging(NMHDR*, LRESULT* result) { *result = LeaveActive() ? 0 : 1; }

void CPropertySheet::OnTabChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  const int index = tab_.GetCurSel();
  // If the new page cannot be shown, the tab goes back to the page that is still active.
  if (!Activate(index)) tab_.SetCurSel(active_);
}

void CPropertySheet::PageModified() {
  if (m_hWnd) ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), TRUE);
}

void CPropertySheet::OnApplyNow() {
  // The current page is validated before anything is applied; the first page that refuses stops
  // the loop and leaves Apply enabled.
  if (!LeaveActive()) return;
  for (auto* p : pages_)
    if (p->m_hWnd && p->IsModified() && !p->OnApply()) return;
  ::EnableWindow(::GetDlgItem(m_hWnd, ID_APPLY_NOW), FALSE);
  // Reloads the visible page, since its OnApply may have changed the members it shows.
  if (CPropertyPage* page = GetActivePage()) page->OnSetActive();
}

void CPropertySheet::OnOK() {
  if (!LeaveActive()) return;
  // Every created page is applied, modified or not; pages that were never shown are skipped.
  for (auto* p : pages_)
    if (p->m_hWnd && !p->OnApply()) return;
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  // Every page is asked first, so none is cancelled unless all of them agree.
  for (auto* p : pages_)
    if (p->m_hWnd && !p->OnQueryCancel()) return;
  for (auto* p : pages_)
    if (p->m_hWnd) p->OnCancel();
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::PressButton(int button) {
  const int id = button == PSBTN_OK         ? IDOK
                 : button == PSBTN_CANCEL   ? IDCANCEL
                 : button == PSBTN_APPLYNOW ? ID_APPLY_NOW
                                            : 0;
  if (!id || !m_hWnd) return FALSE;
  // Posted rather than sent, so the button's handler runs later from the message loop, as if the
  // button had been clicked.
  PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, id)));
  return TRUE;
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  // Ctrl+Tab and Ctrl+PageDown turn the pages.
  if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 &&
      (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR) && GetPageCount() > 1) {
    const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
    // Going back adds count - 1 instead of subtracting 1, so the result stays non-negative: with 3
    // pages, back from page 0 gives (0 + 2) % 3 = 2.
    SetActivePage((active_ + (back ? GetPageCount() - 1 : 1)) % GetPageCount());
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
