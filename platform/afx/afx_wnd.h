// CCmdTarget (message maps and command routing), CCmdUI, CMenu and CWnd.
#pragma once

#include <functional>

#include "platform/afx/afx_gdi.h"
#include "platform/afx/afx_msgmap.h"
#include "platform/base/cstring.h"
#include "platform/base/msgbox.h"
#include "platform/window/winuser.h"

class CWnd;
class CMenu;
class CScrollBar;
class CFrameWnd;
class CDataExchange;

// The base of every object that receives commands or messages. Dispatch finds the maps through
// GetMessageMap, which answers for the object's dynamic class.
class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  // Routes a command (nCode CN_COMMAND, a control notification, or CN_UPDATE_COMMAND_UI
  // with the CCmdUI in pExtra) to this object's message map. With pHandlerInfo it only
  // reports whether a handler exists.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  // Runs the first entry of this object's maps that matches (window messages).
  BOOL DispatchMapEntry(UINT message, UINT code, UINT id, AfxMessage& m);
  // Wait-cursor calls. RestoreWaitCursor does nothing.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor() {}

 protected:
  // The static map of this class alone, as opposed to the virtual GetMessageMap, which answers for
  // the object's actual class.
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state of one command's user-interface item (a menu item) while it is updated.
class CCmdUI {
 public:
  // The command id of the item being updated. OnCommand sets it before it asks the handlers.
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CWnd* m_pOther = nullptr;
  // Set by Enable implementations, as in OnCommand's probe, to record that a handler answered the
  // update.
  BOOL m_bEnableChanged = FALSE;
  // Set by ContinueRouting to ask that later targets are tried as well.
  BOOL m_bContinueRouting = FALSE;
  UINT m_nIndexMax = 0;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  // Unless overridden, a radio mark is shown as a check of 1 or 0.
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks the target's handlers; without one, an item with no command handler is disabled
  // when bDisableIfNoHandler is set.
  BOOL DoUpdate(CCmdTarget* target, BOOL bDisableIfNoHandler);
};

// Wraps an HMENU. Copying is deleted, so a given handle is held through one object, not duplicated
// by assignment.
class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const;  // callable through a null pointer (afx_object.h)
  static CMenu* FromHandle(HMENU h);
  BOOL Attach(HMENU h);
  HMENU Detach();
  // Each creator hands the new handle to Attach and returns its result.
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  // Loads from the module's resources by numeric id.
  BOOL LoadMenu(UINT id) { return Attach(::LoadMenu(nullptr, MAKEINTRESOURCE(id))); }
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) { return ::AppendMenu(m_hMenu, flags, id, text); }
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::InsertMenu(m_hMenu, pos, flags, id, text);
  }
  BOOL ModifyMenu(UINT pos, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr) {
    return ::ModifyMenu(m_hMenu, pos, flags, id, text);
  }
  BOOL DeleteMenu(UINT pos, UINT flags) { return ::DeleteMenu(m_hMenu, pos, flags); }
  BOOL RemoveMenu(UINT pos, UINT flags) { return ::RemoveMenu(m_hMenu, pos, flags); }
  // The system returns the item's previous state, or -1 when there is no such item; here that
  // becomes the largest UINT.
  UINT EnableMenuItem(UINT item, UINT flags) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags)); }
  UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int pos) const { return FromHandle(::GetSubMenu(m_hMenu, pos)); }
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};

