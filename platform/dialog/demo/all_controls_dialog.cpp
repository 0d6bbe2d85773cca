/*
 * Shows one dialog that uses each kind of data exchange: edits with limits, a spin control, a
 * check box, a radio group, a combo, a list, a memo and a date. ResultLines turns the exchanged
 * members into UTF-8 key=value lines, printing an index as its item text. When the paths are set,
 * OnOK and OnCancel save a screenshot before closing. OnShown writes every control's screen
 * rectangle to a file once the dialog is actually shown.
 */
#include "platform/dialog/demo/all_controls_dialog.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/base/mbcs.h"
#include "platform/resource/tests/data/sample_ids.h"
#include "platform/screen/screen.h"

namespace {

constexpr UINT WM_DIALOG_SHOWN = WM_USER + 301;
// Parallel to the combo's items, the list's items and the radio group's order, so an exchanged
// index picks its text from these arrays.
const char* const kKinds[] = {"電圧", "電流", "温度"};
const char* const kListItems[] = {"一", "二", "三", "四"};
const char* const kDirections[] = {"up", "down", "none"};

std::string Utf8(const CString& cp932) { return wv::mbcs::Cp932ToUtf8(static_cast<const char*>(cp932)); }

// An index outside the table, such as -1 for no selection, is printed as the number itself.
template <std::size_t N>
std::string Item(const char* const (&items)[N], int index) {
  return index >= 0 && index < static_cast<int>(N) ? wv::mbcs::Cp932ToUtf8(items[index]) : std::to_string(index);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAllControlsDialog, CDialog)
ON_MESSAGE(WM_DIALOG_SHOWN, &CAllControlsDialog::OnShown)
END_MESSAGE_MAP()

CAllControlsDialog::CAllControlsDialog() : CDialog(IDD_ALL) {}

BOOL CAllControlsDialog::OnInitDialog() {
  // The items are added before the base initialisation loads the members, so the index exchanges
  // find items to select.
  for (const char* k : kKinds) SendDlgItemMessage(IDC_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  for (const char* k : kListItems) SendDlgItemMessage(IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  CDialog::OnInitDialog();
  // m_spin has a window only after the base call's exchange has run DDX_Control, so its range is
  // set afterwards.
  m_spin.SetRange32(0, 99);
  // The modal loop shows the dialog before it handles posted messages: the rectangles are
  // written once they are final.
  PostMessage(WM_DIALOG_SHOWN);
  return TRUE;
}

void CAllControlsDialog::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_NAME, m_name);
  DDV_MaxChars(dx, m_name, 20);
  DDX_Text(dx, IDC_COUNT, m_count);
  DDV_MinMaxInt(dx, m_count, 0, 99);
  DDX_Control(dx, IDC_COUNT_SPIN, m_spin);
  DDX_Text(dx, IDC_FACTOR, m_factor);
  DDX_Check(dx, IDC_ENABLE, m_enable);
  DDX_Radio(dx, IDC_UP, m_direction);
  DDX_CBIndex(dx, IDC_KIND, m_kind);
  DDX_LBIndex(dx, IDC_LIST, m_listIndex);
  DDX_Text(dx, IDC_MEMO, m_memo);
  DDX_DateTimeCtrl(dx, IDC_DATE, m_date);
}

void CAllControlsDialog::OnOK() {
  // Taken before the base call ends the dialog, while the window is still on screen.
  if (!screenshotPath.empty()) wv::screen::SaveScreenshot(screenshotPath);
  CDialog::OnOK();
}

void CAllControlsDialog::OnCancel() {
  if (!screenshotPath.empty()) wv::screen::SaveScreenshot(screenshotPath);
  CDialog::OnCancel();
}

std::vector<std::string> CAllControlsDialog::ResultLines(INT_PTR result) const {
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", m_date.wYear, m_date.wMonth, m_date.wDay);
  char factor[32];
  std::snprintf(factor, sizeof factor, "%g", m_factor);
  return {"result=" + std::string(result == IDOK       ? "IDOK"
                                  : result == IDCANCEL ? "IDCANCEL"
                                                       : std::to_string(result)),
          "name=" + Utf8(m_name),
          "count=" + std::to_string(m_count),
          "factor=" + std::string(factor),
          "enabled=" + std::to_string(m_enable),
          "direction=" + Item(kDirections, m_direction),
          "kind=" + Item(kKinds, m_kind),
          "list=" + Item(kListItems, m_listIndex),
          "memo=" + Utf8(m_memo),
          "date=" + std::string(date)};
}

std::vector<std::string> CAllControlsDialog::LayoutLines() const {
  static const struct {
    const char* key;
    int id;
  } kControls[] = {{"name", IDC_NAME},     {"count", IDC_COUNT}, {"spin", IDC_COUNT_SPIN}, {"factor", IDC_FACTOR},
                   {"enable", IDC_ENABLE}, {"up", IDC_UP},       {"down", IDC_DOWN},       {"none", IDC_NONE},
                   {"kind", IDC_KIND},     {"list", IDC_LIST},   {"memo", IDC_MEMO},       {"ok", IDOK},
                   {"cancel", IDCANCEL}};
  auto line = [](const char* key, HWND h) {
    RECT r{};
    ::GetWindowRect(h, &r);
    // GetWindowRect gives screen coordinates, so each line reads key left top right bottom in
    // pixels.
    return std::string(key) + ' ' + std::to_string(r.left) + ' ' + std::to_string(r.top) + ' ' +
           std::to_string(r.right) + ' ' + std::to_string(r.bottom);
  };
  std::vector<std::string> lines{line("dialog", m_hWnd)};
  for (const auto& c : kControls) lines.push_back(line(c.key, ::GetDlgItem(m_hWnd, c.id)));
  return lines;
}

LRESULT CAllControlsDialog::OnShown(WPARAM, LPARAM) {
  if (layoutPath.empty()) return 0;
  // Written beside and renamed, so a reader never sees half a file.
  const std::filesystem::path path(layoutPath);
  std::filesystem::path partial = path;
  partial += ".part";
  {
    std::ofstream out(partial);
    for (const std::string& l : LayoutLines()) out << l << '\n';
  }
  std::error_code ec;
  // Rename failures land in ec and are ignored; the .part file then stays behind.
  std::filesystem::rename(partial, path, ec);
  return 0;
}
