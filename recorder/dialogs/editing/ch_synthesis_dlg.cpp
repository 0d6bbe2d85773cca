/*
 * Lets the user add channels from a second waveform file to the recording in memory. Reading the
 * file loads its header into rec-condition set 1 and shows its channels in the right-hand table,
 * next to the recording's own channels in the left-hand table. OnOK copies the ticks into the
 * channel list's selection flags and checks them. It then adds empty channels and merges the
 * file's channels into them. ResetSynthesis sets secondFileFlag to 0, so OnOK then does nothing
 * until another file is read.
 */
#include "recorder/dialogs/editing/ch_synthesis_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "recorder/bars/job_bar_func.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {
constexpr char kFullText[] = "<< チャンネル合成不可 >> \n収録CH数が、すでに最大の１６ＣＨです。";
constexpr char kRateText[] = "<< サンプリング周波数エラー >>\nサンプリング周波数の異なるファイルは、CH合成出来ません";
constexpr char kSynthesisQuestion[] = "チャンネル合成を実行しますか？";
constexpr char kNoTickText[] = "<< 合成チャンネルエラー >> \n  合成CHが指定されていません。";
constexpr char kTooManyText[] = "<< 合成総チャンネル数エラー >> \n１６ＣＨオーバーの為、合成出来ません。";
constexpr char kLongerText[] = "<追加合成ファイル>の収録時間が長すぎます。\n";
constexpr char kCurrentLength[] = "\n 現波形の収録時間(Tc)=%03d(h):%02d(m):%02d(s):%7.3f(ms)";
constexpr char kSecondLength[] = "\n 追加波形の収録時間  =%03d(h):%02d(m):%02d(s):%7.3f(ms)";
constexpr char kLongerQuestion[] = "\n\n追加波形の先頭からTc時間を合成しますか？";
constexpr char kMemoryText[] = "新規収録チャンネル作成で、メモリオーバーします。\n合成CH数を減らして下さい。";
}  // namespace

// The rows are four ids apart, except row 0, which has its own base. For example, c = 2 and k = 3
// give IDC_SYNTH_RIGHT_SECOND + 4 + 3. Both c and k are clamped first, so any input gives an id
// from the table.
int wv::editing::SynthesisRowId(int c, int k) {
  c = wv::ClampChannel(c);
  return (c == 0 ? IDC_SYNTH_RIGHT_FIRST : IDC_SYNTH_RIGHT_SECOND + 4 * (c - 1)) + std::clamp(k, 0, 3);
}

// Negative seconds count as 0, and whole seconds are capped at 9e15 so the cast to long long fits.
// For example, 3725.5 s gives 1 h, 2 m, 5 s and 500.000 ms. The format must take three ints and
// then one double.
std::string wv::editing::SynthesisTimeText(const char* format, double seconds) {
  const double whole = std::floor(std::max(seconds, 0.0));
  const long long s = static_cast<long long>(std::min(whole, 9.0e15));
  char text[128];
  std::snprintf(text, sizeof text, format, static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60),
                static_cast<int>(s % 60), (seconds - whole) * 1000.0);
  return text;
}

BEGIN_MESSAGE_MAP(CWvFileCHSynthesisDlg, CWvWaveJobPanel)
ON_WM_SHOWWINDOW()
ON_BN_CLICKED(IDC_SYNTH_READ_FILE, &CWvFileCHSynthesisDlg::OnReadSynthesisFile)
END_MESSAGE_MAP()

CWvFileCHSynthesisDlg::CWvFileCHSynthesisDlg(CWnd* parent)
    : CWvWaveJobPanel(IDD_CH_SYNTHESIS, wv::job::kCloseChannelSynthesis, parent) {}

// Each of the 16 rows of the right-hand table exchanges four controls, found through
// SynthesisRowId: the tick, the input check, the name and the unit.
void CWvFileCHSynthesisDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_SYNTH_FILE_NAME, fileName);
  left.Exchange(dx);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    DDX_Check(dx, wv::editing::SynthesisRowId(c, 0), ticks[c]);
    DDX_Check(dx, wv::editing::SynthesisRowId(c, 1), secondInput[c]);
    DDX_Text(dx, wv::editing::SynthesisRowId(c, 2), secondName[c]);
    DDX_Text(dx, wv::editing::SynthesisRowId(c, 3), secondUnit[c]);
  }
}

BOOL CWvFileCHSynthesisDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  left.Bind(this);
  ResetSynthesis();
  return TRUE;
}

// Both tables are read again every time the window is shown or hidden, so they follow changes made
// while the panel was away.
void CWvFileCHSynthesisDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (show) wv::editing::CenterWindowOnScreen(this);
  LoadLeftTable();
  LoadRightTable();
  UpdateData(FALSE);
}

// Set 1 of the rec condition holds the second file's header. Resetting it empties the right-hand
// table at its next load, because no inputFlags entry is then 1.
void CWvFileCHSynthesisDlg::ResetSynthesis() {
  fileName.Empty();
  if (g_pChannelList) {
    g_pChannelList->secondFileFlag = 0;
    g_pChannelList->ClearSelection();
  }
  if (g_pRecCondition) g_pRecCondition->GetSet(1).Reset();
}

// A left-hand row is ticked and enabled only when the recording in memory holds that channel. The
// user cannot change these ticks.
void CWvFileCHSynthesisDlg::LoadLeftTable() {
  left.Bind(this);
  left.LoadTexts(true);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = wv::editing::IsRecorded(c);
    left.checked[c] = recorded ? 1 : 0;
    for (CWnd* control : {left.checks[c], left.names[c], left.units[c]})
      if (control) control->EnableWindow(recorded);
  }
}

