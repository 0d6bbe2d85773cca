// Style bits, class names and common identifiers of the standard and common controls, shared
// by the controls, the dialog kit and the resource compiler (which reads scripts with them).
#pragma once

#include "platform/base/wintypes.h"

// ---- Class names ----
inline constexpr char WC_BUTTON[] = "Button";
// Each of these strings is the class name a window is created under; the date picker, for one,
// passes MONTHCAL_CLASS to CreateWindowEx for its drop-down calendar, so a changed string changes
// which class a script or such a call reaches.
inline constexpr char WC_STATIC[] = "Static";
inline constexpr char WC_EDIT[] = "Edit";
inline constexpr char WC_COMBOBOX[] = "ComboBox";
inline constexpr char WC_LISTBOX[] = "ListBox";
inline constexpr char WC_SCROLLBAR[] = "ScrollBar";
inline constexpr char UPDOWN_CLASS[] = "msctls_updown32";
inline constexpr char PROGRESS_CLASS[] = "msctls_progress32";
inline constexpr char WC_LISTVIEW[] = "SysListView32";
inline constexpr char WC_HEADER[] = "SysHeader32";
inline constexpr char DATETIMEPICK_CLASS[] = "SysDateTimePick32";
inline constexpr char MONTHCAL_CLASS[] = "SysMonthCal32";
inline constexpr char WC_TABCONTROL[] = "SysTabControl32";
inline constexpr char WC_COMBOLBOX[] = "ComboLBox";  // the drop-down list of a combo box

// ---- Identifiers of the standard buttons (the message-box answers share them) ----
constexpr int IDC_STATIC = -1;

// ---- Dialog styles ----
constexpr DWORD DS_ABSALIGN = 0x01;
// From DS_ABSALIGN to DS_CONTEXTHELP every dialog style is a single bit of its own, so they
// combine freely with |.
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_3DLOOK = 0x04;
constexpr DWORD DS_FIXEDSYS = 0x08;
constexpr DWORD DS_NOFAILCREATE = 0x10;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
// Not a bit of its own but DS_SETFONT | DS_FIXEDSYS (0x48): a test for it has to check that both
// bits are set, (style & DS_SHELLFONT) == DS_SHELLFONT, since a nonzero result may mean only one
// of them.
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

// ---- Buttons ----
constexpr DWORD BS_PUSHBUTTON = 0x0;
// BS_PUSHBUTTON through BS_OWNERDRAW are kinds, not bits: they are numbers in the low four bits,
// and BS_CHECKBOX (2) | BS_RADIOBUTTON (4) would read as BS_AUTO3STATE (6). Choose one kind and
// test it as (style & BS_TYPEMASK) == kind.
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_USERBUTTON = 0x8;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
// The same bit as BS_LEFTTEXT, so either name sets and tests the one flag.
constexpr DWORD BS_RIGHTBUTTON = BS_LEFTTEXT;
// Zero: a button shows text when neither BS_ICON nor BS_BITMAP is set, and style & BS_TEXT is
// false for every style.
constexpr DWORD BS_TEXT = 0x0;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_LEFT = 0x100;
constexpr DWORD BS_RIGHT = 0x200;
// BS_CENTER is BS_LEFT | BS_RIGHT (0x300), and BS_VCENTER below is BS_TOP | BS_BOTTOM (0xC00).
// Each alignment is a two-bit field: mask with the centre value and compare, because a plain test
// for BS_LEFT also matches a centred button.
constexpr DWORD BS_CENTER = 0x300;
constexpr DWORD BS_TOP = 0x400;
constexpr DWORD BS_BOTTOM = 0x800;
constexpr DWORD BS_VCENTER = 0xC00;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;
constexpr DWORD BS_FLAT = 0x8000;

// ---- Edits ----
constexpr DWORD ES_LEFT = 0x0;
// ES_LEFT is zero; ES_CENTER and ES_RIGHT are separate bits, and the edit control checks ES_CENTER
// first when both are set.
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_OEMCONVERT = 0x400;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// ---- Statics ----
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_GRAYRECT = 0x5;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_BLACKFRAME = 0x7;
constexpr DWORD SS_GRAYFRAME = 0x8;
constexpr DWORD SS_WHITEFRAME = 0x9;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// Statics from SS_LEFT to SS_ETCHEDFRAME are numbers under this mask, not bits: SS_ICON (3) is
// SS_CENTER | SS_RIGHT, so a kind is tested as (style & SS_TYPEMASK) == kind. The flags above 0x1F
// are single bits that combine freely.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_RIGHTJUST = 0x400;
constexpr DWORD SS_SUNKEN = 0x1000;

// ---- Combo boxes ----
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
// CBS_DROPDOWNLIST is CBS_SIMPLE | CBS_DROPDOWN, so the three kinds live in the low two bits and
// are compared as a value; a plain test for CBS_DROPDOWN also matches a drop-down list.
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_OEMCONVERT = 0x80;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x800;

