// CWnd: the link between window handles and objects, the window procedure of the
// framework, message-map dispatch, pre-translation and the window wrappers.
#include <map>
#include <memory>
#include <mutex>

#include "platform/afx/afx_app.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_wnd.h"
#include "platform/window/window_system.h"

// Binds native window handles to CWnd objects and routes each window's messages into them. A
// process-wide permanent map holds windows that a CWnd owns. A temporary map holds wrappers made
// on demand for other handles, and a destroy listener drops those wrappers when their windows die;
// one recursive mutex guards both maps. CreateEx parks its object in a thread-local slot, and
// AfxWndProc attaches it on the window's first message; from then on every message goes through
// WindowProc, OnWndMsg and the message map, with DefWindowProc or the superclassed procedure as
// the fallback. On WM_NCDESTROY the object is detached and PostNcDestroy runs last. The installed
// message filter lets modal loops run the same pre-translation walk.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const char* const kAfxWndClass = "AfxWnd";
const char* const kAfxFrameOrViewClass = "AfxFrameOrView";

namespace {

// One lock for both handle maps. It is recursive, so a thread that already holds it may call into
// other functions here that lock it again.
std::recursive_mutex mapMutex;
// Heap-allocated and never deleted, so the map stays usable through static destruction at exit.
std::map<HWND, CWnd*>& Permanent() {
  static auto* m = new std::map<HWND, CWnd*>;
  return *m;
}
// Owns the wrappers that FromHandle makes for handles no CWnd has attached. An entry lives until
// its window is destroyed or a CWnd attaches the handle.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  static auto* m = new std::map<HWND, std::unique_ptr<CWnd>>;
  return *m;
}

// The object whose window CreateEx is creating on this thread. AfxWndProc takes it, and clears the
// slot, on the first message for a handle that has no permanent owner.
thread_local CWnd* creatingWindow = nullptr;
// The message AfxWndProc is dispatching on this thread, read by Default. It is saved and restored
// around each dispatch, so a nested sent message does not overwrite the outer one.
thread_local MSG currentMessage{};

// The handle is cleared first, so the wrapper's destructor leaves the window alone. The unique_ptr
// is declared before the lock guard, so the wrapper is destroyed only after the lock is released.
void ForgetTemporary(HWND hwnd) {
  std::unique_ptr<CWnd> doomed;
  std::lock_guard lock(mapMutex);
  auto it = Temporary().find(hwnd);
  if (it == Temporary().end()) return;
  doomed = std::move(it->second);
  doomed->m_hWnd = nullptr;
  Temporary().erase(it);
}

// Registers both framework classes once per process and hooks ForgetTemporary into window
// destruction. The frame-or-view class also redraws fully on any resize and paints a window-colour
// background.
void RegisterFrameworkClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kAfxWndClass;
    RegisterClass(&wc);
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    // A system colour index plus one, cast to a brush, is the Win32 convention for using a system
    // colour as a class background.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kAfxFrameOrViewClass;
    RegisterClass(&wc);
    wv::win::AddDestroyListener(&ForgetTemporary);
  });
}

// Runs inside modal loops. It uses the application's PreTranslateMessage when there is an
// application, otherwise the bare parent/owner walk with no stop window. The code argument is
// ignored.
BOOL FilterMessage(MSG* msg, int) {
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
  return CWnd::WalkPreTranslateTree(nullptr, msg);
}

}  // namespace

// Returns the single wrapper for hwnd and makes it on first use. operator[] inserts an empty slot
// that is filled here, so repeated calls for the same handle return the same object.
CWnd* AfxMakeTemporaryWnd(HWND hwnd) {
  std::lock_guard lock(mapMutex);
  auto& temp = Temporary()[hwnd];
  if (!temp) {
    temp = std::make_unique<CWnd>();
    temp->m_hWnd = hwnd;
    temp->temporary_ = true;
  }
  return temp.get();
}

const MSG* AfxGetCurrentMessage() { return &currentMessage; }

void AfxInstallMessageFilter() { wv::win::SetMessageFilter(&FilterMessage); }

