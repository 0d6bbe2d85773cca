// Registers the control classes once per process.
#include <mutex>

#include "platform/controls/control_base.h"
#include "platform/controls/control_procs.h"

namespace wv::ctl {
namespace {

// Every class gets CS_GLOBALCLASS and CS_DBLCLKS on top of style, and the arrow cursor unless
// another cursor is given.
void Register(const char* name, WNDPROC proc, UINT style = 0, HCURSOR cursor = nullptr) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hCursor = cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

void RegisterStandardControls() {
  // call_once registers each class exactly once, even when calls repeat or arrive from several
  // threads at the same time.
  static std::once_flag once;
  std::call_once(once, [] {
    Register(WC_STATIC, StaticProc);
    Register(WC_BUTTON, ButtonProc);
    Register(WC_EDIT, EditProc, 0, LoadCursor(nullptr, IDC_IBEAM));
    Register(WC_LISTBOX, ListBoxProc);
    Register(WC_COMBOBOX, ComboBoxProc);
    // The combo's drop list and, below, the month calendar also request CS_SAVEBITS.
    Register(WC_COMBOLBOX, ComboListProc, CS_SAVEBITS);
    Register(WC_SCROLLBAR, ScrollBarProc);
  });
}

void RegisterCommonControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    Register(UPDOWN_CLASS, UpDownProc);
    Register(PROGRESS_CLASS, ProgressProc);
    Register(WC_LISTVIEW, ListViewProc);
    Register(DATETIMEPICK_CLASS, DateTimeProc);
    Register(MONTHCAL_CLASS, MonthCalendarProc, CS_SAVEBITS);
    Register(WC_TABCONTROL, TabProc);
  });
}

}  // namespace wv::ctl
