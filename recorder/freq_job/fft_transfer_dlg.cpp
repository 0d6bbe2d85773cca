/*
 * Runs a transfer-function analysis on top of the shared analysis range dialog. LoadFromEngine
 * copies the engine's channels, window, overlap, FFT point count and range into the fields.
 * StoreToEngine validates the range and writes the fields back together with the FFT calculation
 * type. OnOK runs the analysis only when the output channel holds a recording, and a change of
 * point count posts a deferred refresh message.
 */
#include "recorder/freq_job/fft_transfer_dlg.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/freq_job/analysis_time_fields.h"
#include "recorder/freq_job/freq_dialog_support.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
using wv::freqjob::Engine;
using wv::freqjob::Recorded;
constexpr const char* kUnusableOutput = "設定された出力CHは、使用出来ません。";
}  // namespace

BEGIN_MESSAGE_MAP(CWvFFTTransferFunctionDlg, CWvAnalysisRangeDlg)
ON_BN_CLICKED(IDC_TF_WHOLE_RECORD, &CWvFFTTransferFunctionDlg::OnWholeRecord)
ON_CBN_SELCHANGE(IDC_TF_POINTS, &CWvFFTTransferFunctionDlg::OnPointsChanged)
END_MESSAGE_MAP()

CWvFFTTransferFunctionDlg::CWvFFTTransferFunctionDlg(CWnd* parent)
    : CWvAnalysisRangeDlg(IDD_FFT_TRANSFER, IDC_TF_START_MS, parent) {}

void CWvFFTTransferFunctionDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_TF_INPUT_FIRST, input);
  DDX_Radio(dx, IDC_TF_OUTPUT_FIRST, output);
  ExchangeChannelsAndRange(dx);
  DDX_CBString(dx, IDC_TF_OVERLAP, overlapText);
  DDX_CBString(dx, IDC_TF_WINDOW, windowText);
  DDX_CBString(dx, IDC_TF_POINTS, pointsText);
  ExchangeFftFigures(dx);
}

void CWvFFTTransferFunctionDlg::FillLists() {
  wv::freqjob::FillComboList(this, IDC_TF_WINDOW, 4, [](int i) { return CWvAnalysisFunc::GetWindowText(i); });
  wv::freqjob::FillComboList(this, IDC_TF_OVERLAP, 2, [](int i) { return CWvAnalysisFunc::GetOverlapText(i); });
  wv::freqjob::FillComboList(this, IDC_TF_POINTS, 3, [](int i) { return CWvAnalysisFunc::GetFftPointsText(i); });
}

void CWvFFTTransferFunctionDlg::LoadFromEngine() {
  CWvAnalysisFunc& a = Engine();
  // Neither end of the transfer function may be a channel that holds no recording: its
  // samples are whatever the memory held before.
  EnableRecordedRadios(IDC_TF_INPUT_FIRST);
  EnableRecordedRadios(IDC_TF_OUTPUT_FIRST);
  // A stored channel without a recording is replaced through RecordedOrFirst, and the engine keeps
  // the replacement even if the dialog is then cancelled.
  input = a.m_freq.transferInput = RecordedOrFirst(a.m_freq.transferInput);
  output = a.m_freq.transferOutput = RecordedOrFirst(a.m_freq.transferOutput);
  LoadChannelTexts(false);
  windowText = CWvAnalysisFunc::GetWindowText(a.m_freq.windowIndex);
  overlapText = CWvAnalysisFunc::GetOverlapText(a.m_freq.overlapMode);
  // The points list offers only indices 0 to 2, so a larger engine index is cut to 2 before the
  // resolution is recomputed.
  if (a.m_freq.fftSizeIndex > 2) a.SetFftPoints(2);
  points = a.UpdateFreqResolution();
  segmentSec = a.m_freq.segmentSec, maxFreqHz = a.m_freq.nyquistHz, resolutionHz = a.m_freq.resolutionHz;
  pointsText = CWvAnalysisFunc::GetFftPointsText(a.m_freq.fftSizeIndex);
  LoadRangeFromEngine();
  // This may run without a window, and the controls are written only when one exists.
  if (m_hWnd) UpdateData(FALSE);
}

// The width is the range length, at least 0 and at most the record length: start 2 s, end 7.5 s
// and record 5 s give 5 s.
void CWvFFTTransferFunctionDlg::ClampWidth() { widthSec = std::min(std::max(endSec - startSec, 0.0), recordSec); }

void CWvFFTTransferFunctionDlg::Validate() {
  ClampRangeToRecord();
  ClampWidth();
}

void CWvFFTTransferFunctionDlg::StoreToEngine() {
  CWvAnalysisFunc& a = Engine();
  Validate();
  a.m_freq.transferInput = wv::ClampChannel(input);
  a.m_freq.transferOutput = wv::ClampChannel(output);
  StoreRangeToEngine();
  a.m_freq.calcType = kWvCalcFft;
  SetupFftFromLists(a.m_freq.memOrder);
}

void CWvFFTTransferFunctionDlg::OnWholeRecord() {
  if (!UpdateData(TRUE)) return;
  SelectWholeRecord();
  UpdateData(FALSE);
}

void CWvFFTTransferFunctionDlg::OnPointsChanged() { PostMessage(wv::freqjob::kMsgDeferredRefresh, 0, 0); }

void CWvFFTTransferFunctionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;  // the refused field has the focus; nothing runs
  // Only the output channel is rechecked here; the message is shown and the dialog stays open.
  if (!Recorded(output)) {
    ::AfxMessageBox(kUnusableOutput, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (RunAnalysisInMonitor() == IDCANCEL) return;  // stopped: the dialog stays open
  EndDialog(IDOK);
}
