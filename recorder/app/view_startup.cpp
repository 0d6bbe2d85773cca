// The view's creation, the one-time start of every engine in its first update, and the shut-down
// of the engines in its destructor.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "platform/base/msgbox.h"
#include "platform/base/registry.h"
#include "platform/base/threads.h"
#include "platform/commdlg/afx_dialogs.h"
#include "recorder/acquisition/analog_io.h"
#include "recorder/analysis/analysis_core_host.h"
#include "recorder/analysis/analysis_settings_store.h"
#include "recorder/analysis/channel_edit_core_host.h"
#include "recorder/app/graph_peer_hooks.h"
#include "recorder/app/mem_dc.h"
#include "recorder/app/print_func.h"
#include "recorder/app/record_display_hooks.h"
#include "recorder/app/settings_guard.h"
#include "recorder/app/sigmont_doc.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/app/view_graph_calls.h"
#include "recorder/bars/ch_select_bar.h"
#include "recorder/bars/disp_position_bar.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/operation_bar.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/vkm_measure_bar.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/settings_store.h"
#include "recorder/dialogs/analysis/fir_filter_dlg.h"
#include "recorder/dialogs/display/config_dialogs.h"
#include "recorder/dialogs/display/display_dialogs.h"
#include "recorder/dialogs/editing/editing_registry.h"
#include "recorder/ecg_job/ecg_job_bar.h"
#include "recorder/files/index_data.h"
#include "recorder/files/wave_file_io.h"
#include "recorder/filter_job/filter_job_bar.h"
#include "recorder/freq_job/freq_job_bars.h"
#include "recorder/index_list/data_list_view.h"

namespace {

// PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION.
constexpr DWORD kPrintDialogFlags = 0x14000C;
// This is the unit text for the default perspiration channel set up in StartEngines.
constexpr char kPerspirationUnit[] = "mg/min";

// The document stores this deleter with the dialog, so the dialog is freed through its own type.
void DeletePrintDialog(void* dialog) { delete static_cast<CPrintDialog*>(dialog); }

void SetViewCaption(const char* jobText, const char* detailText, int takeFileName) {
  if (g_pMemDC) g_pMemDC->SetCaption(jobText, detailText, takeFileName);
}
void PlaceFrequencyBars(CWnd* frequencyBar, CWnd* graphBar) {
  if (auto* bar = dynamic_cast<CJobBarFrequencyDlg*>(frequencyBar)) bar->PlaceBar(1);
  if (auto* bar = dynamic_cast<CJobBarFrequGraphOperationDlg*>(graphBar)) bar->PlaceBar();
}

void UpdateViewCaptionWithFile() {
  if (g_pMemDC) g_pMemDC->UpdateCaptionWithFile();
}

void SetWaveFileLoaded() {
  if (g_pADRecord) g_pADRecord->fileLoaded = 1;
}
void ResetRecordStatus() {
  if (g_pADRecord) g_pADRecord->ResetStatus();
}
void ClearRecordBuffers(std::int64_t bytesToBeRead) {
  if (g_pADRecord) g_pADRecord->ClearRecordBuffers(bytesToBeRead);
}
// The R points of the previous waveform, and their statistics, mean nothing in the next one.
void ClearRPointList() {
  if (g_pRPointDetect) g_pRPointDetect->ForgetRPoints();
}

// The view's bitmap save (message 1227, wParam 12) is the data-file object's.
INT_PTR RunBitmapSave(CWnd*) { return g_pDataFile && g_pDataFile->SaveScreenBitmap() == 0 ? IDOK : IDCANCEL; }

// The job-bar manager's printing of the current job's page (job code 510).
INT_PTR RunPrinting(CWnd*) {
  // Printing counts as done only when PrintJob returns 1 for the current job kind.
  return g_pPrint && g_pJobState && g_pPrint->PrintJob(g_pJobState->jobKind) == 1 ? IDOK : IDCANCEL;
}

int RunDataFileOperation(int operation, CWnd*) {
  // -1 reports that no data-file object is published.
  return g_pDataFile ? static_cast<int>(g_pDataFile->RunFileOperation(operation)) : -1;
}

void RedrawPublishedView(std::int64_t code, std::int64_t sub) {
  if (g_pView) g_pView->RedrawWithJobCode(code, sub);
}

}  // namespace

