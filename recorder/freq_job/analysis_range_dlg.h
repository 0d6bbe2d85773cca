// What the frequency analysis dialog and the transfer-function analysis dialog share: the
// channels' names and units, the record length, the analysed time range with its spins and
// reset buttons, the FFT figures, and the way they load the analysis engine's settings, store
// them back when they run the analysis, put them back as they were on 中止 and check the typed
// range on Tab and Return.
#pragma once

#include <memory>

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/wave_header.h"
#include "recorder/freq_job/analysis_time_fields.h"

namespace wv::freqjob {
// Message the list boxes post to the dialog for a refresh after their change.
inline constexpr UINT kMsgDeferredRefresh = WM_USER + 220;  // 1244
}  // namespace wv::freqjob

class CWvAnalysisRangeDlg : public CDialog, public wv::freqjob::AnalysisTimeRange {
 public:
  // `startMsId` is the control of the start time's milliseconds, the one field whose id differs.
  CWvAnalysisRangeDlg(UINT templateId, int startMsId, CWnd* parent);

  // The engine's settings and result kept aside, the lists filled, the settings loaded, the
  // spins set.
  BOOL OnInitDialog() override;
  // Closes putting the engine back as it was when the dialog opened: the settings shown
  // with the result on the screen stay those it was run with.
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  virtual void LoadFromEngine() = 0;
  virtual void StoreToEngine() = 0;

  // The first channel that holds a recording, 0 when none does.
  static int FirstRecorded();
  // `channel` (clamped) when it holds a recording, else the first that does.
  static int RecordedOrFirst(int channel);

  CString names[wv::kChannelCount], units[wv::kChannelCount];
  int recHours = 0, recMinutes = 0, recSeconds = 0;
  CString overlapText, windowText, pointsText;
  int points = 0;
  double periodMs = 0.0, segmentSec = 0.0, maxFreqHz = 0.0, resolutionHz = 0.0;
  double widthSec = 0.0;
  double recordSec = 0.0;

 protected:
  virtual void FillLists() = 0;
  // The typed range brought within the recording (Tab, Return).
  virtual void CheckTypedRange() = 0;
  // The interval width fitted to a changed range (reset buttons, spins).
  virtual void FitWidth() = 0;

  // The names and units of the 16 channels, the record length and the range's eight fields.
  void ExchangeChannelsAndRange(CDataExchange* dx);
  // The FFT figures: points, sampling period, segment, highest frequency and resolution.
  void ExchangeFftFigures(CDataExchange* dx);

  // The 16 channel radios from `firstRadioId` on, enabled for the channels that hold a recording.
  void EnableRecordedRadios(int firstRadioId);
  // The channels' names and units from the live header (`onlyRecorded`: empty for the others).
  void LoadChannelTexts(bool onlyRecorded);
  // The sampling period, the record length, the engine's range and interval width (a negative
  // width becomes 10 s in the engine first).
  void LoadRangeFromEngine();
  // The typed range joined and brought within the recording.
  void ClampRangeToRecord();
  // The range and the interval width into the engine.
  void StoreRangeToEngine();
  // The transform from the window, overlap and points lists with `memOrder`.
  void SetupFftFromLists(int memOrder);
  // The range becomes the whole recording.
  void SelectWholeRecord();
  // What the screen shows kept, the settings stored and the analysis run in the operation
  // monitor; its result (IDCANCEL: stopped, the screen is put back).
  INT_PTR RunAnalysisInMonitor();
  // The typed fields stored into the engine and loaded back as the engine keeps them; false
  // (nothing stored) when a field is refused.
  bool StoreAndReload();

  void OnShowWindow(BOOL show, UINT status);
  void OnResetField(UINT id);
  void OnSpin(UINT id, NMHDR* header, LRESULT* result);
  virtual LRESULT OnDeferredRefresh(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int startMsId_;
  // The engine as the dialog found it (the refreshes and 解析ﾎﾟｲﾝﾄ時間長ｾｯﾄ store while it is open).
  std::unique_ptr<CWvAnalysisFunc::FreqResultCopy> beforeOpening_;
};
