// Data exchange between dialog controls and members, and validation. A field that does not
// convert or validate shows the standard message box, takes the focus and stops the
// exchange.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/dialog/afx_dialog.h"

// Records the control so that a later failure focuses it. The edit flag is cleared so that Fail
// does not select text in a non-edit. An id that is not in the dialog gives a null handle.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  m_idLastControl = h;
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND h = PrepareCtrl(id);
  m_bEditLastControl = TRUE;
  return h;
}

// The focus moves only while saving, and only to a window that still exists. The exception is
// thrown in every case, so no later field of the exchange runs.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl && ::IsWindow(m_idLastControl)) {
    wv::dlg::FocusControl(m_pDlgWnd->m_hWnd, m_idLastControl, m_bEditLastControl != FALSE);
  }
  AfxThrowUserException();
}

namespace {

[[noreturn]] void Refuse(CDataExchange* dx, const std::string& text) {
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// The buffer holds one extra byte for the terminator and is then cut to the count actually copied;
// a null handle or a failed read gives an empty string.
std::string WindowText(HWND h) {
  if (!h) return {};
  const int n = ::GetWindowTextLength(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  const int got = ::GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

// Only spaces and tabs are trimmed; any other character stays and makes the number parsers refuse
// the text.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole decimal number within [minVal, maxVal] (blanks around it allowed).
std::optional<long long> ParseInteger(std::string_view text, long long minVal, long long maxVal) {
  text = TrimBlanks(text);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Stops accumulating before a long long can overflow; anything larger is beyond every range
    // the DDX_Text overloads pass, so it would be refused anyway.
    if (v > (1LL << 40)) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < minVal || v > maxVal) return std::nullopt;
  return v;
}

std::optional<double> ParseReal(std::string_view text) {
  const std::string s(TrimBlanks(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // strtod must consume the whole text, so "1.5x" is refused. Overflowing values, infinities and
  // NaN are refused as well.
  if (*end || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Loading writes the member as decimal text. Saving parses the text against the limits of T and
// shows the signed or unsigned message when it does not fit.
template <typename T>
void ExchangeInteger(CDataExchange* dx, int id, T& value, long long minVal, long long maxVal, bool isUnsigned) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    char text[32];
    if (isUnsigned)
      std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    else
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
    ::SetWindowText(h, text);
    return;
  }
  const auto v = ParseInteger(WindowText(h), minVal, maxVal);
  if (!v) Refuse(dx, isUnsigned ? "正の整数を入力してください。" : "整数を入力してください。");
  // The range check above holds the value within the limits passed for T, so the cast keeps it
  // unchanged.
  value = static_cast<T>(*v);
}

// The text is written with digits significant digits (FLT_DIG for float, DBL_DIG for double). A
// text such as 1e39 parses as a double but exceeds FLT_MAX, so it is refused for a float member.
template <typename T>
void ExchangeReal(CDataExchange* dx, int id, T& value, int digits) {
  HWND h = dx->PrepareEditCtrl(id);
  if (!dx->m_bSaveAndValidate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    ::SetWindowText(h, text);
    return;
  }
  const auto v = ParseReal(WindowText(h));
  if (!v || (sizeof(T) == sizeof(float) && std::fabs(*v) > FLT_MAX)) Refuse(dx, "数値を入力してください。");
  value = static_cast<T>(*v);
}

// The radio buttons of the group that starts at firstId.
std::vector<HWND> RadioGroup(HWND dialog, int firstId) {
  std::vector<HWND> group;
  HWND h = ::GetDlgItem(dialog, firstId);
  for (bool first = true; h; h = ::GetWindow(h, GW_HWNDNEXT), first = false) {
    const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
    if (!first && (style & WS_GROUP)) break;
    if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) group.push_back(h);
  }
  return group;
}

template <typename T>
void CheckRange(CDataExchange* dx, T value, T minVal, T maxVal, const char* format) {
  // Ranges are checked only while saving; loading never refuses.
  if (!dx->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char text[160];
  std::snprintf(text, sizeof text, format, minVal, maxVal);
  Refuse(dx, text);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& v) { ExchangeInteger(dx, id, v, INT32_MIN, INT32_MAX, false); }
// The minimum of 0 makes a negative text such as "-1" fail for unsigned members.
void DDX_Text(CDataExchange* dx, int id, UINT& v) { ExchangeInteger(dx, id, v, 0, UINT32_MAX, true); }
// long takes the 32-bit range, the same as int.
void DDX_Text(CDataExchange* dx, int id, long& v) { ExchangeInteger(dx, id, v, INT32_MIN, INT32_MAX, false); }
void DDX_Text(CDataExchange* dx, int id, short& v) { ExchangeInteger(dx, id, v, INT16_MIN, INT16_MAX, false); }
void DDX_Text(CDataExchange* dx, int id, BYTE& v) { ExchangeInteger(dx, id, v, 0, 255, true); }
void DDX_Text(CDataExchange* dx, int id, float& v) { ExchangeReal(dx, id, v, FLT_DIG); }
void DDX_Text(CDataExchange* dx, int id, double& v) { ExchangeReal(dx, id, v, DBL_DIG); }

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = WindowText(h).c_str();
  else
    ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* dx, int id, LPSTR value, int maxBytes) {
  HWND h = dx->PrepareEditCtrl(id);
  // PrepareEditCtrl runs before the early return, so the field is still recorded for a following
  // DDV call.
  if (!value || maxBytes <= 0) return;
  if (dx->m_bSaveAndValidate) {
    const std::string text = WindowText(h);
    wv::mbcs::CopyToField(value, static_cast<size_t>(maxBytes), text);
  } else {
    ::SetWindowText(h, value);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* dx, int firstId, int& value) {
  dx->PrepareCtrl(firstId);
  const auto group = RadioGroup(dx->m_pDlgWnd->m_hWnd, firstId);
  if (dx->m_bSaveAndValidate) {
    // -1 means that no button of the group is checked. If several are checked, the last one wins.
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (::SendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED) value = static_cast<int>(i);
  } else {
    for (size_t i = 0; i < group.size(); ++i)
      ::SendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control that is already attached is left alone, so repeated exchanges subclass it only once.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (h) control.SubclassWindow(h);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = WindowText(h).c_str();
    return;
  }
  const DWORD style = static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
  // The low two style bits select the combo type. Only a drop-down list has no edit, so it can
  // show nothing but one of its items.
  if ((style & 0x3) == CBS_DROPDOWNLIST) {
    if (::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                      reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value))) < 0)
      ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  } else {
    ::SetWindowText(h, value);
  }
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = WindowText(h).c_str();
    return;
  }
  const LRESULT i = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
  if (i >= 0)
    ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  else if ((::GetWindowLong(h, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST)
    ::SetWindowText(h, value);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    index = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // With no selection the member becomes empty. LB_GETTEXT writes a terminator, so the buffer
    // has one more byte than the length and is shrunk again afterwards.
    const int i = static_cast<int>(::SendMessage(h, LB_GETCURSEL, 0, 0));
    std::string text;
    if (i >= 0) {
      text.resize(static_cast<size_t>(::SendMessage(h, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1);
      ::SendMessage(h, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      text.resize(text.size() - 1);
    }
    value = text.c_str();
  } else if (::SendMessage(h, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value))) < 0) {
    ::SendMessage(h, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    value = ::GetScrollPos(h, SB_CTL);
  else
    ::SetScrollPos(h, SB_CTL, value, TRUE);
}

void DDX_DateTimeCtrl(CDataExchange* dx, int id, SYSTEMTIME& value) {
  HWND h = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate)
    ::SendMessage(h, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
  else
    ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

// Relies on being called right after the DDX_Text of the same field, because the edit it limits or
// focuses is the one that call recorded.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxBytes) {
  if (!dx->m_bSaveAndValidate) {
    // Loading: the edit itself keeps the user within the limit.
    if (dx->m_idLastControl && dx->m_bEditLastControl)
      ::SendMessage(dx->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, maxBytes)), 0);
    return;
  }
  if (value.GetLength() <= maxBytes) return;
  char text[128];
  std::snprintf(text, sizeof text, "%d 文字以内で入力してください。", maxBytes);
  Refuse(dx, text);
}

void DDV_MinMaxInt(CDataExchange* dx, int v, int lo, int hi) {
  CheckRange(dx, v, lo, hi, "%d から %d までの整数を入力してください。");
}
void DDV_MinMaxUInt(CDataExchange* dx, UINT v, UINT lo, UINT hi) {
  CheckRange(dx, v, lo, hi, "%u から %u までの整数を入力してください。");
}
void DDV_MinMaxLong(CDataExchange* dx, long v, long lo, long hi) {
  CheckRange(dx, v, lo, hi, "%ld から %ld までの整数を入力してください。");
}
void DDV_MinMaxShort(CDataExchange* dx, short v, short lo, short hi) {
  // short and BYTE are widened to int so the values match the %d format.
  CheckRange<int>(dx, v, lo, hi, "%d から %d までの整数を入力してください。");
}
void DDV_MinMaxByte(CDataExchange* dx, BYTE v, BYTE lo, BYTE hi) {
  CheckRange<int>(dx, v, lo, hi, "%d から %d までの整数を入力してください。");
}
void DDV_MinMaxFloat(CDataExchange* dx, float v, float lo, float hi) {
  // float is widened to double to match %g.
  CheckRange<double>(dx, v, lo, hi, "%g から %g までの数値を入力してください。");
}
void DDV_MinMaxDouble(CDataExchange* dx, double v, double lo, double hi) {
  CheckRange(dx, v, lo, hi, "%g から %g までの数値を入力してください。");
}