// The class name is built from all four arguments, so identical arguments share one class and it
// is registered only once. For example, style 0x3 gives a name beginning "Afx:3:". The map keeps
// the name as its value because std::map nodes never move, so the returned pointer stays valid for
// the life of the process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static std::mutex m;
  static std::map<std::string, std::string> names;
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                static_cast<void*>(background), static_cast<void*>(icon));
  std::lock_guard lock(m);
  auto [it, inserted] = names.emplace(name, name);
  if (inserted) {
    WNDCLASS wc{};
    wc.style = classStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = it->second.c_str();
    RegisterClass(&wc);
  }
  return it->second.c_str();
}

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only windows that a CWnd owns are in the permanent map. A foreign window, or one whose
  // creation has just begun, is not there yet.
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (!wnd && creatingWindow) {
    // The first message of a window that CWnd::CreateEx is making: bind it to its object.
    wnd = creatingWindow;
    // Cleared at once, so no later unowned window on this thread is bound to the same object.
    creatingWindow = nullptr;
    wnd->Attach(hwnd);
    wnd->PreSubclassWindow();
  }
  // A window of a framework class that no object owns gets plain default processing.
  if (!wnd) return ::DefWindowProc(hwnd, msg, wParam, lParam);
  // Saved by value, so a message sent from inside a handler can nest and the outer message is
  // restored afterwards.
  const MSG saved = currentMessage;
  currentMessage = MSG{hwnd, msg, wParam, lParam, 0, POINT{0, 0}};
  LRESULT r = wnd->WindowProc(msg, wParam, lParam);
  currentMessage = saved;
  // Checks that the object still owns the handle, because a handler may have detached it or handed
  // it to another object.
  if (msg == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
    // The window is gone: the object lets go of it, and frames and views delete themselves.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == wnd) {
      app->m_pMainWnd = nullptr;
      PostQuitMessage(0);
    }
    // Everything needed is read from the object before PostNcDestroy, which may delete it; CView
    // does delete itself there.
    WNDPROC super = wnd->m_pfnSuper;
    wnd->Detach();
    // Puts the subclassed window's own procedure back, so any later messages for the handle go
    // there and not here.
    if (super) ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    wnd->PostNcDestroy();
  }
  // The result was computed before teardown, so it does not depend on the object still existing.
  return r;
}

// ---- CWnd ----
CWnd::~CWnd() {
  // Only a live window that this object permanently owns is destroyed along with it. Temporary
  // wrappers and detached objects leave their window alone.
  if (m_hWnd && !temporary_ && FromHandlePermanent(m_hWnd) == this) {
    // A subclassed control gets its own procedure back first, so that its destruction reaches
    // the code that frees its state.
    HWND h = UnsubclassWindow();
    // UnsubclassWindow has already detached the object, so the destruction messages find no owner.
    // For a window of a framework class they then go straight to the default procedure.
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
}

CWnd* CWnd::FromHandlePermanent(HWND h) {
  if (!h) return nullptr;
  std::lock_guard lock(mapMutex);
  auto it = Permanent().find(h);
  return it == Permanent().end() ? nullptr : it->second;
}

// Returns the owner if there is one. Otherwise it returns a temporary wrapper for a live window,
// or null for a null or dead handle. Registering the classes here makes sure the destroy listener
// that frees temporary wrappers is installed.
CWnd* CWnd::FromHandle(HWND h) {
  if (!h) return nullptr;
  if (CWnd* w = FromHandlePermanent(h)) return w;
  if (!::IsWindow(h)) return nullptr;
  RegisterFrameworkClasses();
  return AfxMakeTemporaryWnd(h);
}

// Removes any temporary wrapper first, so one handle never has both kinds of wrapper. If another
// object already owns h, this object replaces it in the map.
BOOL CWnd::Attach(HWND h) {
  if (!h) return FALSE;
  ForgetTemporary(h);
  std::lock_guard lock(mapMutex);
  m_hWnd = h;
  Permanent()[h] = this;
  return TRUE;
}

// The map entry is erased only if it still points at this object, so detaching a stale object
// cannot remove a newer owner. Returns the old handle, which is null if there was none.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  std::lock_guard lock(mapMutex);
  if (auto it = Permanent().find(h); it != Permanent().end() && it->second == this) Permanent().erase(it);
  m_hWnd = nullptr;
  return h;
}

// Attaches before swapping the procedure, so the first message that reaches AfxWndProc finds its
// object. If the window already used AfxWndProc there is nothing to chain to; m_pfnSuper stays
// null and DefWindowProc falls back to the system default.
BOOL CWnd::SubclassWindow(HWND h) {
  if (!Attach(h)) return FALSE;
  PreSubclassWindow();
  m_pfnSuper = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (m_pfnSuper == &AfxWndProc) m_pfnSuper = nullptr;
  return TRUE;
}

// Returns FALSE when parent is null or has no child with that id.
BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND h = parent ? ::GetDlgItem(parent->m_hWnd, static_cast<int>(id)) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

// Restores the earlier procedure, if any, then detaches and returns the handle.
HWND CWnd::UnsubclassWindow() {
  if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// A null class name selects the plain framework class. An override may edit cs or return FALSE to
// cancel creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  RegisterFrameworkClasses();
  if (!cs.lpszClass) cs.lpszClass = kAfxWndClass;
  return TRUE;
}

