// What the editing dialogs share: the 16-row channel table (a check box, the name and the unit
// of every channel, at fixed control ids), the key filters, and where a dialog appears.
#pragma once

#include <initializer_list>

#include "platform/dialog/afx_dialog.h"

namespace wv::editing {

inline constexpr int kTableRows = 16;

// Control ids of channel c's row (c clamped to 0..15).
int ChannelCheckId(int c);
int ChannelNameId(int c);
int ChannelUnitId(int c);

// Index of the sampling rate whose period equals the current one (0 when none does).
int CurrentClock();

// 1 when channel c (clamped to 0..15) is recorded in the live conditions.
bool IsRecorded(int c);

// The table of one dialog: its controls, and the values exchanged with them.
struct ChannelTable {
  CWnd* checks[kTableRows] = {};
  CWnd* names[kTableRows] = {};
  CWnd* units[kTableRows] = {};
  int checked[kTableRows] = {};
  CString name[kTableRows];
  CString unit[kTableRows];

  // Looks the 48 controls up in `dialog` (again after anything may have replaced them).
  void Bind(CWnd* dialog);
  // Name and unit of every channel from the live conditions; with `recordedOnly` the rows of
  // channels that are not recorded stay empty.
  void LoadTexts(bool recordedOnly = false);
  // Enables the check box of every recorded channel; with `disableOnly` the others are only
  // disabled and a recorded row keeps its state.
  void EnableRecordedRows(bool disableOnly = false);
  // DDX of the check states, names and units.
  void Exchange(CDataExchange* dx);
};

// Key filter of a dialog's PreTranslateMessage: true when msg is a key-down of one of `keys`
// (the dialog then drops it).
bool IsKeyDownOf(const MSG* msg, std::initializer_list<int> keys);

// Centres the window on the screen, keeping its size, never above or left of the screen.
void CenterWindowOnScreen(CWnd* window);
// Puts the window (size kept) 10 pixels below job-bar slot `slot`, centred on the bar.
void PlaceDialogBelowBarRect(CWnd* window, int slot);

// The panel slots of the graph engine's stored bar rectangles used by the editing dialogs.
enum BarRectSlot : int { kFourOperationsBarRect = 0, kOperationDialogBarRect = 1, kGeneratorBarRect = 2 };

}  // namespace wv::editing
