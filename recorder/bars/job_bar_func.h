// The job-bar manager: one pointer slot for every modeless bar, panel and sheet a job can show
// over the view; it opens and closes them by job code and dispatches the pending job code of
// the current job kind. The bars themselves come with their own jobs: each registers the
// factory of its slot here, and until it does, a job that needs it answers with a message box.
#pragma once

#include <array>
#include <cstdint>

#include "platform/afx/afxwin.h"

namespace wv::bars {

// Slots of the manager, numbered as the bars are known throughout the program.
enum Slot : int {
  kDispBar = 1,
  kMeasureBar = 2,
  kVkmMeasureBar = 3,
  kWaveBar = 4,
  kDispPositionBar = 5,
  kChannelSelectBar = 6,
  kOperationBar = 7,
  kFrequencyBar = 8,
  kFrequencyGraphBar = 9,
  kEcgBar = 10,
  kFilterDesignBar = 11,
  kFilterParameterDialog = 12,
  kSinePanel = 13,
  kSweepSinePanel = 14,
  kExtraPanel = 15,
  kTimeBaseCorrectionPanel = 16,
  kChannelSynthesisPanel = 17,
  kRPointSheet = 18,
  kFourOperationsPanel = 19,
  kVkmDispBar = 20,
  kIndexList = 21,
  kSlotCount = 22,  // slot 0 unused
};

// Creates the window of a slot (modeless, the view its parent, shown) with the bar-stack slot
// it sits in; null when it cannot be made.
using BarFactory = CWnd* (*)(CWnd* view, int stackSlot);

// A factory's usual work: the bar from its dialog template, modeless over the view, in its
// bar-stack slot and shown; null (nothing left behind) when the window cannot be made.
template <class Bar>
CWnd* MakeShownBar(CWnd* view, UINT templateId, int stackSlot) {
  auto* bar = new Bar(view);
  bar->stackSlot = stackSlot;
  if (!bar->Create(templateId, view)) {
    delete bar;
    return nullptr;
  }
  bar->ShowWindow(SW_SHOW);
  return bar;
}

// The view's immediate redraw with a job code and a display command.
using ViewRedraw = void (*)(std::int64_t code, std::int64_t displayCommand);

// Returns the factory the slot had before.
BarFactory SetBarFactory(int slot, BarFactory factory);
// Whether a part of the program has registered the window of the slot.
bool HasBarFactory(int slot);
void SetViewRedraw(ViewRedraw redraw);
// The analog recording job's bars: the recording job bar and the readout bar.
void RegisterRecordingBars();
// The view's immediate redraw through the registered function (nothing without one).
void RedrawView(std::int64_t code, std::int64_t displayCommand);

// Sent to the display-position bar after every redraw of the waveform job (wParam 1 after the
// data changed): the bar moves its thumb to the display window.
inline constexpr UINT kMsgSyncDisplayPosition = WM_APP + 109;
// Sent by the manager to a bar that it cannot place by its own class (the ECG job's bar and the
// R-point editing sheet) when the main window changed size: the bar places itself again.
inline constexpr UINT kMsgPlaceBar = WM_APP + 110;

}  // namespace wv::bars

class CWvJobBarFunc {
 public:
  CWvJobBarFunc() = default;
  ~CWvJobBarFunc();
  CWvJobBarFunc(const CWvJobBarFunc&) = delete;
  CWvJobBarFunc& operator=(const CWvJobBarFunc&) = delete;

  // ---- Dispatchers by job kind ----
  int DispatchMeasureJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc);
  int DispatchVKMMeasureJob(std::int64_t code, CWnd* view, CDC* dc);
  int DispatchWaveJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc);
  int DispatchFrequencyJob(std::int64_t code, CWnd* view, CDC* dc);
  int DispatchECGJob(std::int64_t code, std::int64_t sub, CWnd* view, CDC* dc);
  int RunFilterJob(std::int64_t code, CWnd* view, CDC* dc);

  // ---- Bars of the current job ----
  // Also stops a perspiration acquisition that still runs (the main window's close).
  void CloseCurrentJobBars();
  // Code 204 of the perspiration jobs: the live frame when idle, else the rings flushed and drawn.
  void RedrawPerspirationLive();
  void RepositionBars();
  void PrintCurrentJob();
  void UpdateDispBar(std::int64_t readoutCode);
  int RunFileOperation(std::int64_t operation, CWnd* view);
  // Asks for the channel of the pending wave edit; the dialog's result (IDOK or IDCANCEL).
  int SelectEditChannel();

  // ---- Open and close ----
  bool OpenMeasureBar(CWnd* view);
  bool OpenVKMMeasureBar(CWnd* view);
  bool OpenWaveBar(CWnd* view);
  bool OpenDispBar(int stackSlot, CWnd* view);
  bool OpenVKMDispBar(CWnd* view);
  bool OpenDispPositionBar(CWnd* view);
  bool OpenCHSelectBar(CWnd* view);
  bool OpenOperationBar(CWnd* view);
  bool OpenFrequGraphOperationBar(CWnd* view);
  bool OpenECGBar(CWnd* view);
  bool OpenRPointEditSheet(int stackSlot, CWnd* view);
  void CloseMeasureBar(CWnd* view);
  void CloseVKMMeasureBar(CWnd* view);
  void CloseWaveBar(CWnd* view);
  void CloseFrequencyBar();
  void CloseECGBar();
  void CloseDispPositionBar();
  // Places the display-position bar again after the bars above it changed.
  void PlaceDispPositionBar();
  void CloseCHSelectBar();
  void CloseOperationBar();
  void CloseExtraPanel();
  void CloseRPointEditSheet(int stackSlot);
  void CloseTimeBaseCorrectionDlg();
  void CloseFileCHSynthesisDlg();
  void CloseFourOperationsDlg();

  // The window in a slot, or null.
  CWnd* Bar(int slot) const;
  bool Has(int slot) const { return Bar(slot) != nullptr; }
  // Destroys the window of a slot (its window first, then the object) and empties the slot.
  void DestroySlot(int slot);

  std::int32_t busy = 0;  // 1 while a print job runs
  // Places the frequency job's two bars again (registered by that job; either may be null).
  void (*placeFrequencyBars)(CWnd* frequencyBar, CWnd* graphBar) = nullptr;

 private:
  // Job codes 404 to 406 of the waveform and ECG jobs.
  void RefreshChannelSelectBar();
  void BeginWaveEdit();
  void BeginRPointEdit(CWnd* view);
  void EndRPointEdit(CWnd* view);
  // Looks the wave bar's twelve buttons up again and enables them all.
  void EnableAllWaveBarButtons();
  // The readout bar, its stack slot cleared first.
  void DestroyDispBar(int stackSlot);
  // The bars beside the job bar of the waveform and ECG jobs: operation bar, readout bar (stack
  // slot 2), display-position bar and channel-select bar.
  void CloseWaveSideBars();
  void OpenWaveSideBars(CWnd* view);
  // Opens a slot with its registered factory; false when the slot stays empty.
  bool OpenSlot(int slot, int stackSlot, CWnd* view);
  // Opens a job's own bar in stack slot 0 and greys the main menu while it is up.
  bool OpenJobBar(int slot, CWnd* view);
  std::array<CWnd*, wv::bars::kSlotCount> slots_{};
};
