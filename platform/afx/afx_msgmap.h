// Message maps: the tables that route window messages and commands to member functions.
//
//   BEGIN_MESSAGE_MAP(CMyView, CView)
//     ON_WM_PAINT()
//     ON_COMMAND(ID_FILE_NEW, &CMyView::OnFileNew)
//     ON_MESSAGE(WM_USER + 201, &CMyView::OnRecordTick)
//   END_MESSAGE_MAP()
//
// Each entry holds a small function that unpacks the message and calls the handler, so a
// handler with the wrong signature is a compile error. Handlers of WM_ messages are found
// by name (OnPaint, OnSize ...) in the class that owns the map.
#pragma once

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_types.h"
#include "platform/window/winuser.h"

// Marks message handlers in class declarations; no meaning for the compiler.
#define afx_msg

class CCmdTarget;
class CCmdUI;

struct AfxMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result;
};

using AfxHandler = void (*)(CCmdTarget* self, AfxMessage& m);

// One row of a message map. Plain window-message rows keep nCode, nID and nLastID at 0; command
// and notify rows match an id range, and the single-id macros store the same id as both bounds.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message, or WM_COMMAND / WM_NOTIFY
  UINT nCode;     // notification or command code
  UINT nID;       // first control or command id
  UINT nLastID;   // last id of a range
  AfxHandler handler;
};

// Links a class's table to its base class's, so following pfnGetBaseMap from any map reaches each
// base class's table in turn; lpEntries points at the first row of a table that END_MESSAGE_MAP
// ends with an all-zero row whose handler is nullptr.
struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
};

// Command codes carried through OnCmdMsg.
constexpr int CN_COMMAND = 0;
// Stored in a row's nCode through static_cast<UINT>, so -1 becomes 0xFFFFFFFF there; anything
// comparing against nCode must convert the same way.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// The combined control-colour message that ON_WM_CTLCOLOR stands for.
constexpr UINT WM_CTLCOLOR = 0x0019;
// Sent by the frame to its views after creation (the framework's own message).
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
// Sent by a popup of the framework to the top of its owner chain after its WM_ACTIVATE; wParam
// is the window that becomes active (or nullptr), for which the owner draws its caption.
constexpr UINT WM_AFX_OWNEDACTIVATE = 0x0368;

// Declares the static accessor and the override of the virtual GetMessageMap; it leaves the class
// in protected access, so members written after it need their own access label.
#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Defines both accessors and opens the entry array. WV_AFX_ENTRY casts the target to ThisClass,
// and END_MESSAGE_MAP reads TheBaseClass, so both macros must enclose the entries in one source
// block.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                 \
    using ThisClass [[maybe_unused]] = theClass;                                    \
    using TheBaseClass = baseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
// Appends the terminating row, closes the array and builds this class's map pointing at the base
// class's GetThisMessageMap, so the base class must declare one this class can reach.
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, 0, nullptr }                                                                       \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// Builds one complete row, trailing comma included, so entry macros are listed without separators.
// body runs in a capture-less lambda, which converts to AfxHandler, with p_ the target cast to
// ThisClass; the (void) casts silence warnings for bodies that ignore p_ or m_.
#define WV_AFX_ENTRY(msg, code, id, last, body)                                    \
  {(msg), static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), \
   [](CCmdTarget* t_, AfxMessage& m_) {                                            \
     auto* p_ = static_cast<ThisClass*>(t_);                                       \
     (void)p_;                                                                     \
     (void)m_;                                                                     \
     body;                                                                         \
   }},

// Signed extraction, so positions left of or above the origin come out negative: a low word of
// 0xFFF6 gives x = -10.
#define WV_AFX_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
#define WV_AFX_WND(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// ---- Commands, user messages, notifications ----
#define ON_COMMAND(id, fn) WV_AFX_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (p_->*(fn))())
// The handler takes a UINT argument that receives m_.wParam, so one member function serves the
// whole range and tells the ids apart by it.
#define ON_COMMAND_RANGE(first, last, fn) \
  WV_AFX_ENTRY(WM_COMMAND, CN_COMMAND, first, last, (p_->*(fn))(static_cast<UINT>(m_.wParam)))
#define ON_UPDATE_COMMAND_UI(id, fn) \
  WV_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, (p_->*(fn))(reinterpret_cast<CCmdUI*>(m_.lParam)))
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, fn) \
  WV_AFX_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, first, last, (p_->*(fn))(reinterpret_cast<CCmdUI*>(m_.lParam)))
#define ON_CONTROL(code, id, fn) WV_AFX_ENTRY(WM_COMMAND, code, id, id, (p_->*(fn))())
#define ON_CONTROL_RANGE(code, first, last, fn) \
  WV_AFX_ENTRY(WM_COMMAND, code, first, last, (p_->*(fn))(static_cast<UINT>(m_.wParam)))
