/*
 * Maps each of the 16 channel rows to its check, name and unit control ids, and gives the editing
 * dialogs shared helpers built on those ids. ChannelTable binds the controls, fills names and
 * units from the live header, enables the check boxes of recorded channels and exchanges all three
 * columns through DDX. Bind must run before EnableRecordedRows, whose loop skips any row with no
 * bound check box. The free helpers read the live recording conditions, filter key-downs and place
 * windows.
 */
#include "recorder/dialogs/editing/channel_table.h"

#include <algorithm>

#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/editing/editing_ids.h"

namespace wv::editing {
namespace {
constexpr int kBelowBarGap = 10;
// Every id helper and IsRecorded pass the row through this clamp, so a row such as -3 or 20 lands
// on row 0 or 15 and never indexes past the 16 rows.
int Clamp(int c) { return std::clamp(c, 0, kTableRows - 1); }
}  // namespace

int ChannelCheckId(int c) {
  c = Clamp(c);
  // Row 0's check box stands apart; from row 1 on, the check boxes interleave with the names and
  // units, three ids per row: row 1 has check 1057, name 1058, unit 1059, and row 2 has 1060,
  // 1061, 1062.
  return c == 0 ? IDC_TABLE_CHECK_FIRST : 1057 + 3 * (c - 1);
}
int ChannelNameId(int c) { return IDC_TABLE_NAME_FIRST + 3 * Clamp(c); }
int ChannelUnitId(int c) { return IDC_TABLE_UNIT_FIRST + 3 * Clamp(c); }

int CurrentClock() {
  if (!g_pRecCondition) return 0;
  const double period = g_pRecCondition->LiveHeader().samplingPeriodMs;
  // Looks for the rate-table entry whose period equals the live header's; the first match wins.
  for (int i = 0; i < wv::kRateCount; ++i)
    if (wv::RatePeriodMs(i) == period) return i;
  return 0;
}

bool IsRecorded(int c) { return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[Clamp(c)] == 1; }

void ChannelTable::Bind(CWnd* dialog) {
  for (int c = 0; c < kTableRows; ++c) {
    checks[c] = dialog->GetDlgItem(ChannelCheckId(c));
    names[c] = dialog->GetDlgItem(ChannelNameId(c));
    units[c] = dialog->GetDlgItem(ChannelUnitId(c));
  }
}

void ChannelTable::LoadTexts(bool recordedOnly) {
  for (int c = 0; c < kTableRows; ++c) {
    name[c].Empty();
    unit[c].Empty();
    // Both strings are emptied first, so a skipped row (no conditions, or an unrecorded channel
    // under recordedOnly) shows blank instead of keeping its previous text.
    if (!g_pRecCondition || (recordedOnly && !IsRecorded(c))) continue;
    const WvChannelRecord& r = g_pRecCondition->LiveHeader().channels[c];
    name[c] = wv::ReadTextField(r.name).c_str();
    unit[c] = wv::ReadTextField(r.unit).c_str();
  }
}

void ChannelTable::EnableRecordedRows(bool disableOnly) {
  for (int c = 0; c < kTableRows; ++c) {
    if (!checks[c]) continue;
    // An unrecorded channel's box is always disabled; a recorded one is enabled only when
    // disableOnly is false, and is otherwise left as it was.
    if (!IsRecorded(c))
      checks[c]->EnableWindow(FALSE);
    else if (!disableOnly)
      checks[c]->EnableWindow(TRUE);
  }
}

void ChannelTable::Exchange(CDataExchange* dx) {
  for (int c = 0; c < kTableRows; ++c) {
    DDX_Check(dx, ChannelCheckId(c), checked[c]);
    DDX_Text(dx, ChannelNameId(c), name[c]);
    DDX_Text(dx, ChannelUnitId(c), unit[c]);
  }
}

bool IsKeyDownOf(const MSG* msg, std::initializer_list<int> keys) {
  if (msg->message != WM_KEYDOWN) return false;
  return std::find(keys.begin(), keys.end(), static_cast<int>(msg->wParam)) != keys.end();
}

void CenterWindowOnScreen(CWnd* window) {
  if (!window || !::IsWindow(window->m_hWnd)) return;
  CRect own;
  window->GetWindowRect(&own);
  // A window wider or taller than the screen gives a negative centred offset, which is raised to 0
  // and pins the window to the left or top edge.
  const int left = std::max(0, (::GetSystemMetrics(SM_CXSCREEN) - own.Width()) / 2);
  const int top = std::max(0, (::GetSystemMetrics(SM_CYSCREEN) - own.Height()) / 2);
  window->MoveWindow(left, top, own.Width(), own.Height(), TRUE);
}

void PlaceDialogBelowBarRect(CWnd* window, int slot) { wv::bars::PlaceDialogUnderGraph(window, slot, kBelowBarGap); }

}  // namespace wv::editing
