// Windows, messages, timers, menus, accelerators and input: the window-manager API of the
// platform layer, with the Windows names and values the programs are written against.
//
// Threading model (as on Windows): every window belongs to the thread that created it and
// its messages are handled on that thread. PostMessage may be called from any thread.
// SendMessage to a window of another thread waits for the reply and, while it waits,
// handles the messages other threads send to the waiting thread.
//
// Handles are never reused: a handle of a destroyed window stays invalid for the rest of
// the run, so posting or sending to it fails harmlessly (PostMessage returns FALSE).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/user_drawing.h"
#include "platform/gdi/wingdi.h"

// ---- Window messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
// WM_KEYFIRST and WM_KEYLAST bound the keyboard messages for the filterMin and filterMax arguments
// of GetMessage and PeekMessage. The range 0x0100..0x0109 also covers 0x0107..0x0109, which have
// no names here, so a range filter lets those through too. WM_KEYFIRST has the same value as
// WM_KEYDOWN, so a test with == cannot tell the two apart.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
// The seven WM_CTLCOLOR messages are consecutive, from 0x0132 for message boxes to 0x0138 for
// statics. So msg - WM_CTLCOLORMSGBOX gives 0 to 6, and one test, msg >= WM_CTLCOLORMSGBOX && msg
// <= WM_CTLCOLORSTATIC, catches all of them.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// WM_MOUSEFIRST..WM_MOUSELAST is 0x0200..0x020A, the client-area mouse messages from WM_MOUSEMOVE
// to WM_MOUSEWHEEL. The non-client mouse messages (0x00A0..0x00A3) and WM_MOUSELEAVE (0x02A3) lie
// outside it, so a filter on this range does not retrieve them.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// For each button the up id is the down id plus 1 and the double-click id is the down id plus 2:
// 0x0201, 0x0202, 0x0203 for the left button, then 0x0204 and 0x0207 as the down ids of the right
// and middle buttons.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
// WM_USER (0x0400) and WM_APP (0x8000) start the ranges for a program's own messages. Every id
// named above is below 0x0400, so an id such as WM_APP + 1 (0x8001) cannot collide with any of
// them.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// ---- Window styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0, so no bitwise and can detect it. A top-level window is of the overlapped
// kind exactly when its style has neither WS_POPUP (0x80000000) nor WS_CHILD (0x40000000).
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// WS_CAPTION (0x00C00000) is exactly WS_BORDER | WS_DLGFRAME. So style & WS_BORDER is also true
// for a window with a caption; to test for a caption, compare (style & WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
// WS_GROUP shares bit 0x00020000 with WS_MINIMIZEBOX, and WS_TABSTOP shares 0x00010000 with
// WS_MAXIMIZEBOX. The style word alone cannot tell each pair apart; which meaning applies depends
// on the kind of window whose style is read.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// Worked value: WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000, WS_THICKFRAME 0x00040000 and the two
// boxes 0x00020000 and 0x00010000 together give 0x00CF0000. WS_OVERLAPPED adds nothing, being 0.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
// Worked value: 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000.
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

// Extended styles travel in the exStyle argument of CreateWindowEx and in the separate GWL_EXSTYLE
// word. So WS_EX_CONTROLPARENT (0x00010000) can have the same bit value as WS_TABSTOP without
// conflict, as long as the two words are not mixed.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// Worked value: 0x00000100 | 0x00000200 = 0x00000300.
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;

// ---- Class styles ----
constexpr UINT CS_VREDRAW = 0x0001;
// Class styles fill WNDCLASS::style and are read back with GetClassLongPtr(hwnd, GCL_STYLE); each
// is a single bit, combined with |.
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// ---- ShowWindow ----
constexpr int SW_HIDE = 0;
// SW_NORMAL and SW_SHOWNORMAL (1), and SW_MAXIMIZE and SW_SHOWMAXIMIZED (3), are one value under
// two names. A switch over the command may list only one name of each pair, or the duplicate case
// labels fail to compile.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE size types.
constexpr UINT SIZE_RESTORED = 0;
// SIZE_ values are plain numbers, not bits, and SIZE_RESTORED is 0, so the WM_SIZE type must be
// compared with ==, never tested with &.
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// WM_SHOWWINDOW status (0 when ShowWindow caused it).
constexpr LPARAM SW_PARENTCLOSING = 1;
// These are typed LPARAM so they compare with a WM_SHOWWINDOW lParam without a cast. The values 1
// and 3 are codes, not bit flags: lParam & SW_PARENTCLOSING is also true for SW_PARENTOPENING.
constexpr LPARAM SW_PARENTOPENING = 3;