// A window object: it owns at most one handle through the permanent map, and it receives that
// window's messages through AfxWndProc.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // The owned window. It is null before creation and after the object lets go of it at
  // WM_NCDESTROY.
  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const;  // callable through a null pointer (afx_object.h)
  // Two objects compare equal when they wrap the same handle, even if one of them is a temporary
  // wrapper.
  bool operator==(const CWnd& o) const { return m_hWnd == o.m_hWnd; }

  // ---- Handle maps ----
  static CWnd* FromHandle(HWND h);           // a temporary wrapper for a foreign window
  static CWnd* FromHandlePermanent(HWND h);  // only windows that belong to a CWnd
  BOOL Attach(HWND h);
  HWND Detach();
  // Subclassing attaches the handle and routes the window's messages through AfxWndProc;
  // UnsubclassWindow undoes both.
  BOOL SubclassWindow(HWND h);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // ---- Creation ----
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Create always makes a child window; CreateEx accepts any style.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                        HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  // Destroys the window. The object stays alive until WM_NCDESTROY reaches PostNcDestroy.
  virtual BOOL DestroyWindow();
  // Called once the handle is bound: before the created window's first message is handled, or
  // after SubclassWindow attaches, before the procedure is swapped.
  virtual void PreSubclassWindow() {}
  // The last call after WM_NCDESTROY, made once the object has let go of its handle. A class that
  // deletes itself does it here.
  virtual void PostNcDestroy() {}
  virtual void CalcWindowRect(LPRECT rect, UINT adjustType = 0);

  // ---- Messages ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Returns TRUE when a map entry, or the command or notify route, handled the message, with its
  // result in *result.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Returning TRUE ends the pre-translation walk and claims the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // Lets a control handle its own WM_COMMAND before the parent routes it. The base declines.
  virtual BOOL OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
  virtual void DoDataExchange(CDataExchange*) {}
  // The base does no exchange and reports success.
  virtual BOOL UpdateData(BOOL saveAndValidate = TRUE);
  LRESULT Default();
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::SendMessage(m_hWnd, msg, w, l); }
  BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) const { return ::PostMessage(m_hWnd, msg, w, l); }
  // Recurses with deep set. onlyPermanent skips delivery to windows that no CWnd owns.
  void SendMessageToDescendants(UINT msg, WPARAM w = 0, LPARAM l = 0, BOOL deep = TRUE, BOOL onlyPermanent = FALSE);
  // Calls PreTranslateMessage from the message's window up through its parents and owners
  // until one takes the message (hWndStop ends the walk, and so does a disabled owner: the
  // windows behind a modal window never see its keys).
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

  // ---- State and geometry ----
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }
  // Both return TRUE only when the style actually changed.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  void GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
  void GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
  void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
  void ScreenToClient(LPRECT r) const;
  // A null target maps the points to screen coordinates.
  void MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, p, n);
  }
  // Treats the RECT as two points.
  void MapWindowPoints(CWnd* to, LPRECT r) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2);
  }
  void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE) { ::MoveWindow(m_hWnd, x, y, w, h, repaint); }
  void MoveWindow(LPCRECT r, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  // Returns FALSE for a null window.
  BOOL IsChild(const CWnd* w) const { return w && ::IsChild(m_hWnd, w->m_hWnd); }
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  // The results here may be temporary wrappers, which are deleted when their window is destroyed,
  // so they should not be kept.
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  static CWnd* FindWindow(LPCSTR cls, LPCSTR name) { return FromHandle(::FindWindow(cls, name)); }
  static CWnd* WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }

  // ---- Text ----
  void SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
  // Returns the number of characters copied.
  int GetWindowText(LPSTR buffer, int max) const { return ::GetWindowText(m_hWnd, buffer, max); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
  // A null font sends a null handle, which makes the control use the system font.
  void SetFont(CFont* font, BOOL redraw = TRUE) {
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->m_hObject : nullptr), redraw);
  }
  CFont* GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }

  // ---- Tree and dialog items ----
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  // A null parent passes a null handle.
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr)); }
  CWnd* GetOwner() const;
  // The owner of a top-level window is stored under GWLP_HWNDPARENT.
  void SetOwner(CWnd* owner) {
    ::SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner ? owner->m_hWnd : nullptr));
  }
  CWnd* GetTopLevelParent() const;
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  // Returns the previous id.
  int SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
  void SetDlgItemText(int id, LPCSTR text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text); }
  int GetDlgItemText(int id, CString& text) const;
  CWnd* GetNextWindow(UINT flag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, flag)); }

  // ---- Focus, capture, painting ----
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  // Returns the window that held the capture before, or null.
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  // With erase TRUE, the background is erased before the next paint.
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void InvalidateRect(LPCRECT r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
  // A null region invalidates the whole client area.
  void InvalidateRgn(CRgn* rgn, BOOL erase = TRUE) {
    ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(*rgn) : nullptr, erase);
  }
  void ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  // The defaults invalidate, erase and repaint at once, without waiting for the next WM_PAINT.
  BOOL RedrawWindow(LPCRECT r = nullptr, CRgn* rgn = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, r, rgn ? static_cast<HRGN>(*rgn) : nullptr, flags);
  }
  BOOL GetUpdateRect(LPRECT r, BOOL erase = FALSE) { return ::GetUpdateRect(m_hWnd, r, erase); }
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  CDC* BeginPaint(LPPAINTSTRUCT ps);
  void EndPaint(LPPAINTSTRUCT ps);
  void ScrollWindow(int dx, int dy, LPCRECT r = nullptr, LPCRECT clip = nullptr) {
    ::ScrollWindow(m_hWnd, dx, dy, r, clip);
  }

  // ---- The window's own scroll bars (SB_HORZ, SB_VERT) ----
  BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE) {
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    // Reports TRUE in every case.
    return TRUE;
  }
  BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL) {
    // The mask is written into info before the call, so the caller fills in only cbSize.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
  }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
  }
  void GetScrollRange(int bar, LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, bar, minPos, maxPos); }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
  BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH) {
    return ::EnableScrollBar(m_hWnd, static_cast<UINT>(bar), arrows);
  }
  // The largest position the bar takes: its maximum less a page.
  int GetScrollLimit(int bar) {
    // cbSize, then the mask; all other fields start at zero.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, bar, &si)) return 0;
    // For example, a range of 0 to 99 with a page of 10 gives 99 - 9 = 90, and a page of 0 or 1
    // gives the maximum itself. Returns 0 when the bar has no scroll information.
    return si.nMax - (si.nPage > 1 ? static_cast<int>(si.nPage) - 1 : 0);
  }

  // ---- Timers, menus, message boxes ----
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  CMenu* GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
  BOOL SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }
  void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
  // With revert TRUE the system menu is reset, and the system returns no handle.
  CMenu* GetSystemMenu(BOOL revert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert)); }
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

  // ---- Handlers (default processing) ----
 protected:
  // Each default handler reprocesses the current message through Default, so a derived handler
  // gets default behaviour by calling its base. Any BOOL, int or handle result is converted from
  // the default procedure's LRESULT.
  int OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
  void OnDestroy() { Default(); }
  void OnNcDestroy();
  void OnClose() { Default(); }
  void OnPaint() { Default(); }
  BOOL OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
  void OnSize(UINT, int, int) { Default(); }
  void OnMove(int, int) { Default(); }
  void OnTimer(UINT_PTR) { Default(); }
  void OnLButtonDown(UINT, CPoint) { Default(); }
  void OnLButtonUp(UINT, CPoint) { Default(); }
  void OnLButtonDblClk(UINT, CPoint) { Default(); }
  void OnRButtonDown(UINT, CPoint) { Default(); }
  void OnRButtonUp(UINT, CPoint) { Default(); }
  void OnRButtonDblClk(UINT, CPoint) { Default(); }
  void OnMButtonDown(UINT, CPoint) { Default(); }
  void OnMButtonUp(UINT, CPoint) { Default(); }
  void OnMouseMove(UINT, CPoint) { Default(); }
  BOOL OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
  void OnKeyDown(UINT, UINT, UINT) { Default(); }
  void OnKeyUp(UINT, UINT, UINT) { Default(); }
  void OnSysKeyDown(UINT, UINT, UINT) { Default(); }
  void OnSysKeyUp(UINT, UINT, UINT) { Default(); }
  void OnChar(UINT, UINT, UINT) { Default(); }
  void OnSysChar(UINT, UINT, UINT) { Default(); }
  void OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
  void OnSetFocus(CWnd*) { Default(); }
  void OnKillFocus(CWnd*) { Default(); }
  void OnShowWindow(BOOL, UINT) { Default(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
  void OnActivate(UINT, CWnd*, BOOL) { Default(); }
  void OnEnable(BOOL) { Default(); }
  void OnCaptureChanged(CWnd*) { Default(); }
  void OnContextMenu(CWnd*, CPoint) { Default(); }
  BOOL OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
  int OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
  LRESULT OnNcHitTest(CPoint) { return Default(); }
  void OnWindowPosChanged(WINDOWPOS*) { Default(); }
  void OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
  void OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
  void OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }

  WNDPROC m_pfnSuper = nullptr;  // the procedure a subclassed window had before
  // AfxWndProc binds the object on creation and restores m_pfnSuper at teardown.
  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void AfxAttachCreatingWindow(HWND);
  DECLARE_MESSAGE_MAP()

 private:
  // Set only on wrappers that AfxMakeTemporaryWnd makes. The destructor never destroys the window
  // of such a wrapper.
  bool temporary_ = false;
  friend CWnd* AfxMakeTemporaryWnd(HWND);
};

// The window procedure of every window that belongs to a CWnd.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers a window class with AfxWndProc and returns its name.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
// The class names the framework registers for plain windows and for frames and views.
extern const char* const kAfxWndClass;
extern const char* const kAfxFrameOrViewClass;
// The message currently being handled on this thread (for Default()).
const MSG* AfxGetCurrentMessage();
// Installs the framework's message filter, so that modal loops (message boxes, popup menus,
// dialogs) run PreTranslateMessage too.
void AfxInstallMessageFilter();