// The handler has the shape LRESULT (WPARAM, LPARAM) and its return value becomes m_.result; code
// and ids stay 0.
#define ON_MESSAGE(msg, fn) WV_AFX_ENTRY(msg, 0, 0, 0, m_.result = (p_->*(fn))(m_.wParam, m_.lParam))
// var is read when the entry array is initialized, on the first call to GetThisMessageMap, so the
// registered message number must be set before that call.
#define ON_REGISTERED_MESSAGE(var, fn) WV_AFX_ENTRY(var, 0, 0, 0, m_.result = (p_->*(fn))(m_.wParam, m_.lParam))
#define ON_THREAD_MESSAGE(msg, fn) WV_AFX_ENTRY(msg, 0, 0, 0, (p_->*(fn))(m_.wParam, m_.lParam))
// The handler gets the NMHDR from lParam and a pointer to m_.result, through which it sets the
// reply.
#define ON_NOTIFY(code, id, fn) \
  WV_AFX_ENTRY(WM_NOTIFY, code, id, id, (p_->*(fn))(reinterpret_cast<NMHDR*>(m_.lParam), &m_.result))
#define ON_NOTIFY_RANGE(code, first, last, fn) \
  WV_AFX_ENTRY(WM_NOTIFY, code, first, last,   \
               (p_->*(fn))(static_cast<UINT>(m_.wParam), reinterpret_cast<NMHDR*>(m_.lParam), &m_.result))

// Control notifications (the codes of the standard controls).
#define ON_BN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(5, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(6, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(7, id, fn)
// Codes repeat across control kinds: STN_CLICKED and BN_CLICKED are both 0, CBN_SELCHANGE and
// LBN_SELCHANGE both 1, so a row tells notifications apart only by id and code, never by the kind
// of control.
#define ON_STN_CLICKED(id, fn) ON_CONTROL(0, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(1, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(0x0100, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(0x0200, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(0x0300, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(0x0400, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(0x0501, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(1, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(2, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(3, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(4, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(5, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(6, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(7, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(8, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(9, id, fn)
#define ON_CBN_SELENDCANCEL(id, fn) ON_CONTROL(10, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(1, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(2, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(4, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(5, id, fn)

// ---- Window messages ----
#define ON_WM_CREATE() \
  WV_AFX_ENTRY(WM_CREATE, 0, 0, 0, m_.result = p_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(m_.lParam)))
#define ON_WM_DESTROY() WV_AFX_ENTRY(WM_DESTROY, 0, 0, 0, p_->OnDestroy())
#define ON_WM_NCDESTROY() WV_AFX_ENTRY(WM_NCDESTROY, 0, 0, 0, p_->OnNcDestroy())
#define ON_WM_CLOSE() WV_AFX_ENTRY(WM_CLOSE, 0, 0, 0, p_->OnClose())
#define ON_WM_PAINT() WV_AFX_ENTRY(WM_PAINT, 0, 0, 0, p_->OnPaint())
#define ON_WM_ERASEBKGND() \
  WV_AFX_ENTRY(WM_ERASEBKGND, 0, 0, 0, m_.result = p_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(m_.wParam))))
// Width is the low word and height the high word of lParam: an lParam of 0x01E00280 gives
// OnSize(type, 640, 480).
#define ON_WM_SIZE()                                                                           \
  WV_AFX_ENTRY(WM_SIZE, 0, 0, 0,                                                               \
               p_->OnSize(static_cast<UINT>(m_.wParam), static_cast<short>(LOWORD(m_.lParam)), \
                          static_cast<short>(HIWORD(m_.lParam))))
// The short casts keep negative positions: a high word of 0xFFEC gives y = -20 rather than 65516.
#define ON_WM_MOVE()             \
  WV_AFX_ENTRY(WM_MOVE, 0, 0, 0, \
               p_->OnMove(static_cast<short>(LOWORD(m_.lParam)), static_cast<short>(HIWORD(m_.lParam))))
#define ON_WM_TIMER() WV_AFX_ENTRY(WM_TIMER, 0, 0, 0, p_->OnTimer(static_cast<UINT_PTR>(m_.wParam)))
// Shared shape of the button and move messages: key-state flags from wParam and the point from
// lParam.
#define WV_AFX_MOUSE(msg, name) WV_AFX_ENTRY(msg, 0, 0, 0, p_->name(static_cast<UINT>(m_.wParam), WV_AFX_PT(m_.lParam)))
#define ON_WM_LBUTTONDOWN() WV_AFX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() WV_AFX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() WV_AFX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() WV_AFX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() WV_AFX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() WV_AFX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() WV_AFX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() WV_AFX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() WV_AFX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
// The wheel delta is the signed high word of wParam and the key flags its low word: a high word of
// 0xFF88 gives -120.
#define ON_WM_MOUSEWHEEL()    \
  WV_AFX_ENTRY(               \
      WM_MOUSEWHEEL, 0, 0, 0, \
      m_.result = p_->OnMouseWheel(LOWORD(m_.wParam), static_cast<short>(HIWORD(m_.wParam)), WV_AFX_PT(m_.lParam)))
// Shared shape of the key and character messages: the code from wParam, then the low word of
// lParam (repeat count) and its high word (scan code and flag bits) as separate arguments.
#define WV_AFX_KEY(msg, name)                                                               \
  WV_AFX_ENTRY(msg, 0, 0, 0,                                                                \
               p_->name(static_cast<UINT>(m_.wParam), static_cast<UINT>(LOWORD(m_.lParam)), \
                        static_cast<UINT>(HIWORD(m_.lParam))))