// ---- SetWindowPos ----
constexpr UINT SWP_NOSIZE = 0x0001;
// Each SWP_ value is a single bit, combined with | in the flags of SetWindowPos and in
// WINDOWPOS::flags. For example, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER is 0x0007.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// These are small integers cast to HWND, not handles of windows. HWND_TOP is a null HWND, so
// passing null as insertAfter is the same as passing HWND_TOP. HWND_BOTTOM is 1 and the other
// three are -1, -2 and -3 sign-extended through LONG_PTR; they are for passing and comparing, not
// for use as windows.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<LONG_PTR>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<LONG_PTR>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-2)))
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<LONG_PTR>(-3)))

// Casting 0x80000000 to int gives -2147483648, the most negative 32-bit int, far outside any
// screen coordinate. So the x, y, width and height arguments of CreateWindowEx can each be
// compared against it.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// ---- Mouse key flags ----
constexpr int WHEEL_DELTA = 120;  // one notch of the wheel (WM_MOUSEWHEEL)
// MK_ bits report the buttons and Shift or Ctrl held during a mouse message, in its wParam. For
// WM_MOUSEWHEEL they occupy the low word, and the signed high word divided by WHEEL_DELTA counts
// notches: -240 / 120 gives two notches toward the user.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// ---- Virtual keys ----
constexpr int VK_LBUTTON = 0x01;
// Mouse buttons have virtual-key codes too (0x01, 0x02, 0x04), so GetKeyState and GetAsyncKeyState
// can report them like keys.
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
// VK_SHIFT, VK_CONTROL and VK_MENU (the Alt key) stand for either key of a pair.
// VK_LSHIFT..VK_RMENU (0xA0..0xA5) name each side, left even and right odd: left = 0xA0 + 2 * k
// for k = 0 Shift, 1 Ctrl, 2 Alt, and right = left + 1.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The numeric pad digits are contiguous: VK_NUMPAD0 + n is digit n, so 7 gives 0x67. The codes
// 0x61..0x68 have no names here but follow the same rule up to VK_NUMPAD9 (0x69).
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// The function keys are contiguous: Fn is VK_F1 + (n - 1), so F10 is 0x70 + 9 = 0x79. F12 (0x7B)
// is the last one named.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
// The VK_OEM_ codes name physical keys whose characters depend on the keyboard layout; the
// characters in the comments are those of the US layout only.
constexpr int VK_OEM_1 = 0xBA;  // ';:' on a US keyboard
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;  // '/?'
constexpr int VK_OEM_3 = 0xC0;  // '`~'
constexpr int VK_OEM_4 = 0xDB;  // '[{'
constexpr int VK_OEM_5 = 0xDC;  // '\|'
constexpr int VK_OEM_6 = 0xDD;  // ']}'
constexpr int VK_OEM_7 = 0xDE;  // quote

// ---- System commands ----
constexpr WPARAM SC_SIZE = 0xF000;
// Every SC_ value is a multiple of 0x10, from 0xF000 to 0xF120. Masking a WM_SYSCOMMAND wParam
// with 0xFFF0 before comparing therefore still matches if the low four bits carry anything.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// ---- Window data ----
constexpr int GWLP_WNDPROC = -4;
// Each GWL_/GWLP_ pair shares one negative index (-4, -12, -21); the names differ only by the
// Get/SetWindowLong function they are named for. Negative indices select built-in window data,
// while indices from 0 upward are byte offsets into the cbWndExtra bytes reserved when the class
// was registered.
constexpr int GWL_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_USERDATA = -21;
// Extra bytes of dialog windows (the dialog kit registers its class with them).
constexpr int DWLP_MSGRESULT = 0;
// Worked offsets: DWLP_MSGRESULT is 0, DWLP_DLGPROC is sizeof(LRESULT), and DWLP_USER adds
// sizeof(void*). With 8-byte LRESULT and pointers that gives 0, 8 and 16, and the user slot ends
// at byte 24. With 4-byte ones it gives 0, 4 and 8, ending at 12. Both layouts fit in
// DLGWINDOWEXTRA (30) bytes.
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(void*));
constexpr int DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr int DLGWINDOWEXTRA = 30;