// WS_CHILD is always added. The rectangle becomes a position and a size, and the id travels in the
// menu slot, as it does for any child window.
BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                    HWND parent, HMENU idOrMenu, LPVOID param) {
  RegisterFrameworkClasses();
  // The fields follow CREATESTRUCT's declared order: parameters, instance, menu, parent, cy, cx,
  // y, x, style, name, class, extended style.
  CREATESTRUCT cs{param,      nullptr,   idOrMenu, parent, h, w, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  // A refused creation still ends in PostNcDestroy, so classes that delete themselves are freed on
  // this path too.
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  // The slot is saved so that a CreateEx nested inside another window's creation messages leaves
  // the outer one intact.
  CWnd* previous = creatingWindow;
  creatingWindow = this;
  HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                               cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If AfxWndProc took the object, the slot already holds null and is left that way. Otherwise no
  // message arrived, and the previous value is put back.
  if (creatingWindow == this) creatingWindow = previous;
  return hwnd != nullptr;
}

// Returns FALSE when there is no window. The object is not freed here; that happens through
// PostNcDestroy after WM_NCDESTROY.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// Grows a client rectangle into a window rectangle for the current styles, counting no menu bar.
void CWnd::CalcWindowRect(LPRECT rect, UINT) { ::AdjustWindowRectEx(rect, GetStyle(), FALSE, GetExStyle()); }

// The message map gets the first chance. Anything it does not take goes to DefWindowProc, which
// may be the superclassed procedure.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// WM_COMMAND and WM_NOTIFY take their own routes. Every other message is looked up in the map by
// its message number.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) {
      *result = 1;
      return TRUE;
    }
    return FALSE;
  }
  if (message == WM_NOTIFY) {
    LRESULT r = 0;
    if (OnNotify(wParam, lParam, &r)) {
      *result = r;
      return TRUE;
    }
    return FALSE;
  }
  AfxMessage m{message, wParam, lParam, 0};
  UINT key = message;
  // All the WM_CTLCOLOR* messages share one map key, so a single OnCtlColor entry answers every
  // one of them.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) key = WM_CTLCOLOR;
  if (!DispatchMapEntry(key, 0, 0, m)) return FALSE;
  *result = m.result;
  return TRUE;
}

// A subclassed window's messages reach its previous procedure through CallWindowProc.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Reprocesses the message now being dispatched, with its original parameters, so handlers can call
// it without arguments. Outside any dispatch it sees a zero-initialised message.
LRESULT CWnd::Default() {
  const MSG& m = currentMessage;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The low word of wParam is the command id and the high word the notification code. lParam is the
// sending control, and it is null for menus and accelerators.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  int code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  if (!control) {
    // Menu and accelerator commands: a command whose UI is disabled is not carried out.
    code = CN_COMMAND;
    // A CCmdUI that records only the last Enable call and ignores check and text changes.
    class Probe : public CCmdUI {
     public:
      BOOL enabled = TRUE;
      void Enable(BOOL on) override {
        enabled = on;
        m_bEnableChanged = TRUE;
      }
      void SetCheck(int) override {}
      void SetText(LPCSTR) override {}
    } probe;
    probe.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    // Returning TRUE consumes the command, so a disabled command also never reaches the default
    // procedure.
    if (!probe.enabled) return TRUE;
  } else if (CWnd* child = FromHandlePermanent(control)) {
    LRESULT r = 0;
    if (child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
  }
  // For example, a button with id 100 that sends BN_CLICKED is routed as OnCmdMsg(100, BN_CLICKED,
  // ...). A menu item with id 100 is routed as OnCmdMsg(100, CN_COMMAND, ...).
  return OnCmdMsg(id, code, nullptr, nullptr);
}

// The map lookup uses the NMHDR's code and control id, not wParam. A null lParam leaves the
// message unhandled.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  AfxMessage m{WM_NOTIFY, wParam, lParam, 0};
  if (!DispatchMapEntry(WM_NOTIFY, hdr->code, static_cast<UINT>(hdr->idFrom), m)) return FALSE;
  *result = m.result;
  return TRUE;
}

BOOL CWnd::UpdateData(BOOL) { return TRUE; }

// Sends to each child in z-order. With deep set it recurses into grandchildren through wrappers;
// onlyPermanent limits which windows receive the message, not how far the walk descends.
void CWnd::SendMessageToDescendants(UINT msg, WPARAM w, LPARAM l, BOOL deep, BOOL onlyPermanent) {
  for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!onlyPermanent || FromHandlePermanent(c)) ::SendMessage(c, msg, w, l);
    if (deep && ::GetWindow(c, GW_CHILD)) {
      if (CWnd* wrapper = FromHandle(c)) wrapper->SendMessageToDescendants(msg, w, l, deep, onlyPermanent);
    }
  }
}