void CWvFileCHSynthesisDlg::EnableRightRow(int c, bool on) {
  for (int k = 0; k < 4; ++k)
    if (CWnd* control = GetDlgItem(wv::editing::SynthesisRowId(c, k))) control->EnableWindow(on);
}

// A row counts as present when the second header's inputFlags entry is exactly 1. Its tick comes
// back only if the channel list still selects it, and rows that are not present are disabled.
void CWvFileCHSynthesisDlg::LoadRightTable() {
  if (!g_pRecCondition || !g_pChannelList) return;
  const WvWaveHeader& second = g_pRecCondition->GetSet(1).header;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = second.inputFlags[c] == 1;
    secondName[c] = recorded ? wv::ReadTextField(second.channels[c].name).c_str() : "";
    secondUnit[c] = recorded ? wv::ReadTextField(second.channels[c].unit).c_str() : "";
    secondInput[c] = recorded ? 1 : 0;
    ticks[c] = recorded && g_pChannelList->selectionFlags[c] == 1 ? 1 : 0;
    EnableRightRow(c, recorded);
  }
}

// Escape is swallowed, so the panel closes only through its own handlers.
BOOL CWvFileCHSynthesisDlg::PreTranslateMessage(MSG* msg) {
  if (wv::editing::IsKeyDownOf(msg, {VK_ESCAPE})) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

void CWvFileCHSynthesisDlg::OnReadSynthesisFile() {
  if (!g_pRecCondition || !g_pChannelList || !g_pDataFile) return;
  // With all 16 channels in use, nothing can be added, so the file is not read at all.
  if (g_pRecCondition->LiveHeader().activeChannelCount >= wv::kChannelCount) {
    AfxMessageBox(kFullText, MB_OK | MB_ICONERROR);
    ResetSynthesis();
  } else {
    // Files whose sampling period differs from the recording's are refused, and the read state is
    // cleared.
    if (g_pDataFile->ReadMergeFileHeader() != 1) {
      ResetSynthesis();
    } else if (g_pRecCondition->GetSet(1).header.samplingPeriodMs != g_pRecCondition->LiveHeader().samplingPeriodMs) {
      AfxMessageBox(kRateText, MB_OK | MB_ICONERROR);
      ResetSynthesis();
    } else {
      fileName = g_pDataFile->GetMergeFileName().c_str();
    }
    // Every branch except the full one clears the selection, so the right-hand table opens with no
    // ticks.
    std::fill(std::begin(g_pChannelList->selectionFlags), std::end(g_pChannelList->selectionFlags), 0);
  }
  LoadLeftTable();
  LoadRightTable();
  UpdateData(FALSE);
}

void CWvFileCHSynthesisDlg::OnOK() {
  // Nothing happens unless secondFileFlag is 1, and ResetSynthesis clears that flag.
  if (!g_pChannelList || !g_pRecCondition || !g_pDataFile || g_pChannelList->secondFileFlag != 1) return;
  // The question comes before UpdateData, so answering No leaves the selection flags as they were.
  if (AfxMessageBox(kSynthesisQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!UpdateData(TRUE)) return;
  const WvWaveHeader& live = g_pRecCondition->LiveHeader();
  const WvWaveHeader& second = g_pRecCondition->GetSet(1).header;
  int n = 0;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    g_pChannelList->selectionFlags[c] = ticks[c] == 1 ? 1 : 0;
    n += g_pChannelList->selectionFlags[c];
  }
  if (n == 0) {
    AfxMessageBox(kNoTickText, MB_OK | MB_ICONERROR);
    return;
  }
  // For example, a recording of 12 channels with 5 ticks would make 17 channels, which is refused.
  if (n + live.activeChannelCount > 16) {
    AfxMessageBox(kTooManyText, MB_OK | MB_ICONERROR);
    return;
  }
  // When the second file is longer, only its first Tc (the current length) is taken if the user
  // agrees, so the user is asked first.
  if (live.recordLengthSec < second.recordLengthSec) {
    const std::string question =
        std::string(kLongerText) + wv::editing::SynthesisTimeText(kCurrentLength, live.recordLengthSec) +
        wv::editing::SynthesisTimeText(kSecondLength, second.recordLengthSec) + kLongerQuestion;
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  // The memory check counts the channels the recording will have after the merge.
  if (!HasMemoryForSamples(n + live.activeChannelCount)) {
    AfxMessageBox(kMemoryText, MB_OK | MB_ICONERROR);
    return;
  }
  {
    CWaitCursor wait;
    // Merging runs only after AddEmptyChannels returns 1. If the merge then fails, the second
    // file's state is cleared.
    if (g_pRecCondition->AddEmptyChannels(n) == 1 && g_pDataFile->MergeFileChannels() != 1) ResetSynthesis();
  }
  LoadLeftTable();
  LoadRightTable();
  UpdateData(FALSE);
  // Cached traces were built for the old channel layout, so the cache is cleared before the view
  // is redrawn.
  if (g_pWaveGraph) g_pWaveGraph->ClearTraceCache();
  wv::bars::RedrawView(wv::job::kRedrawAfterChange, wv::job::kIdleSubCode);
}

void CWvFileCHSynthesisDlg::OnCancel() {
  ResetSynthesis();
  AskViewToClose();
  CDialog::OnCancel();
}