// GW_ values are codes 0..6 for the relation argument of GetWindow and GetNextWindow, not bits;
// pass exactly one.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
// GA_ codes for GetAncestor start at 1; there is no code 0.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ---- Message retrieval ----
constexpr UINT PM_NOREMOVE = 0x0000;
// PM_REMOVE and PM_NOYIELD are bits of the removeFlags of PeekMessage. PM_NOREMOVE is 0, so it is
// what is left when PM_REMOVE is absent, and the message then stays in the queue.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr DWORD QS_KEY = 0x0001;
constexpr DWORD QS_MOUSEMOVE = 0x0002;
constexpr DWORD QS_MOUSEBUTTON = 0x0004;
constexpr DWORD QS_POSTMESSAGE = 0x0008;
constexpr DWORD QS_TIMER = 0x0010;
constexpr DWORD QS_PAINT = 0x0020;
constexpr DWORD QS_SENDMESSAGE = 0x0040;
constexpr DWORD QS_HOTKEY = 0x0080;
constexpr DWORD QS_ALLPOSTMESSAGE = 0x0100;
// Worked masks: QS_MOUSE = 0x0006, QS_INPUT = 0x0007, QS_ALLEVENTS = 0x0007 | 0x0008 | 0x0010 |
// 0x0020 | 0x0080 = 0x00BF, and QS_ALLINPUT adds QS_SENDMESSAGE for 0x00FF. QS_ALLPOSTMESSAGE
// (0x0100) is in none of these, so it must be added by hand when wanted.
constexpr DWORD QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr DWORD QS_INPUT = QS_MOUSE | QS_KEY;
constexpr DWORD QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr DWORD QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
// MWMO_ bits go in the flags of MsgWaitForMultipleObjectsEx, which has no waitAll argument;
// MWMO_WAITALL takes its place.
constexpr DWORD MWMO_WAITALL = 0x0001;
constexpr DWORD MWMO_ALERTABLE = 0x0002;
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;

// ---- RedrawWindow ----
constexpr UINT RDW_INVALIDATE = 0x0001;
// RDW_ flags come in opposing pairs: INVALIDATE/VALIDATE, INTERNALPAINT/NOINTERNALPAINT,
// ERASE/NOERASE, ALLCHILDREN/NOCHILDREN and FRAME/NOFRAME. Each is a separate bit, combined with |
// in the flags of RedrawWindow.
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// ---- Hit-test codes ----
constexpr LRESULT HTERROR = -2;
// HTERROR and HTTRANSPARENT are negative, which is why the codes are typed LRESULT and must be
// compared signed. The sizing edges HTLEFT..HTBOTTOMRIGHT are contiguous (10..17), so code >=
// HTLEFT && code <= HTBOTTOMRIGHT detects any of them; HTBORDER (18) lies outside that range.
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;

