// The operation controller of the vertical operation bar: it runs the interactive wave edits that
// the wave job bar starts (curve detrend, multi-point and two-point linear detrend, spline
// interpolation) and the R-point editing of the ECG job through the bar's eight buttons. It sets
// the graph engine's edit state and cursor set-up, calls the analysis engine's edit routines,
// restores edited sections from the untouched copy of the edit channel, and ends the edit.
#pragma once

#include <cstdint>

#include "platform/afx/afxwin.h"
#include "recorder/core/edit_modes.h"

namespace wv::bars {

// The eight operations in button order.
inline constexpr int kOperationCount = 8;
inline constexpr int kOperationButtonIds[kOperationCount] = {1113, 1114, 1115, 1116, 1117, 1118, 1120, 1121};

// Sent to the R-point editing sheet when the sub-mode changed: it refreshes its search-page buttons.
inline constexpr UINT kMsgRefreshRPointButtons = WM_APP + 131;

// The wave job bar's items that begin a wave edit (edit kinds 1 to 4): cursors off, the edit kind
// stored, job code 405 run by the view (channel choice, buttons, controller), the caption's text.
void BeginWaveEditFromBar(int kind);

// Clears work area k of the sample memory for one record length, never past the area's room.
void ClearWorkArea(int k, std::int64_t values);

inline constexpr const char* kNoTwoCursorsText = "区間指定の<2本カーソル>が表示されていません。";

}  // namespace wv::bars

class CWvEditOperationFunc {
 public:
  explicit CWvEditOperationFunc(CWnd* bar = nullptr) : bar_(bar) {}

  void BindButtons();
  void ResetButtons();
  void EnableForPointEdit();
  void EnableForSplineEdit();
  void EnableForTwoCursorEdit();
  void EnableForRPointEdit();
  void SetPointEditCaptions();
  void SetTwoCursorCaptions();
  void SetRPointEditCaptions();

  // Job code 405, after the edit channel was chosen: buttons, cursor set-up and sub-mode of the
  // graph engine's edit kind.
  void BeginEditOperation();
  void BeginSplineEdit();
  void BeginRPointEdit();

  // Operations 1 to 8 of the wave edits by edit kind.
  void RunCurveDetrendOp(int operation);
  void RunMultiPointDetrendOp(int operation);
  void RunLinearDetrendOp(int operation);
  void RunSplineEditOp(int operation);
  void StopEditOperation();
  void RestoreEditedWave();
  void OpenDetrendReferenceDlg();

  // R-point editing of the ECG job.
  void RunRPointEditOp(int operation);
  void BeginReplaceMode();
  void BeginRestoreMode();
  void ExecuteRestore();
  void CancelReplaceRestore();
  // Takes the placed cursors as the R-point list and ends the edit. Job code 406, which closes
  // the R-point editing sheet, reaches the view posted: the sheet may call this from its own
  // button ("終了") and stays in place until its handler has returned.
  void StopRPointEdit();
  // The view's click or double-click in replace mode: pastes the held replacement wave with its
  // R point on the ECG peak near the pane's x pixel.
  void ReplaceEcgWaveAtPoint(int paneX);
  void StoreReplacementWave();
  // 1 to 6 become the sub-mode; any other value ends the R-point edit (job code 406 posted, as
  // in StopRPointEdit).
  void SetRPointEditSubMode(int value);
  void SetTwoCursorState();
  void ClearTwoCursorState();

  CWnd* buttons[wv::bars::kOperationCount] = {};
  int rememberedSubMode = 0;
  int restoreCopyFlag = 0;
  int rememberedDrawStyle = 0;

 private:
  // Button captions (nullptr: empty) and which buttons are enabled.
  void ApplyButtons(const char* const captions[wv::bars::kOperationCount], unsigned enabledMask);
  void RunWaveEditOp(int kind, int operation);
  void ExecuteWaveEdit(int kind);
  void SetSubMode(int subMode);
  void RefreshRPointPage();
  void ShowEditLabels();
  CWnd* bar_;
};
