// The frame window.
#include "platform/afx/afx_app.h"
#include "platform/afx/dialog_icon.h"
#include "platform/window/icon_resources.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_ERASEBKGND()
ON_WM_ENABLE()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_AFX_OWNEDACTIVATE, &CFrameWnd::OnOwnedActivate)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The frame owns the accelerator table that LoadFrame loaded, so it is destroyed here along with
// the frame object.
CFrameWnd::~CFrameWnd() {
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  CWnd::PreCreateWindow(cs);
  // Only the default class left by CWnd::PreCreateWindow is swapped for the frame class; a class
  // name the caller supplied is kept as given.
  if (cs.lpszClass == kAfxWndClass) cs.lpszClass = kAfxFrameOrViewClass;
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle, CCreateContext* context) {
  // The menu is destroyed below if creation fails; on success it stays with the window.
  HMENU menu = menuName ? ::LoadMenu(nullptr, menuName) : nullptr;
  m_strTitle = windowName ? windowName : "";
  // rectDefault asks the system to place and size the frame (its width would overflow).
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
  // A real rectangle is turned into origin and size: {10, 20, 410, 320} gives x 10, y 20, w 400, h
  // 300. rectDefault has left == CW_USEDEFAULT, so all four values stay CW_USEDEFAULT.
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    w = rect.right - rect.left;
    h = rect.bottom - rect.top;
  }
  if (!CreateEx(exStyle, className, windowName, style, x, y, w, h, parent ? parent->m_hWnd : nullptr, menu, context)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT idResource, DWORD style, CWnd* parent, CCreateContext* context) {
  CString title;
  title.LoadString(idResource);
  // The first part of the template string is the frame's title.
  const std::string all = static_cast<const char*>(title);
  // With no newline, find returns npos and substr keeps the whole string; "Editor\nDoc\n" gives
  // "Editor".
  m_strTitle = all.substr(0, all.find('\n')).c_str();
  if (!Create(nullptr, m_strTitle, style, rectDefault, parent, MAKEINTRESOURCE(idResource), 0, context)) return FALSE;
  // The frame's caption shows the icon of the same resource id, where the program has one.
  if (wv::win::IconPicture(idResource))
    wv::afx::SetWindowIcons(*this, ::LoadIcon(nullptr, MAKEINTRESOURCE(idResource)));
  // A null table, when the resource has none, makes PreTranslateMessage skip accelerator
  // translation.
  m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(idResource));
  // With no creation context, nothing else sends WM_INITIALUPDATE, so the frame sends it to all
  // descendants here; with a context, InitialUpdateFrame sends it when makeVisible is set.
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  // Returning -1 from WM_CREATE makes the window creation fail; RecalcLayout runs only once the
  // client pane exists, so the pane is sized to the client area right away.
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  auto* view = static_cast<CWnd*>(context->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  // The zero rectangle is fine because RecalcLayout resizes the pane with the default id
  // AFX_IDW_PANE_FIRST to the whole client area straight after.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, id, context)) {
    return nullptr;
  }
  // Only the first CView created becomes active; later views and non-view children leave
  // m_pViewActive unchanged.
  if (!m_pViewActive && view->IsKindOf(RUNTIME_CLASS(CView))) m_pViewActive = static_cast<CView*>(view);
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  CRect client;
  GetClientRect(&client);
  // Only the child with id AFX_IDW_PANE_FIRST is laid out, stretched to cover the whole client
  // rectangle; other children are left where they are.
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::MoveWindow(pane, 0, 0, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // Skipped while minimized, when the reported size is not the size the pane should take.
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC*) { return TRUE; }  // the view covers the client area

void CFrameWnd::OnSetFocus(CWnd* old) {
  // The window is checked because the pointer can outlive the view's window.
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
    m_pViewActive->SetFocus();
  else
    CWnd::OnSetFocus(old);
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // A FALSE from SaveAllModified, such as a refused save, leaves every document and the frame
    // open.
    if (!app->SaveAllModified()) return;
    // Closing the documents destroys their frames (this one with them).
    HWND self = m_hWnd;
    app->CloseAllDocuments(FALSE);
    if (::IsWindow(self)) ::DestroyWindow(self);
    return;
  }
  CDocument* doc = GetActiveDocument();
  // Other frames ask their active document whether they may close; a frame with no document closes
  // directly.
  if (doc && !doc->CanCloseFrame(this)) return;
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  if (m_pViewActive) m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

void CFrameWnd::SetActiveView(CView* view, BOOL) {
  CView* old = m_pViewActive;
  // Setting the same view again sends no notifications; otherwise the old view is deactivated
  // before the new one is activated, and both receive the pair (new, old).
  if (old == view) return;
  m_pViewActive = view;
  if (old) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
  if (!m_pViewActive) {
    // FromHandlePermanent finds only a window already attached to a CWnd; a pane that is not a
    // CView is not made active.
    CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) SetActiveView(static_cast<CView*>(pane), FALSE);
  }
  if (makeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    ActivateFrame(-1);
  }
  (void)doc;
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  // -1 resolves to SW_SHOW for a visible frame; a hidden frame that is zoomed gets
  // SW_SHOWMAXIMIZED, and any other gets SW_SHOW.
  if (cmdShow == -1) cmdShow = IsWindowVisible() ? SW_SHOW : (IsZoomed() ? SW_SHOWMAXIMIZED : SW_SHOW);
  ShowWindow(cmdShow);
  BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  // Needs the FWS_ADDTOTITLE style, which is part of LoadFrame's default style; with document
  // title "Report" and frame title "Editor" the caption becomes "Report - Editor", and an empty
  // document title leaves just "Editor".
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  CString text = m_strTitle;
  if (addToTitle && doc && !doc->GetTitle().IsEmpty()) {
    text = doc->GetTitle();
    text += " - ";
    text += m_strTitle;
  }
  SetWindowText(text);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  // Only keyboard messages are offered to the table; TRUE tells the message loop that the key
  // became a command and must not be dispatched.
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
    return ::TranslateAccelerator(m_hWnd, m_hAccelTable, msg) ? TRUE : FALSE;
  return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (and through it the document) first, then the frame, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

void CFrameWnd::OnInitMenuPopup(CMenu* menu, UINT, BOOL sysMenu) {
  if (sysMenu || !menu) return;
  CCmdUI state;
  state.m_pMenu = menu;
  // Each item is routed through DoUpdate, so the command handlers set its enabled and checked
  // state just before the popup opens.
  state.m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = menu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;                      // separator
    // GetMenuItemID returns -1 for an item that opens a submenu; such an item is skipped.
    if (state.m_nID == static_cast<UINT>(-1)) continue;  // a nested popup keeps its state
    state.m_pSubMenu = nullptr;
    // The second argument is TRUE only while m_bAutoMenuEnable is set and the id is below 0xF000.
    state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
  }
}