// ---- Activation ----
constexpr WPARAM WA_INACTIVE = 0;
// WA_ values are codes, not bits, compared against the low word of a WM_ACTIVATE wParam;
// WA_INACTIVE is 0.
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
// MA_ values are the result a window returns for WM_MOUSEACTIVATE. The two ...ANDEAT codes (2 and
// 4) differ from their partners in also discarding the click that caused the activation.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// ---- Menus ----
constexpr UINT MF_INSERT = 0x00000000;
// Several MF_ values overlap. MF_INSERT, MF_BYCOMMAND, MF_ENABLED, MF_UNCHECKED and MF_STRING are
// all 0 and cannot be tested with &. MF_CHANGE equals MF_HILITE (0x80), MF_APPEND equals
// MF_OWNERDRAW (0x100) and MF_REMOVE equals MF_DEFAULT (0x1000), so such a bit means what the
// receiving call takes it to mean.
constexpr UINT MF_CHANGE = 0x00000080;
constexpr UINT MF_APPEND = 0x00000100;
constexpr UINT MF_DELETE = 0x00000200;
constexpr UINT MF_REMOVE = 0x00001000;
constexpr UINT MF_BYCOMMAND = 0x00000000;
constexpr UINT MF_BYPOSITION = 0x00000400;
constexpr UINT MF_SEPARATOR = 0x00000800;
constexpr UINT MF_ENABLED = 0x00000000;
constexpr UINT MF_GRAYED = 0x00000001;
constexpr UINT MF_DISABLED = 0x00000002;
constexpr UINT MF_UNCHECKED = 0x00000000;
constexpr UINT MF_CHECKED = 0x00000008;
constexpr UINT MF_STRING = 0x00000000;
constexpr UINT MF_BITMAP = 0x00000004;
constexpr UINT MF_OWNERDRAW = 0x00000100;
constexpr UINT MF_POPUP = 0x00000010;
constexpr UINT MF_MENUBARBREAK = 0x00000020;
constexpr UINT MF_MENUBREAK = 0x00000040;
constexpr UINT MF_HILITE = 0x00000080;
constexpr UINT MF_DEFAULT = 0x00001000;
constexpr UINT MF_RIGHTJUSTIFY = 0x00004000;
// MFS_GRAYED is MF_GRAYED | MF_DISABLED (1 | 2 = 3), and MFS_DISABLED is the same 3. So a state
// tested with & MF_GRAYED is also true for a state set through MFS_DISABLED.
constexpr UINT MFS_GRAYED = 0x00000003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_ENABLED = MF_ENABLED;

// The TPM_ values that are 0 (LEFTBUTTON, LEFTALIGN, TOPALIGN) are the defaults. Horizontal
// alignment uses bits 0x4 and 0x8 and vertical uses 0x10 and 0x20, so one of each combines:
// TPM_RIGHTALIGN | TPM_BOTTOMALIGN is 0x28.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// ---- Accelerators ----
constexpr BYTE FVIRTKEY = 0x01;
// These are bits of ACCEL::fVirt. Ctrl+Shift+S as a virtual key is FVIRTKEY | FSHIFT | FCONTROL =
// 0x0D with key 'S' (0x53). Without FVIRTKEY the key field is read as a character code.
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// ---- System parameters, colours, cursors and icons ----
constexpr UINT SPI_GETWORKAREA = 0x0030;

// Resource ids packed in a name pointer, as the Windows API does.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// MAKEINTRESOURCEA passes the id through WORD, so only 16 bits survive: 70000 becomes 70000 -
// 65536 = 4464. The resulting pointer has no bits above bit 15, which is exactly what
// IS_INTRESOURCE checks. A string pointer at an address of 65536 or above tests false, so one
// LPCSTR argument can carry either kind.
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
// IDC_ARROW and IDI_APPLICATION are the same packed id (32512), as are IDC_IBEAM and IDI_HAND
// (32513). The id therefore names a cursor or an icon only through the function it is passed to,
// LoadCursor or LoadIcon.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
// IDI_ERROR, IDI_WARNING and IDI_INFORMATION are aliases and yield the same ids as IDI_HAND,
// IDI_EXCLAMATION and IDI_ASTERISK.
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_INFORMATION IDI_ASTERISK

// ---- System metrics ----
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
// Four indices have two names each: 7 is SM_CXDLGFRAME and SM_CXFIXEDFRAME, 8 is SM_CYDLGFRAME and
// SM_CYFIXEDFRAME, and 32 and 33 are the FRAME and SIZEFRAME pairs. Each pair returns one and the
// same value from GetSystemMetrics.
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_DBCSENABLED = 42;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// ---- Notification codes shared by the controls ----
constexpr UINT BN_CLICKED = 0;
// BN_ codes are notification codes that button controls place in the high word of a WM_COMMAND
// wParam, with the control id in the low word. BN_CLICKED is 0, so a wParam whose high word is 0
// reads as a click.
constexpr UINT BN_DOUBLECLICKED = 5;

