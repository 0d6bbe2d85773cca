// What the analog and the perspiration recording-items pages share: the grid of channel names
// and units with its keyboard, and the record time (hours, minutes, seconds with their spins and
// reset buttons, and the longest record the memory holds). Both page templates give these
// controls the same ids.
#pragma once

#include <string>

#include "platform/dialog/afx_propsheet.h"

namespace wv::bars {
// The refusal of a record time longer than the maximum shown (CP932).
std::string RecordTimeBeyondMaximumText(int hours, int minutes, int seconds);
}  // namespace wv::bars

class CRecordItemsPage : public CPropertyPage {
 public:
  static constexpr int kMaxHours = 744;

  // Where Tab goes round from the grid's last row to the first name.
  enum class TabWrap : int {
    kFromLastUnit,  // from the last unit; the Tab then goes on from the first name
    kFromLastRow,   // from the last name or unit (the units may be disabled); the Tab stops there
  };

  CRecordItemsPage(UINT templateId, int rows, TabWrap wrap);

  BOOL PreTranslateMessage(MSG* msg) override;

  // Control ids of the name and unit of row i.
  static int NameId(int i) { return 1055 + 3 * i; }
  static int UnitId(int i) { return 1056 + 3 * i; }

  int hours = 0, minutes = 0, seconds = 0;
  int maxHours = 0, maxMinutes = 0, maxSeconds = 0;

 protected:
  int RecordSeconds() const { return hours * 3600 + minutes * 60 + seconds; }
  int MaxSeconds() const { return maxHours * 3600 + maxMinutes * 60 + maxSeconds; }
  void SetRecordSeconds(int total);
  void ClampRecordTime();
  // Return in a time field: the typed parts wrap into their ranges; false when a field is
  // refused or the time passes the maximum (the field then has the focus).
  bool NormalizeRecordTime();

  // The record time and its maximum, the last of a page's fields.
  void ExchangeRecordTime(CDataExchange* dx);
  // The fields read where the page takes the record time (leaving it, Apply, storing it for a
  // file): false when a field is refused or the time passes the maximum shown (then with its
  // box, the focus on the field). A change of channels or rate clamps the time to the new
  // maximum instead.
  bool ReadRecordTimeToTake();
  bool RecordTimeWithinMaximum();
  // Whether the page takes the record time and so keeps it within the maximum.
  virtual bool RecordTimeBounded() const { return true; }
  // Spin ranges (hours 0..744, the others 0..59) and positions from the fields.
  void InitRecordTimeSpins();
  // The name and unit fields take no more bytes than a channel record keeps.
  void LimitChannelTexts();
  // What a page reads before a spin step (nothing unless it says so).
  virtual void BeforeRecordTimeSpin() {}

  // The reset buttons of the record time; other commands go to the page.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // A spin step on hours, minutes or seconds.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int rows_;
  TabWrap wrap_;
};