// Climbs from msg->hwnd through parents while the window is a child, and through owners once it is
// top-level.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
  bool mainVisited = false;
  CWinApp* app = AfxGetApp();
  HWND mainWnd = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
  for (HWND h = msg->hwnd; h;
       h = (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : ::GetWindow(h, GW_OWNER)) {
    if (CWnd* w = FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
    // Remembered so that the main window is not asked a second time after the loop.
    mainVisited |= h == mainWnd;
    if (h == stop) return FALSE;
    // The owner of a modal window is disabled while it runs: it takes none of the modal
    // window's input, so its keys (a tool bar's own keys, the frame's accelerators) stay out.
    if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) {
      if (HWND owner = ::GetWindow(h, GW_OWNER); owner && !::IsWindowEnabled(owner)) return FALSE;
    }
  }
  // Keys of windows outside the main window's family still reach its accelerators.
  if (!mainVisited && mainWnd && ::IsWindowEnabled(mainWnd)) {
    if (CWnd* w = FromHandlePermanent(mainWnd); w && w->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

// Returns FALSE, and leaves the window untouched, when the bits are already as requested. For
// example, style 0x10 with remove 0x10 and add 0x1 gives 0x1. Nonzero flags make SetWindowPos
// apply the change, such as SWP_FRAMECHANGED, without moving, sizing, reordering or activating the
// window.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetStyle();
  const DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(next));
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

// Works like ModifyStyle, but on the extended style.
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  const DWORD style = GetExStyle();
  const DWORD next = (style & ~remove) | add;
  if (style == next) return FALSE;
  ::SetWindowLong(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(next));
  if (flags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  return TRUE;
}

// A RECT's left/top and right/bottom pairs are laid out as two POINTs, so each corner is converted
// in place.
void CWnd::ClientToScreen(LPRECT r) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

// Converts both corners in place, in the same way as ClientToScreen.
void CWnd::ScreenToClient(LPRECT r) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

// A null after passes a null handle, which SetWindowPos reads as the top of the z-order unless
// SWP_NOZORDER is set.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  HWND a = after == nullptr ? nullptr : after->m_hWnd;
  return ::SetWindowPos(m_hWnd, a, x, y, cx, cy, flags);
}

// Centres on alternateOwner or the owner, and with neither, on the work area; a child window
// always centres on its parent. For example, a 200-wide window centred in a 1000-wide rectangle at
// left 0 gets x = 400.
void CWnd::CenterWindow(CWnd* alternateOwner) {
  CRect r, around;
  GetWindowRect(&r);
  HWND owner = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (GetStyle() & WS_CHILD) owner = ::GetParent(m_hWnd);
  if (owner)
    ::GetWindowRect(owner, &around);
  else
    around = wv::win::WorkArea();
  int x = around.left + (around.Width() - r.Width()) / 2, y = around.top + (around.Height() - r.Height()) / 2;
  if (GetStyle() & WS_CHILD) {
    POINT p{x, y};
    ::ScreenToClient(owner, &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::GetWindowText(CString& text) const {
  const int n = ::GetWindowTextLength(m_hWnd);
  // One extra byte for the terminator. The result is cut at the first null, so the string's size
  // does not carry over.
  std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
  ::GetWindowText(m_hWnd, buffer.data(), n + 1);
  text = buffer.c_str();
}

// Returns empty text and 0 when there is no such item; otherwise the item's text and its length.
int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  if (!item) {
    text.Empty();
    return 0;
  }
  FromHandle(item)->GetWindowText(text);
  return text.GetLength();
}

// Returns null for a window with no owner, because FromHandle maps a null handle to null.
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }

// Walks up parents while the style has WS_CHILD. The first non-child found is the result, which
// may be this window itself.
CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return FromHandle(h);
}

// Starts above this window, so a frame never finds itself. Only frames that a CWnd permanently
// owns count.
CFrameWnd* CWnd::GetParentFrame() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* w = FromHandlePermanent(h);
    if (w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(w);
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CWnd* w = GetTopLevelParent();
  return w && w->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(w) : nullptr;
}

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
// Detaches the handle from the CDC before releasing it. Returns 0 for a null dc.
int CWnd::ReleaseDC(CDC* dc) {
  if (!dc) return 0;
  HDC h = dc->Detach();
  return ::ReleaseDC(m_hWnd, h);
}
CDC* CWnd::BeginPaint(LPPAINTSTRUCT ps) { return CDC::FromHandle(::BeginPaint(m_hWnd, ps)); }
void CWnd::EndPaint(LPPAINTSTRUCT ps) { ::EndPaint(m_hWnd, ps); }

// A null caption uses the application title.
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
  std::string title = caption ? caption : wv::AppTitle();
  return ::MessageBox(m_hWnd, text, title.c_str(), type);
}

// Only default processing happens here. The unbinding and PostNcDestroy follow afterwards, in
// AfxWndProc.
void CWnd::OnNcDestroy() { Default(); }

HWND CWnd::GetSafeHwnd() const { return WV_AFX_THIS_OR_NULL(m_hWnd); }