// ---- Records ----
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// One message as GetMessage and PeekMessage fill it and TranslateMessage and DispatchMessage read
// it. time and pt are the values GetMessageTime and GetMessagePos report for the last message
// retrieved.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using PMSG = MSG*;
using LPMSG = MSG*;

// cbClsExtra and cbWndExtra are counts of extra bytes stored per class and per window. The
// non-negative indices of GetWindowLongPtr address the per-window bytes, which is why the dialog
// class reserves DLGWINDOWEXTRA of them.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush handle, or a COLOR_ index + 1 as on Windows
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using WNDCLASS = WNDCLASSA;
using LPWNDCLASS = WNDCLASS*;

struct WNDCLASSEXA {
  // cbSize holds sizeof(WNDCLASSEX) in Windows programs. hIconSm, the small icon, is the only
  // field WNDCLASSA lacks.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
};
using WNDCLASSEX = WNDCLASSEXA;

// The fields run cy, cx, y, x, the reverse of the x, y, width, height argument order of
// CreateWindowEx. Any brace initialisation by position must follow this order. lpCreateParams
// carries the param argument of CreateWindowEx to WM_NCCREATE and WM_CREATE.
struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using CREATESTRUCT = CREATESTRUCTA;
using LPCREATESTRUCT = CREATESTRUCT*;

// Sizes here are stored in POINTs, with x as the width and y as the height; ptMinTrackSize and
// ptMaxTrackSize bound the size a user can drag the window to.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
using LPMINMAXINFO = MINMAXINFO*;

// flags holds SWP_ bits. hwndInsertAfter may be a real window or one of the HWND_ pseudo-handles,
// so compare it before treating it as a window.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};
using LPWINDOWPOS = WINDOWPOS*;

// BeginPaint fills this and EndPaint must get the same record back. rcPaint is the part to redraw,
// in client coordinates; rgbReserved is not for callers.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// The first member of the record a WM_NOTIFY lParam points to, so that lParam can be cast to
// LPNMHDR whatever the control. idFrom is UINT_PTR, wider than the 16-bit ids of WM_COMMAND.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

// key and cmd are 16-bit WORDs. Given the WM_COMMAND form TranslateAccelerator sends, cmd fits the
// low word of wParam.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// length holds sizeof(WINDOWPLACEMENT) in Windows programs; showCmd holds an SW_ code and
// rcNormalPosition the restored rectangle.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// ---- Window classes ----
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
// Class indices are negative like the window ones, and GCLP_HCURSOR (-12) has the same value as
// GWLP_ID. An index means something only together with the function it is passed to.
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCL_STYLE = -26;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;

// ---- Creation and destruction ----
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param);
// Takes the arguments of CreateWindowEx minus exStyle. menuOrId carries a menu handle for a
// top-level window, and for a WS_CHILD window the child id that GetDlgCtrlID returns and
// GetDlgItem searches for.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height, HWND parent,
                  HMENU menuOrId, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls a procedure previously read or replaced through GWLP_WNDPROC, so that a replaced window
// procedure can pass on the messages it does not handle.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Window data ----
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value at index, which lets a caller that replaces GWLP_WNDPROC keep the old
// procedure for CallWindowProc.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Properties are looked up by the name string and hold one HANDLE each; RemoveProp returns the
// value it removes.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// ---- Tree ----
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);
// Finds a child of dialog by the id given as menuOrId at creation; GetDlgCtrlID is the reverse
// lookup.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetDesktopWindow();
HWND FindWindow(LPCSTR className, LPCSTR windowName);
HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
// Calls proc for each top-level window with param passed through; in the Windows contract a FALSE
// return from proc stops the enumeration.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
HWND WindowFromPoint(POINT screenPoint);
// Takes a point in parent's client coordinates, unlike WindowFromPoint, which takes screen
// coordinates.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// ---- Geometry and state ----
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Grows a client rectangle in place into the window rectangle for the given style, so a 640 x 480
// client area can be turned into the width and height to pass to CreateWindowEx.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL hasMenu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL hasMenu, DWORD exStyle);

