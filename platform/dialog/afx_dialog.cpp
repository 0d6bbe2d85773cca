// CDialog and CDialogEx over the dialog manager.
#include "platform/dialog/afx_dialog.h"

#include "platform/afx/modal_owner.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void AfxThrowUserException() { throw new CUserException; }

CDialog::~CDialog() {
  // A dialog object outliving its window is the normal case; one dying first takes it along.
  if (m_hWnd && ::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this) {
    HWND h = m_hWnd;
    // Unhooked first, so the object that is dying gets no messages while its window is destroyed.
    UnsubclassWindow();
    ::DestroyWindow(h);
  }
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  // Only WM_INITDIALOG is handled here; the object's own subclass handles all other messages.
  if (msg != WM_INITDIALOG) return FALSE;
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
  // Returning TRUE lets the dialog manager give focus to the first control.
  return dialog ? dialog->OnInitDialog() : TRUE;
}

HWND CDialog::CreateFromTemplate(const wv::res::DialogTemplate& tmpl, HWND parent, bool hidden) {
  AfxInstallMessageFilter();  // modal loops run the program's PreTranslateMessage
  wv::res::DialogTemplate copy = tmpl;
  // Only the copy loses WS_VISIBLE; the shared template is left as it is.
  if (hidden) copy.style &= ~WS_VISIBLE;
  wv::dlg::CreateOptions options;
  options.parent = parent;
  options.proc = &CDialog::DialogProc;
  options.param = reinterpret_cast<LPARAM>(this);
  // Subclassing at creation lets the object get messages before WM_INITDIALOG and lets DialogProc
  // find it.
  options.onWindowCreated = [this](HWND hwnd) { SubclassWindow(hwnd); };
  HWND hwnd = wv::dlg::CreateFromTemplate(copy, options);
  // A failed creation that attached a handle drops it again.
  if (!hwnd && m_hWnd) Detach();
  return hwnd;
}

INT_PTR CDialog::DoModal() {
  const auto* tmpl = wv::res::FindDialog(m_nIDTemplate);
  // -1 when the template is not found or the window cannot be made.
  if (!tmpl) return -1;
  const wv::afx::ModalOwner owner(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
  // Marked modal before creation and cleared on each way out.
  modal_ = true;
  HWND hwnd = CreateFromTemplate(*tmpl, owner.Owner(), true);
  if (!hwnd) {
    modal_ = false;
    return -1;
  }
  const INT_PTR result = wv::dlg::RunModal(hwnd);
  modal_ = false;
  return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  const auto* tmpl = wv::res::FindDialog(templateId);
  return tmpl ? CreateIndirect(*tmpl, parent) : FALSE;
}

BOOL CDialog::CreateIndirect(const wv::res::DialogTemplate& tmpl, CWnd* parent) {
  HWND owner = parent ? parent->m_hWnd : nullptr;
  // A top-level dialog with no parent is owned by the program's main window, if any; a child needs
  // its parent.
  if (!owner && !(tmpl.style & WS_CHILD)) {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd) owner = app->m_pMainWnd->m_hWnd;
  }
  return CreateFromTemplate(tmpl, owner, false) != nullptr;
}

void CDialog::EndDialog(int result) {
  if (m_hWnd) ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed validation keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    // A failing exchange throws a heap CUserException, which is deleted here and turned into
    // FALSE.
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  // A modal dialog's loop runs the dialog keyboard itself, after this pre-translation; a
  // modeless one relies on the program's loop coming here.
  // A child dialog (a property page) leaves the keyboard to the dialog that holds it.
  if (!m_hWnd || wv::dlg::IsModalRunning(m_hWnd) || (GetStyle() & WS_CHILD)) return FALSE;
  return ::IsDialogMessage(m_hWnd, msg);
}

// wParam 0 moves to the next control, 1 to the previous, with lParam's low word 0.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) wv::dlg::FocusControl(m_hWnd, control->m_hWnd, true);
}

// Returns the first checked id from first to last, or 0 if none is checked.
int CDialog::GetCheckedRadioButton(int first, int last) const {
  for (int id = first; id <= last; ++id)
    if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
  return 0;
}

// ---- CDialogEx ----
CDialogEx::~CDialogEx() {
  if (background_) ::DeleteObject(background_);
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL repaint) {
  // The old brush is deleted before the new one replaces it.
  if (background_) ::DeleteObject(background_);
  background_ = ::CreateSolidBrush(color);
  backgroundColor_ = color;
  if (repaint && m_hWnd) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CDialogEx::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (background_ && (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN)) {
    // The base call sets the text colour on the DC; its brush is replaced by the one returned
    // below.
    CDialog::DefWindowProc(message, wParam, lParam);  // the text colour
    ::SetBkColor(reinterpret_cast<HDC>(wParam), backgroundColor_);
    return reinterpret_cast<LRESULT>(background_);
  }
  return CDialog::DefWindowProc(message, wParam, lParam);
}
