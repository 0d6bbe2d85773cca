// Accelerator tables and TranslateAccelerator.
#include <map>
#include <mutex>

#include "platform/window/window_state.h"
#include "platform/window/window_system.h"

namespace {

// Guards both the table map and nextAccel.
std::mutex accelMutex;
std::map<std::uintptr_t, std::vector<ACCEL>>& Tables() {
  // Created once on the heap and never destroyed.
  static auto* t = new std::map<std::uintptr_t, std::vector<ACCEL>>;
  return *t;
}
// Each new table takes the next id, four apart; ids are not reused after a table is destroyed.
std::uintptr_t nextAccel = 0x40000;

// Returns a copy made under the lock, so callers walk entries without holding it; an unknown
// handle gives no entries.
std::vector<ACCEL> Entries(HACCEL h) {
  std::lock_guard lock(accelMutex);
  auto it = Tables().find(reinterpret_cast<std::uintptr_t>(h));
  return it == Tables().end() ? std::vector<ACCEL>{} : it->second;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  // Null entries or a count of zero or less makes no table.
  if (!entries || count <= 0) return nullptr;
  std::lock_guard lock(accelMutex);
  const std::uintptr_t id = nextAccel;
  nextAccel += 4;
  Tables().emplace(id, std::vector<ACCEL>(entries, entries + count));
  return reinterpret_cast<HACCEL>(id);
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard lock(accelMutex);
  return Tables().erase(reinterpret_cast<std::uintptr_t>(table)) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
  const auto all = Entries(table);
  // With no buffer the answer is the table's size; otherwise at most count entries are copied.
  if (!entries) return static_cast<int>(all.size());
  int n = 0;
  for (; n < count && n < static_cast<int>(all.size()); ++n) entries[n] = all[static_cast<std::size_t>(n)];
  return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!hwnd || !table || !msg) return 0;
  // Only key-down and character messages can match; others fall through to 0.
  const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  const bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : Entries(table)) {
    // A virtual-key entry needs Shift, Ctrl and Alt exactly as flagged: Ctrl+S matches with Ctrl
    // down, but not with Ctrl+Shift. A character entry checks only Alt.
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg->wParam) continue;
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (!charMsg || a.key != msg->wParam) continue;
      if (((a.fVirt & FALT) != 0) != alt) continue;
    }
    // A disabled window (its modal dialog or box is up) gets no commands, and a command
    // whose menu item is greyed is not sent.
    HWND top = hwnd;
    while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
    if (top && !IsWindowEnabled(top)) return 0;
    bool enabled = true;
    // A greyed command still consumes the key: 1 comes back with nothing sent.
    if (HMENU menu = GetMenu(top); menu && wv::win::MenuHasCommand(menu, a.cmd, &enabled) && !enabled) return 1;
    // High word 1 in WM_COMMAND marks the command as coming from an accelerator.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