#define ON_WM_KEYDOWN() WV_AFX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() WV_AFX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() WV_AFX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() WV_AFX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_CHAR() WV_AFX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSCHAR() WV_AFX_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_GETMINMAXINFO() \
  WV_AFX_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, p_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(m_.lParam)))
#define ON_WM_SETFOCUS() WV_AFX_ENTRY(WM_SETFOCUS, 0, 0, 0, p_->OnSetFocus(WV_AFX_WND(m_.wParam)))
#define ON_WM_KILLFOCUS() WV_AFX_ENTRY(WM_KILLFOCUS, 0, 0, 0, p_->OnKillFocus(WV_AFX_WND(m_.wParam)))
#define ON_WM_SHOWWINDOW() \
  WV_AFX_ENTRY(WM_SHOWWINDOW, 0, 0, 0, p_->OnShowWindow(static_cast<BOOL>(m_.wParam), static_cast<UINT>(m_.lParam)))
#define ON_WM_SYSCOMMAND() \
  WV_AFX_ENTRY(WM_SYSCOMMAND, 0, 0, 0, p_->OnSysCommand(static_cast<UINT>(m_.wParam), m_.lParam))
// Activation state is the low word of wParam, the minimized flag its high word, and the other
// window comes from lParam.
#define ON_WM_ACTIVATE()             \
  WV_AFX_ENTRY(WM_ACTIVATE, 0, 0, 0, \
               p_->OnActivate(LOWORD(m_.wParam), WV_AFX_WND(m_.lParam), static_cast<BOOL>(HIWORD(m_.wParam))))
#define ON_WM_ENABLE() WV_AFX_ENTRY(WM_ENABLE, 0, 0, 0, p_->OnEnable(static_cast<BOOL>(m_.wParam)))
#define ON_WM_CAPTURECHANGED() WV_AFX_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, p_->OnCaptureChanged(WV_AFX_WND(m_.lParam)))
#define ON_WM_CONTEXTMENU() \
  WV_AFX_ENTRY(WM_CONTEXTMENU, 0, 0, 0, p_->OnContextMenu(WV_AFX_WND(m_.wParam), WV_AFX_PT(m_.lParam)))
// Hit-test code in the low word of lParam and the mouse message in the high word; the handler's
// result becomes m_.result.
#define ON_WM_SETCURSOR()             \
  WV_AFX_ENTRY(WM_SETCURSOR, 0, 0, 0, \
               m_.result = p_->OnSetCursor(WV_AFX_WND(m_.wParam), LOWORD(m_.lParam), HIWORD(m_.lParam)))
#define ON_WM_MOUSEACTIVATE()             \
  WV_AFX_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, \
               m_.result = p_->OnMouseActivate(WV_AFX_WND(m_.wParam), LOWORD(m_.lParam), HIWORD(m_.lParam)))
#define ON_WM_NCHITTEST() WV_AFX_ENTRY(WM_NCHITTEST, 0, 0, 0, m_.result = p_->OnNcHitTest(WV_AFX_PT(m_.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  WV_AFX_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, p_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(m_.lParam)))
// The low word of lParam is the item index and the high word the system-menu flag.
#define ON_WM_INITMENUPOPUP()                                                                                \
  WV_AFX_ENTRY(WM_INITMENUPOPUP, 0, 0, 0,                                                                    \
               p_->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(m_.wParam)), LOWORD(m_.lParam), \
                                   static_cast<BOOL>(HIWORD(m_.lParam))))
// Scroll code in the low word of wParam, position in its signed high word; the scroll bar window
// from lParam is cast to CScrollBar*.
#define ON_WM_HSCROLL()                                                                \
  WV_AFX_ENTRY(WM_HSCROLL, 0, 0, 0,                                                    \
               p_->OnHScroll(LOWORD(m_.wParam), static_cast<short>(HIWORD(m_.wParam)), \
                             reinterpret_cast<CScrollBar*>(WV_AFX_WND(m_.lParam))))
#define ON_WM_VSCROLL()                                                                \
  WV_AFX_ENTRY(WM_VSCROLL, 0, 0, 0,                                                    \
               p_->OnVScroll(LOWORD(m_.wParam), static_cast<short>(HIWORD(m_.wParam)), \
                             reinterpret_cast<CScrollBar*>(WV_AFX_WND(m_.lParam))))
// The row is filed under the combined WM_CTLCOLOR, yet the kind argument is m_.message minus
// WM_CTLCOLORMSGBOX, so m_.message must hold the specific control-colour message: WM_CTLCOLOREDIT
// (0x0133) minus 0x0132 gives 1. The returned brush is stored as m_.result.
#define ON_WM_CTLCOLOR()                                                                                    \
  WV_AFX_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                                        \
               m_.result = reinterpret_cast<LRESULT>(                                                       \
                   p_->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(m_.wParam)), WV_AFX_WND(m_.lParam), \
                                  static_cast<UINT>(m_.message - WM_CTLCOLORMSGBOX))))
