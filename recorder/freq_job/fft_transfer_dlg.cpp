#include "recorder/freq_job/fft_transfer_dlg.h"

#include <algorithm>

#include "platform/base/msgbox.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/monitor/operation_monitor_dlg.h"
#include "recorder/freq_job/analysis_time_fields.h"
#include "recorder/freq_job/freq_graph_dialog_ids.h"

namespace {
constexpr const char* kUnusableOutput = "設定された出力CHは、使用出来ません。";
using wv::freqjob::SplitTime;
CWvAnalysisFunc& Engine() { return *g_pAnalysis; }
bool Recorded(int ch) { return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[ch] != 0; }
int FirstRecorded() {
  for (int i = 0; i < wv::kChannelCount; ++i)
    if (Recorded(i)) return i;
  return 0;
}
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

BOOL CWvFFTTransferFunctionDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  wv::freqjob::FillComboList(this, IDC_TF_WINDOW, 4, [](int i) { return CWvAnalysisFunc::GetWindowText(i); });
  wv::freqjob::FillComboList(this, IDC_TF_OVERLAP, 2, [](int i) { return CWvAnalysisFunc::GetOverlapText(i); });
  wv::freqjob::FillComboList(this, IDC_TF_POINTS, 3, [](int i) { return CWvAnalysisFunc::GetFftPointsText(i); });
  LoadFromEngine();
  SetSpins(this);
  return TRUE;
}

void CWvFFTTransferFunctionDlg::LoadFromEngine() {
  CWvAnalysisFunc& a = Engine();
  // Neither end of the transfer function may be a channel that holds no recording: its
  // samples are whatever the memory held before.
  for (int i = 0; i < wv::kChannelCount; ++i) {
    if (CWnd* radio = GetDlgItem(IDC_TF_INPUT_FIRST + i)) radio->EnableWindow(Recorded(i) ? TRUE : FALSE);
    if (CWnd* radio = GetDlgItem(IDC_TF_OUTPUT_FIRST + i)) radio->EnableWindow(Recorded(i) ? TRUE : FALSE);
  }
  int& in = a.m_freq.transferInput;
  int& out = a.m_freq.transferOutput;
  in = Recorded(std::clamp(in, 0, 15)) ? std::clamp(in, 0, 15) : FirstRecorded();
  out = Recorded(std::clamp(out, 0, 15)) ? std::clamp(out, 0, 15) : FirstRecorded();
  input = in, output = out;
  for (int i = 0; i < wv::kChannelCount; ++i) {
    names[i] = g_pRecCondition ? CString(g_pRecCondition->LiveHeader().channels[i].name) : CString();
    units[i] = g_pRecCondition ? CString(g_pRecCondition->LiveHeader().channels[i].unit) : CString();
  }
  periodMs = a.Host() ? a.Host()->PeriodMs() : 0.0;
  windowText = CWvAnalysisFunc::GetWindowText(a.m_freq.windowIndex);
  overlapText = CWvAnalysisFunc::GetOverlapText(a.m_freq.overlapMode);
  if (a.m_freq.fftSizeIndex > 2) a.SetFftPoints(2);
  points = a.UpdateFreqResolution();
  segmentSec = a.m_freq.segmentSec, maxFreqHz = a.m_freq.nyquistHz, resolutionHz = a.m_freq.resolutionHz;
  pointsText = CWvAnalysisFunc::GetFftPointsText(a.m_freq.fftSizeIndex);
  recordSec = static_cast<float>(a.Host() ? a.Host()->RecordSeconds() : 0.0);
  double ms = 0.0;
  SplitTime(recordSec, recHours, recMinutes, recSeconds, ms);
  startSec = a.m_freq.startSec, endSec = a.m_freq.endSec;
  SplitTimes();
  if (a.m_freq.intervalSec < 0.0) a.m_freq.intervalSec = 10.0;
  widthSec = a.m_freq.intervalSec;
  if (m_hWnd) UpdateData(FALSE);
}

void CWvFFTTransferFunctionDlg::ClampWidth() { widthSec = std::min(std::max(endSec - startSec, 0.0), recordSec); }

void CWvFFTTransferFunctionDlg::Validate() {
  JoinTimes();
  startSec = std::min(std::max(startSec, 0.0), recordSec);
  endSec = std::min(std::max(endSec, 0.0), recordSec);
  SplitTimes();
  ClampWidth();
}

void CWvFFTTransferFunctionDlg::StoreToEngine() {
  CWvAnalysisFunc& a = Engine();
  Validate();
  a.m_freq.transferInput = std::clamp(input, 0, 15);
  a.m_freq.transferOutput = std::clamp(output, 0, 15);
  a.m_freq.startSec = startSec;
  a.m_freq.endSec = endSec;
  a.m_freq.spanSec = endSec - startSec;
  a.m_freq.calcType = kWvCalcFft;
  const int window = CWvAnalysisFunc::ParseWindowText(windowText);
  const int overlap = CWvAnalysisFunc::ParseOverlapText(overlapText);
  const int size = CWvAnalysisFunc::ParseFftPointsText(pointsText);
  a.m_freq.intervalSec = std::max(widthSec, 0.0);
  const double period = periodMs != 0.0 ? periodMs / 1000.0 : 1.0;
  a.m_freq.intervalSamples = static_cast<int>(a.m_freq.intervalSec / period);
  a.SetupFft(size, window, overlap, a.m_freq.memOrder);
}

void CWvFFTTransferFunctionDlg::OnWholeRecord() {
  UpdateData(TRUE);
  startSec = 0.0;
  endSec = recordSec;
  SplitTimes();
  UpdateData(FALSE);
}

void CWvFFTTransferFunctionDlg::OnPointsChanged() { PostMessage(wv::freqjob::kMsgDeferredRefresh, 0, 0); }

void CWvFFTTransferFunctionDlg::OnOK() {
  UpdateData(TRUE);
  if (!Recorded(std::clamp(output, 0, 15))) {
    ::AfxMessageBox(kUnusableOutput, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  auto shown = Engine().SaveFreqResult();
  StoreToEngine();
  CWvOperationMonitorDlg monitor(this);
  monitor.KeepResultToRestore(std::move(shown));
  if (monitor.DoModal() == IDCANCEL) return;  // stopped: the dialog stays open
  EndDialog(IDOK);
}