IMPLEMENT_DYNCREATE(CSigmontProView, CView)

CSigmontProView::CSigmontProView() {
  // The published pointers stay null until StartEngines sets them for this view.
  g_pView = nullptr;
  g_pViewWnd = nullptr;
}

CSigmontProView::~CSigmontProView() { ShutDownEngines(); }

CSigmontProDoc* CSigmontProView::GetDocument() const { return static_cast<CSigmontProDoc*>(m_pDocument); }

BOOL CSigmontProView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CSigmontProView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  // Engines start once: a later update with initialisedFlag already set skips StartEngines.
  if (!g_pJobState || g_pJobState->initialisedFlag == 0) StartEngines();
}

void CSigmontProView::StartEngines() {
  CSigmontProDoc* doc = GetDocument();
  if (!doc) return;
  // The pointers are published before the initialised check, so a view created later is published
  // again without repeating the one-time set-up.
  PublishDocumentMembers(doc);
  g_pView = this;
  g_pViewWnd = this;
  g_pMemDC = &memDC_;
  if (doc->jobState.initialisedFlag == 1) return;

  // With std::nothrow, a failed allocation leaves printDialog null.
  doc->printObject.printDialog = new (std::nothrow) CPrintDialog(FALSE, kPrintDialogFlags, nullptr);
  doc->printObject.deletePrintDialog = DeletePrintDialog;
  doc->threadObject.serialPort.SetDefaults();
  // The off-screen context must exist before its HDC is handed to the graph engine below.
  memDC_.CreateForWindow(this);

  CWvRecConditionFunc& rc = doc->conditions;
  rc.Live().Reset();
  rc.Live().Reset();
  rc.ResetSavedSets();
  rc.GetSet(5).vkmChannelCount = 1;
  rc.GetSet(5).vkmSamplingChoice = 3;
  rc.Live().unitIndex = 0;
  rc.SetDefaultChannels(0, 1, kPerspirationUnit);

  ViewGraphAttach(this);
  ViewGraphSetOffscreen(memDC_.GetSafeHdc());
  doc->indexData.Reset();
  ViewGraphSetPlotDefaults(this);
  CWvRPointDetectFunc& detector = doc->rPointDetector;
  detector.m_para.levelNumber = 4;
  detector.m_para.sdGain = 2.0;
  detector.m_para.widthMinMs = 2;
  detector.m_para.widthMaxMs = 50;
  detector.m_para.rrMinMs = 100;
  detector.SetRrDefaults();

  wv::bars::SetViewRedraw(RedrawPublishedView);
  wv::bars::RegisterRecordingBars();
  wv::bars::RegisterPerspirationBars();
  RegisterGraphPeerHooks();
  RegisterRecordDisplayHooks();
  // When the record engine fails to start, closing the main window is posted and initialisedFlag
  // stays 0. ShutDownEngines then writes no settings back.
  if (doc->recordEngine.StartUp() == 0) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_CLOSE);
    return;
  }
  // The analysis core is bound to its engine, the channel edits and the R-point detector before
  // Initialize runs.
  wv::analysis::BindAnalysisEngineToCore(&doc->analysis);
  // The wave edits and the R-point detector read the edit state and cursors of the graph engine.
  wv::analysis::BindChannelEditsToCore(&doc->analysis, &doc->waveGraph);
  wv::analysis::BindRPointDetectorToCore(&detector, &doc->analysis, &doc->waveGraph);
  doc->analysis.Initialize();

  RegisterAnalysisSettingsStore();
  // With a damaged store, the settings sections are not read.
  if (ReportDamagedSettingsStore()) {
    // The store keeps its file untouched; the built-in defaults stay in force.
  } else {
    ReadAllSettingsSections();
  }
  doc->recordEngine.CheckBoard();

  doc->jobState.jobCode = wv::job::kRedraw;
  doc->jobState.jobSubCode = wv::job::kStartSubCode;
  // Setting the flag here marks start-up as done, and the first paint starts with kStartSubCode.
  // The registrations after this line still run in the same call.
  doc->jobState.initialisedFlag = 1;
  doc->analysis.InitFilterCutoffTables();
  detector.SetDefaults();
  doc->dataFile.PrepareFolders();
  wv::bars::SetFileOperationRunner(RunDataFileOperation);
  wv::files::SetRecordEngineLink({SetWaveFileLoaded, ResetRecordStatus});
  SetWaveLoadCleanup({ClearRecordBuffers, ClearRPointList});
  wv::bars::SetWaveBarCaption({SetViewCaption, UpdateViewCaptionWithFile});
  wv::bars::SetVkmBarCaption({SetViewCaption});
  wv::bars::SetBarFactory(wv::bars::kWaveBar, wv::bars::MakeWaveJobBar);
  wv::bars::SetBarFactory(wv::bars::kDispPositionBar, wv::bars::MakeDispPositionBar);
  wv::bars::SetBarFactory(wv::bars::kChannelSelectBar, wv::bars::MakeChannelSelectBar);
  wv::bars::SetBarFactory(wv::bars::kOperationBar, wv::bars::MakeOperationBar);
  wv::freqjob::RegisterFrequencyJob();
  wv::ecgjob::RegisterEcgJob();
  wv::filterjob::RegisterFilterDesignJob();
  wv::datalist::RegisterDataListView();
  wv::freqjob::SetFreqBarCaption({SetViewCaption, UpdateViewCaptionWithFile});
  doc->jobBars.placeFrequencyBars = PlaceFrequencyBars;
  wv::bars::RegisterDisplayDialogs();
  wv::bars::RegisterConfigDialogs();
  wv::editing::RegisterEditingDialogs();
  wv::analysisdlg::RegisterAnalysisDialogs();
  wv::bars::SetDialogRunner(wv::bars::kBitmapSave, RunBitmapSave);
  wv::bars::SetDialogRunner(wv::bars::kPrinting, RunPrinting);
  // The caption starts empty, as it does whenever no job is running.
  memDC_.SetCaption("", "", FALSE);
}

void CSigmontProView::ShutDownEngines() {
  CSigmontProDoc* doc = GetDocument();
  if (doc) {
    // The thread is stopped before its serial port is closed.
    doc->threadObject.StopThread();
    ::Sleep(1);
    doc->threadObject.serialPort.ClosePort();
    // A board that opened is closed, also when its detection found it unusable.
    doc->recordEngine.CloseBoard();
    doc->recordEngine.boardPresent = 0;
    // Only what a successful start-up read goes back: after a failed start the store keeps
    // the user's settings.
    if (doc->jobState.initialisedFlag == 1 && !SettingsStoreIsDamaged()) {
      WriteAllSettingsSections();
      ReportUnsavedSettingsStore(wv::Registry::Instance().Flush());
    }
    doc->sampleMemory.Free();
  }
  // The graph engine lets go of the off-screen HDC before the context is released.
  ViewGraphSetOffscreen(nullptr);
  memDC_.Release();
  memDC_.fileName.Empty();
  memDC_.caption.Empty();
  // The published pointers are cleared only when they still point at this view, so the pointers of
  // another view stay intact.
  if (g_pView == this) {
    g_pView = nullptr;
    g_pViewWnd = nullptr;
    g_pMemDC = nullptr;
  }
}