// ---- Activation, focus and capture ----
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// The window among those `owner` owns (directly or through others) that was activated last,
// when it is still visible and enabled; else `owner` itself.
HWND GetLastActivePopup(HWND owner);
// Inverts the caption's activation look (invert FALSE: back to the window's own); returns
// whether the caption was drawn active before.
BOOL FlashWindow(HWND hwnd, BOOL invert);
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Returns the window that held the capture before; ReleaseCapture ends it and GetCapture reports
// the current holder.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Painting ----
BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, LPCRECT rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
// Each BeginPaint is paired with one EndPaint, as each GetDC or GetWindowDC is paired with
// ReleaseDC.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context over the window's client area (GetDC) or the whole window
// (GetWindowDC). Drawing lands on the window's picture at once, also outside WM_PAINT.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scrollRect, LPCRECT clipRect);
HWND WindowFromDC(HDC dc);

// ---- Messages ----
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
// Reports the reply through result, while the return value tells whether the send completed.
// timeoutMs bounds the wait that the cross-thread SendMessage otherwise has.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           PDWORD_PTR result);
// Unlike SendMessage, it does not wait for a window of another thread to handle the message.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// In the Windows contract it returns 0 when it retrieves WM_QUIT, which PostQuitMessage posts, and
// -1 on error. A loop should therefore continue while the result is greater than 0, not merely
// nonzero.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Key-down messages produce character messages (WM_CHAR and the like) that are posted for later
// retrieval. It must run before DispatchMessage of the same message for those characters to follow
// the key.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
BOOL InSendMessage();
// Lets the handler of a message sent from another thread release the waiting sender early with
// result, before the handler returns.
BOOL ReplyMessage(LRESULT result);
LONG GetMessageTime();
DWORD GetMessagePos();
// Equal names yield the same message id, so separate parts of a program can agree on a message id
// by name alone.
UINT RegisterWindowMessage(LPCSTR name);
// Waits for one of the handles (or all of them with waitAll) or for input of the kinds in
// wakeMask; returns WAIT_OBJECT_0 + index, WAIT_OBJECT_0 + count for input, or WAIT_TIMEOUT.
// Messages sent from other threads are handled while it waits.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs, DWORD wakeMask);
// Has no waitAll argument; MWMO_WAITALL in flags takes its place, and MWMO_INPUTAVAILABLE and
// MWMO_ALERTABLE are further bits of the same flags.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD timeoutMs, DWORD wakeMask, DWORD flags);

// Message filter of modal loops (message boxes, popup menus, dialogs): every modal loop
// offers each message to CallMsgFilter before it dispatches it; a TRUE result means the
// message was consumed. The class framework installs a filter that runs
// PreTranslateMessage from the target window up through its parents and owners.
constexpr int MSGF_DIALOGBOX = 0;
// MSGF_ codes are the code argument of CallMsgFilter and tell the filter which kind of modal loop
// is asking.
constexpr int MSGF_MESSAGEBOX = 1;
constexpr int MSGF_MENU = 2;
BOOL CallMsgFilter(LPMSG msg, int code);

// ---- Timers ----
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// Matches the timer by the same hwnd and id given to SetTimer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
// The bounds of elapseMs: 10 ms up to 0x7FFFFFFF ms, which is 2147483647 ms, about 24.8 days.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// ---- Keyboard and mouse state ----
SHORT GetKeyState(int virtualKey);
// The results are SHORT with the key-down state in the high bit, so a pressed key gives a negative
// value. GetKeyState reflects the messages retrieved so far, while GetAsyncKeyState reflects the
// moment of the call.
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
UINT MapVirtualKey(UINT code, UINT mapType);

// ---- Cursors, icons and sounds (kept as handles; the screen draws a plain arrow) ----
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Returns the cursor set before, so a caller can restore it.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
constexpr UINT DI_NORMAL = 0x0003;
// Draws the icon scaled to width x height (0: the icon's own 32 x 32).
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFree, UINT flags);