// ---- List boxes ----
constexpr DWORD LBS_NOTIFY = 0x1;
constexpr DWORD LBS_SORT = 0x2;
constexpr DWORD LBS_NOREDRAW = 0x4;
constexpr DWORD LBS_MULTIPLESEL = 0x8;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD LBS_HASSTRINGS = 0x40;
constexpr DWORD LBS_USETABSTOPS = 0x80;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x100;
constexpr DWORD LBS_MULTICOLUMN = 0x200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x400;
constexpr DWORD LBS_EXTENDEDSEL = 0x800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
constexpr DWORD LBS_NOSEL = 0x4000;
// Mixes list-box bits with two window-style bits written as literals; the whole value is
// 0x00A00003.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | 0x00200000 /*WS_VSCROLL*/ | 0x00800000 /*WS_BORDER*/;

// ---- Scroll bars ----
constexpr DWORD SBS_HORZ = 0x0;
// SBS_HORZ is zero, so a scroll bar is horizontal unless SBS_VERT is set.
constexpr DWORD SBS_VERT = 0x1;

// ---- Common controls ----
constexpr DWORD CCS_TOP = 0x1;
constexpr DWORD CCS_NOMOVEY = 0x2;
// CCS_BOTTOM (3) is CCS_TOP | CCS_NOMOVEY, so a bottom-aligned control also passes a test for
// CCS_TOP; compare the low two bits as a value.
constexpr DWORD CCS_BOTTOM = 0x3;
constexpr DWORD CCS_NORESIZE = 0x4;
constexpr DWORD CCS_NOPARENTALIGN = 0x8;
constexpr DWORD CCS_NODIVIDER = 0x40;

constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;
constexpr DWORD UDS_HOTTRACK = 0x100;

constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;

// The four list views are the values 0 to 3 under LVS_TYPEMASK. LVS_ICON is zero and LVS_LIST
// equals the mask, so the view is read as style & LVS_TYPEMASK, never by testing single bits.
constexpr DWORD LVS_ICON = 0x0;
constexpr DWORD LVS_REPORT = 0x1;
constexpr DWORD LVS_SMALLICON = 0x2;
constexpr DWORD LVS_LIST = 0x3;
constexpr DWORD LVS_TYPEMASK = 0x3;
constexpr DWORD LVS_SINGLESEL = 0x4;
constexpr DWORD LVS_SHOWSELALWAYS = 0x8;
constexpr DWORD LVS_SORTASCENDING = 0x10;
constexpr DWORD LVS_SORTDESCENDING = 0x20;
constexpr DWORD LVS_SHAREIMAGELISTS = 0x40;
constexpr DWORD LVS_NOLABELWRAP = 0x80;
constexpr DWORD LVS_AUTOARRANGE = 0x100;
constexpr DWORD LVS_EDITLABELS = 0x200;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x400;
constexpr DWORD LVS_ALIGNLEFT = 0x800;
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;

constexpr DWORD DTS_SHORTDATEFORMAT = 0x0;
constexpr DWORD DTS_UPDOWN = 0x1;
constexpr DWORD DTS_SHOWNONE = 0x2;
constexpr DWORD DTS_LONGDATEFORMAT = 0x4;
// The date formats are values, not bits. DTS_TIMEFORMAT (9) includes DTS_UPDOWN (1), which is why
// every time picker spins, and DTS_SHORTDATECENTURYFORMAT (0xC) includes DTS_LONGDATEFORMAT (4).
// The picker therefore tests (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT.
constexpr DWORD DTS_TIMEFORMAT = 0x9;
constexpr DWORD DTS_SHORTDATECENTURYFORMAT = 0xC;
constexpr DWORD DTS_APPCANPARSE = 0x10;
constexpr DWORD DTS_RIGHTALIGN = 0x20;

// TCS_TABS and TCS_SINGLELINE are zero: they name the defaults, a style without TCS_BUTTONS or
// TCS_MULTILINE.
constexpr DWORD TCS_TABS = 0x0;
constexpr DWORD TCS_SINGLELINE = 0x0;
// TCS_BOTTOM and TCS_RIGHT are the same bit (0x2), so the value alone cannot tell which one was
// meant.
constexpr DWORD TCS_BOTTOM = 0x2;
constexpr DWORD TCS_RIGHT = 0x2;
constexpr DWORD TCS_FLATBUTTONS = 0x8;
constexpr DWORD TCS_HOTTRACK = 0x40;
constexpr DWORD TCS_VERTICAL = 0x80;
constexpr DWORD TCS_BUTTONS = 0x100;
constexpr DWORD TCS_MULTILINE = 0x200;
constexpr DWORD TCS_FIXEDWIDTH = 0x400;
constexpr DWORD TCS_RAGGEDRIGHT = 0x800;
constexpr DWORD TCS_TOOLTIPS = 0x4000;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;