// ---- Menus ----
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, idOrPopup carries the HMENU of the submenu cast to UINT_PTR, which is why it is
// pointer-sized rather than a WORD id.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Unlike DeleteMenu, it detaches a popup item without destroying its submenu, so the caller keeps
// the HMENU and remains responsible for it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Returns the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED) or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The previous check state comes back as a DWORD; the "no such item" value -1 reads as 0xFFFFFFFF
// there.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
// The return type is UINT, so the -1 Windows gives for an item that opens a submenu reads as
// 0xFFFFFFFF.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// Runs a modal menu loop. The chosen command is posted to owner as WM_COMMAND and arrives
// after the call returns; with TPM_RETURNCMD it is returned instead and nothing is posted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, LPCRECT ignored);
BOOL EndMenu();
// Menus and accelerator tables by resource id. The resource tables of a program register
// their menus and accelerator tables with RegisterMenuResource/RegisterAcceleratorResource.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// A new bitmap (the caller deletes it) from the resource tables (RegisterBitmapResource).
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// ---- Accelerators ----
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies at most count entries into entries and returns how many it wrote.
int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);
// Turns a matching key message into WM_COMMAND (HIWORD(wParam) == 1) sent to hwnd.
int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg);

// ---- Scroll bars ----
// SB_HORZ and SB_VERT are the window's own bars (WS_HSCROLL/WS_VSCROLL, drawn in its
// non-client area); SB_CTL is a scroll-bar control, reached through its SBM_ messages.
constexpr int SB_HORZ = 0;
// Bar ids 0..3 are codes, not bits. SB_BOTH (3) only makes sense where both window bars are meant,
// as in ShowScrollBar.
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
// Request codes, compared against the low word of a WM_HSCROLL or WM_VSCROLL wParam; horizontal
// and vertical names share values (LINEUP = LINELEFT = 0, up to BOTTOM = RIGHT = 7). A switch
// lists one name of each pair. The thumb position in the high word is only 16 bits wide, so larger
// ranges need GetScrollInfo with SIF_TRACKPOS.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGELEFT = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_PAGERIGHT = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_LEFT = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_RIGHT = 7;
constexpr UINT SB_ENDSCROLL = 8;
// Messages for an SB_CTL scroll-bar control; 0x00E5, 0x00E7 and 0x00E8 have no names here.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;
// Each SIF_ bit selects SCROLLINFO fields: RANGE selects nMin and nMax, PAGE nPage, POS nPos,
// TRACKPOS nTrackPos. SIF_ALL is 0x17 and leaves out SIF_DISABLENOSCROLL (0x8), so keeping a bar
// in place needs SIF_ALL | SIF_DISABLENOSCROLL = 0x1F.
constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
// The LTUP, LEFT and UP names are all 1, and RTDN, RIGHT and DOWN are all 2; ESB_DISABLE_BOTH is
// their union, 3.
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_LEFT = 0x0001;
constexpr UINT ESB_DISABLE_UP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
constexpr UINT ESB_DISABLE_DOWN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;
// cbSize holds sizeof(SCROLLINFO) and fMask says which of the remaining fields are meant.
struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;
// Sets the values and returns the position. For a window bar, a range with nothing to
// scroll hides the bar (the client area grows, WM_SIZE) and a range to scroll shows it;
// with SIF_DISABLENOSCROLL the bar stays and is disabled instead.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
// SIF_TRACKPOS gives the thumb's position while the user drags it.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
// ESB_ flags; FALSE when the arrows were already in that state.
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// ---- Screen geometry, colours and metrics ----
int GetSystemMetrics(int index);
// With SPI_GETWORKAREA, param points to a RECT that receives the work area.
BOOL SystemParametersInfo(UINT action, UINT uiParam, PVOID param, UINT winIni);

// ---- Drawing helpers of the window manager ----
BOOL DrawFocusRect(HDC dc, const RECT* rect);
// The outer border uses bits 0x1 (raised) and 0x2 (sunken), and the inner border uses 0x4 and 0x8.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
// Each EDGE_ combines one outer and one inner bit: RAISED 0x5, SUNKEN 0xA, ETCHED 0x6 (sunken
// outer, raised inner) and BUMP 0x9 (the reverse).
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
// BF_RECT is all four sides, 0xF. BF_MIDDLE and BF_ADJUST are separate bits above it. BF_ADJUST
// shrinks rect by the border drawn, which is why DrawEdge takes a non-const LPRECT.
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_ADJUST = 0x2000;
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags);
