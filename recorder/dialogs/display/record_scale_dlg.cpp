/*
 * Loads each channel's scale, grid, name, unit and pen colour from the live condition header and
 * the graph engine into the members. It shows them through DDX and writes them back to the graph
 * on OK or before a save. Range checks go through the graph engine's CheckRange and are then
 * rounded to single precision. A colour comes from the eight-entry palette picked by radio button,
 * or from the colour dialog when custom mode is checked. Registry and file reads reload every
 * member from the graph, and saves first apply the members to it.
 */
#include "recorder/dialogs/display/record_scale_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/commdlg/afx_dialogs.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/graph_view_settings.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/settings_store.h"
#include "recorder/dialogs/display/dialog_placement.h"
#include "recorder/dialogs/display/display_dialog_ids.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"

namespace {
constexpr char kRegistryReadQuestion[] = "ﾚｼﾞｽﾄﾘFile%1dから読込設定しますか？";
constexpr char kRegistrySaveQuestion[] = "ﾚｼﾞｽﾄﾘFile%1dへ保存しますか？";
constexpr int kRegistrySlot = 1;  // one registry slot: the number in the questions is always 1
// Operation numbers handed to the data file's RunFileOperation by OnFileRead and OnFileSave.
constexpr int kOpReadGraphScales = 6;
constexpr int kOpSaveGraphScales = 7;

// Controls of the "ｽｹｰﾙ値設定" and "<ｸﾞﾗﾌｽｹ-ﾙ>" groups.
constexpr int kRightGroupIds[] = {
    IDC_SCALE_SET_GROUP,     IDC_SCALE_SET_CH_LABEL,   IDC_SCALE_SET_TILDE,  IDC_SCALE_SET_MIN_LABEL,
    IDC_SCALE_SET_MAX_LABEL, IDC_SCALE_SET_STEP_LABEL, IDC_SCALE_SET_FROM,   IDC_SCALE_SET_TO,
    IDC_SCALE_SET,           IDC_SCALE_SET_MIN,        IDC_SCALE_SET_MAX,    IDC_SCALE_SET_STEP,
    IDC_SCALE_FILES_GROUP,   IDC_SCALE_REGISTRY_GROUP, IDC_SCALE_FILE_GROUP, IDC_SCALE_REGISTRY_READ,
    IDC_SCALE_REGISTRY_SAVE, IDC_SCALE_FILE_READ,      IDC_SCALE_FILE_SAVE};

// Rounds through float and back, so 0.1 becomes the nearest float, about 0.10000000149; members
// keep only what a single-precision value holds.
double Single(double v) { return static_cast<double>(static_cast<float>(v)); }

// The graph engine's range check: 0..0 becomes -1..1, equal ends -|m|..|m|, a minimum above the
// maximum takes the maximum; the step is its magnitude, a 40th of the span when 0, never less.
void CheckEndsAndStep(double& m, double& M, double& s) {
  // The engine also works out a decimal count, which is dropped here; without a graph the three
  // values are left as they came.
  int decimals = 0;
  if (g_pWaveGraph) g_pWaveGraph->CheckRange(m, M, s, decimals);
}

// Only a flag of exactly 1 counts as enabled; with no condition set, every channel reads as
// disabled.
bool IsInputEnabled(int c) { return g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[c] == 1; }

CString FieldText(const char* field, std::size_t size) {
  // The header field need not end in a zero byte: strnlen stops at the field's size, so the copy
  // never reads past it.
  return CString(std::string(field, strnlen(field, size)).c_str());
}

bool AskRegistry(const char* question) {
  CString text;
  // The question is a format string whose one %1d takes the slot number; only Yes goes on.
  text.Format(question, kRegistrySlot);
  return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The colour dialog from `initial`; the chosen colour or nothing after a cancel.
bool ChooseColour(CWnd* owner, COLORREF initial, COLORREF& chosen) {
  CColorDialog chooser(initial, 0, owner);
  if (chooser.DoModal() != IDOK) return false;
  chosen = chooser.GetColor();
  return true;
}
}  // namespace

INT_PTR wv::bars::RunRecordScaleDialog(CWnd* parent) {
  CWvRecordScaleDlg dialog(parent);
  return dialog.DoModal();
}

int CWvRecordScaleDlg::InputId(int i) { return i == 0 ? IDC_SCALE_INPUT_FIRST : 1057 + 3 * (i - 1); }
int CWvRecordScaleDlg::GridId(int i) { return IDC_SCALE_GRID_FIRST + i; }
int CWvRecordScaleDlg::NameId(int i) { return IDC_SCALE_NAME_FIRST + 3 * i; }
int CWvRecordScaleDlg::UnitId(int i) { return IDC_SCALE_UNIT_FIRST + 3 * i; }
// Row 0 has ids of its own; from row 1 the minimum, maximum and colour interleave in steps of 3,
// e.g. row 1 gives 1884, 1885, 1886 and row 2 gives 1887, 1888, 1889.
int CWvRecordScaleDlg::MinId(int i) { return i == 0 ? IDC_SCALE_MIN_FIRST : 1884 + 3 * (i - 1); }
int CWvRecordScaleDlg::MaxId(int i) { return i == 0 ? IDC_SCALE_MAX_FIRST : 1885 + 3 * (i - 1); }
int CWvRecordScaleDlg::StepId(int i) { return IDC_SCALE_STEP_FIRST + i; }
int CWvRecordScaleDlg::ColourId(int i) { return i == 0 ? IDC_SCALE_COLOUR_FIRST : 1886 + 3 * (i - 1); }

// Searches all 16 rows and 3 columns in turn; row and column are left untouched when the id is not
// a scale field.
bool CWvRecordScaleDlg::ScaleField(int id, int& row, int& column) {
  for (int i = 0; i < kChannels; ++i) {
    const int ids[3] = {MinId(i), MaxId(i), StepId(i)};
    for (int c = 0; c < 3; ++c)
      if (ids[c] == id) {
        row = i;
        column = c;
        return true;
      }
  }
  return false;
}

int CWvRecordScaleDlg::ScaleFieldId(int row, int column) {
  // Any column other than 0 or 1 maps to the step field.
  return column == 0 ? MinId(row) : column == 1 ? MaxId(row) : StepId(row);
}

BEGIN_MESSAGE_MAP(CWvRecordScaleDlg, CDialog)
ON_WM_SHOWWINDOW()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWvRecordScaleDlg::CWvRecordScaleDlg(CWnd* parent) : CDialog(IDD_RECORD_SCALE, parent) {}

void CWvRecordScaleDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < kChannels; ++i) {
    DDX_Check(dx, InputId(i), inputCheck[i]);
    DDX_Check(dx, GridId(i), gridCheck[i]);
    DDX_Text(dx, NameId(i), name[i]);
    DDX_Text(dx, UnitId(i), unit[i]);
    DDX_Text(dx, MinId(i), minimum[i]);
    DDX_Text(dx, MaxId(i), maximum[i]);
    DDX_Text(dx, StepId(i), step[i]);
  }
  // DDX_Radio reads the index of the checked pick button counted from IDC_SCALE_PICK_FIRST, or -1
  // when none is checked.
  DDX_Radio(dx, IDC_SCALE_PICK_FIRST, paletteSelection);
  DDX_Check(dx, IDC_SCALE_CUSTOM_COLOUR, customColourMode);
  DDX_Check(dx, IDC_SCALE_FRAME, frameCheck);
  DDX_Check(dx, IDC_SCALE_TIME_GRID, timeGridCheck);
  DDX_Check(dx, IDC_SCALE_RANGE_LIMIT, rangeLimitCheck);
  DDX_Text(dx, IDC_SCALE_SET_FROM, setFrom);
  DDX_Text(dx, IDC_SCALE_SET_TO, setTo);
  DDX_Text(dx, IDC_SCALE_SET_MIN, setMinimum);
  DDX_Text(dx, IDC_SCALE_SET_MAX, setMaximum);
  DDX_Text(dx, IDC_SCALE_SET_STEP, setStep);
}

BOOL CWvRecordScaleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The controls are disabled before the members are loaded and shown, so an overlay display never
  // offers the per-channel fields.
  DisableForSingleAxis();
  LoadFromGraph();
  UpdateData(FALSE);
  return TRUE;
}

void CWvRecordScaleDlg::DisableForSingleAxis() {
  // Only the overlay display is limited: the right-hand groups and every row's grid, name, unit
  // and scale fields are disabled, while the input checks and colour boxes stay live.
  if (!g_pWaveGraph || g_pWaveGraph->DisplayMode() != wv::graph::kOverlay) return;
  for (int id : kRightGroupIds)
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  for (int i = 0; i < kChannels; ++i)
    for (int id : {GridId(i), NameId(i), UnitId(i), MaxId(i), MinId(i), StepId(i)})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
}

void CWvRecordScaleDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Placed again each time the dialog is shown, not only on creation.
  if (show) wv::bars::PlaceDialogUnderGraph(this, 0);
}

HBRUSH CWvRecordScaleDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  // Colour boxes get the brush of their colour from boxes_; every other control gets the default
  // colouring.
  if (HBRUSH brush = boxes_.BrushFor(control)) return brush;
  return CDialog::OnCtlColor(dc, control, kind);
}

void CWvRecordScaleDlg::ShowColours() {
  for (int i = 0; i < kChannels; ++i) boxes_.Set(this, ColourId(i), channelColour[i]);
  for (int k = 0; k < kPaletteSize; ++k) boxes_.Set(this, IDC_SCALE_PALETTE_FIRST + k, palette[k]);
}

void CWvRecordScaleDlg::LoadFromGraph() {
  if (!g_pRecCondition || !g_pWaveGraph) return;
  g_pRecCondition->BuildActiveChannelMap();
  const WvWaveHeader& header = g_pRecCondition->LiveHeader();
  const WvGraphScaleBlock& scale = g_pWaveGraph->graphScale;
  for (int i = 0; i < kChannels; ++i) {
    const bool enabled = header.inputFlags[i] == 1;
    inputCheck[i] = enabled ? 1 : 0;
    name[i] = enabled ? FieldText(header.channels[i].name, sizeof header.channels[i].name) : CString();
    unit[i] = enabled ? FieldText(header.channels[i].unit, sizeof header.channels[i].unit) : CString();
    // A disabled channel shows -1..1 with step 0.5 and an empty name and unit, but its grid flag
    // and pen colour are still taken from the graph.
    minimum[i] = enabled ? scale.ranges[i].minimum : -1.0;
    maximum[i] = enabled ? scale.ranges[i].maximum : 1.0;
    step[i] = enabled ? scale.ranges[i].step : 0.5;
    gridCheck[i] = scale.gridFlags[i];
    channelColour[i] = g_pWaveGraph->Slot(i).penColour;
  }
  timeGridCheck = g_pWaveGraph->viewSettings.timeGridFlag;
  frameCheck = scale.frameStyle;
  rangeLimitCheck = scale.paneClipping;
  const WvGraphKeptSettings& kept = g_pWaveGraph->kept;
  // Entries 1 and 2 of the kept integers hold the first and last channel of the "set" range.
  setFrom = kept.rangeTemplateInts[1];
  setTo = kept.rangeTemplateInts[2];
  setMinimum = kept.rangeTemplateMin;
  setMaximum = kept.rangeTemplateMax;
  setStep = kept.rangeTemplateStep;
  for (int k = 0; k < kPaletteSize; ++k) palette[k] = scale.stockColours[k];
  ShowColours();
}

bool CWvRecordScaleDlg::ApplyToGraph() {
  if (!UpdateData(TRUE)) return false;
  CWvWaveGraphFunc* graph = g_pWaveGraph;
  // With no graph the fields are still read, and true lets OK close the dialog.
  if (!graph) return true;
  WvGraphScaleBlock& scale = graph->graphScale;
  for (int i = 0; i < kChannels; ++i) {
    WvYRangeRecord& range = scale.ranges[i];
    range.minimum = minimum[i];
    range.maximum = maximum[i];
    range.step = step[i];
    // Every channel's minor ticks and decimals are reset to 1, whatever the graph held before.
    range.minorTicks = 1;
    range.decimals = 1;
    scale.gridFlags[i] = gridCheck[i] == 1 ? 1 : 0;
  }
  graph->viewSettings.timeGridFlag = timeGridCheck;
  scale.frameStyle = frameCheck;
  scale.paneClipping = rangeLimitCheck;
  graph->CheckChannelRanges();
  if (graph->DisplayMode() == wv::graph::kSeparatePanes) {
    graph->BuildOrderAllChannels();
  } else {
    graph->LoadChannelSelection();
    graph->BuildOrderSelectedChannels();
  }
  WvGraphKeptSettings& kept = graph->kept;
  // From is kept in 1..16 and to in from..16, e.g. 0 and 20 give 1 and 16, and 10 and 3 give 10
  // and 10.
  const int from = std::clamp(setFrom, 1, kChannels);
  kept.rangeTemplateInts[1] = from;
  kept.rangeTemplateInts[2] = std::clamp(setTo, from, kChannels);
  kept.rangeTemplateMin = setMinimum;
  kept.rangeTemplateMax = setMaximum;
  kept.rangeTemplateStep = setStep;
  for (int i = 0; i < kChannels; ++i) {
    // All 16 pens are recreated, including those of disabled channels.
    graph->CreateSlotPen(i, PS_SOLID, 1, channelColour[i]);
    // The settings store keeps the pen colours between runs.
    graph->viewSettings.channelPenColours[i] = channelColour[i];
  }
  for (int k = 0; k < kPaletteSize; ++k) scale.stockColours[k] = palette[k];
  return true;
}

void CWvRecordScaleDlg::CheckAllRows() {
  for (int i = 0; i < kChannels; ++i) {
    double m = minimum[i];
    double M = maximum[i];
    // A channel's y2 becomes the half-span for a 0..0 range, with 1 when it is not positive; e.g.
    // y2 5 turns 0..0 into -5..5 before the engine check.
    double h = g_pRecCondition ? g_pRecCondition->LiveHeader().channels[i].y2 : 1.0;
    if (!(h > 0.0)) h = 1.0;
    if (m == 0.0 && M == 0.0) {
      m = -h;
      M = h;
    }
    if (m == M) {
      const double a = std::fabs(m);
      m = a;
      M = -a;
    }
    if (m > M) m = M;
    double st = step[i];
    CheckEndsAndStep(m, M, st);
    minimum[i] = Single(m);
    maximum[i] = Single(M);
    step[i] = Single(st);
  }
}

void CWvRecordScaleDlg::CheckRow(int channel) {
  // An out-of-range row is ignored; unlike CheckAllRows, a 0..0 range is not widened from y2
  // first.
  if (channel < 0 || channel >= kChannels) return;
  double m = minimum[channel];
  double M = maximum[channel];
  double st = step[channel];
  CheckEndsAndStep(m, M, st);
  minimum[channel] = Single(m);
  maximum[channel] = Single(M);
  step[channel] = Single(st);
}

bool CWvRecordScaleDlg::CheckAllRowsInControls() {
  // When a field is refused the members stay as they were and nothing is redrawn.
  if (!UpdateData(TRUE)) return false;
  CheckAllRows();
  UpdateData(FALSE);
  return true;
}

void CWvRecordScaleDlg::OnOK() {
  // A refused field keeps the dialog open; the display state is saved before it closes.
  if (!ApplyToGraph()) return;
  if (g_pWaveGraph) g_pWaveGraph->SaveDisplayState();
  EndDialog(IDOK);
}

BOOL CWvRecordScaleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {  // also STN_CLICKED of the colour boxes
    for (int i = 0; i < kChannels; ++i)
      if (id == ColourId(i)) {
        OnChannelColour(i);
        return TRUE;
      }
    // The palette boxes and the pick buttons each take kPaletteSize consecutive ids.
    if (id >= IDC_SCALE_PALETTE_FIRST && id < IDC_SCALE_PALETTE_FIRST + kPaletteSize) {
      OnPaletteColour(id - IDC_SCALE_PALETTE_FIRST);
      return TRUE;
    }
    if (id >= IDC_SCALE_PICK_FIRST && id < IDC_SCALE_PICK_FIRST + kPaletteSize) {
      OnPick(id - IDC_SCALE_PICK_FIRST);
      return TRUE;
    }
    switch (id) {
      case IDC_SCALE_GRID_ALL: OnGridAll(); return TRUE;
      case IDC_SCALE_GRID_NONE: OnGridNone(); return TRUE;
      case IDC_SCALE_SET: OnSet(); return TRUE;
      case IDC_SCALE_ALL_SAME_COLOUR: OnAllSameColour(); return TRUE;
      case IDC_SCALE_DEFAULT_COLOURS: OnDefaultColours(); return TRUE;
      case IDC_SCALE_CUSTOM_COLOUR:
        // Only the mode member is read from its button, so other typed fields stay as typed.
        customColourMode = IsDlgButtonChecked(IDC_SCALE_CUSTOM_COLOUR) == BST_CHECKED;
        return TRUE;
      case IDC_SCALE_REGISTRY_READ: OnRegistryRead(); return TRUE;
      case IDC_SCALE_REGISTRY_SAVE: OnRegistrySave(); return TRUE;
      case IDC_SCALE_FILE_READ: OnFileRead(); return TRUE;
      case IDC_SCALE_FILE_SAVE: OnFileSave(); return TRUE;
      default: break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CWvRecordScaleDlg::OnGridAll() {
  if (!UpdateData(TRUE)) return;
  for (int i = 0; i < kChannels; ++i)
    if (IsInputEnabled(i)) gridCheck[i] = 1;
  UpdateData(FALSE);
}

void CWvRecordScaleDlg::OnGridNone() {
  if (!UpdateData(TRUE)) return;
  for (int& check : gridCheck) check = 0;
  UpdateData(FALSE);
}

void CWvRecordScaleDlg::OnSet() {
  if (!UpdateData(TRUE)) return;
  // This order test runs before clamping, so e.g. 5 to 3 does nothing.
  if (setTo < setFrom) return;
  const int from = std::clamp(setFrom, 1, kChannels);
  const int to = std::clamp(setTo, 1, kChannels);
  if (to < from) return;
  int decimals = 0;
  // The template values are checked in place, so the shown set fields may change as well.
  if (g_pWaveGraph) g_pWaveGraph->CheckRange(setMinimum, setMaximum, setStep, decimals);
  // Channels are numbered from 1 here: from 3 to 5 fills indices 2..4, skipping disabled ones, and
  // then every row is checked again.
  for (int c = from; c <= to; ++c) {
    if (!IsInputEnabled(c - 1)) continue;
    minimum[c - 1] = setMinimum;
    maximum[c - 1] = setMaximum;
    step[c - 1] = setStep;
  }
  UpdateData(FALSE);
  CheckAllRowsInControls();
}

void CWvRecordScaleDlg::OnChannelColour(int channel) {
  // A cancelled colour dialog leaves the colour as it was; without custom mode and with no palette
  // pick (-1), only the repaint happens.
  if (customColourMode) {
    ChooseColour(this, channelColour[channel], channelColour[channel]);
  } else if (paletteSelection >= 0 && paletteSelection < kPaletteSize) {
    channelColour[channel] = palette[paletteSelection];
  }
  ShowColours();
}

void CWvRecordScaleDlg::OnPaletteColour(int k) {
  // Palette entries can be edited only in custom mode.
  if (!customColourMode) return;
  ChooseColour(this, palette[k], palette[k]);
  ShowColours();
}

void CWvRecordScaleDlg::OnPick(int k) {
  // Clicking the picked button again clears the pick to -1, e.g. 3, 3 gives -1 and 3, 5 gives 5.
  if (paletteToggle == k) {
    paletteToggle = paletteSelection = -1;
  } else {
    paletteToggle = paletteSelection = k;
  }
  // Only the radio buttons are refreshed, so fields typed but not yet applied stay as typed.
  for (int j = 0; j < kPaletteSize; ++j)
    CheckDlgButton(IDC_SCALE_PICK_FIRST + j, j == paletteSelection ? BST_CHECKED : BST_UNCHECKED);
}

void CWvRecordScaleDlg::OnAllSameColour() {
  COLORREF colour = 0;
  if (customColourMode) {
    // In custom mode the colour dialog opens on black, and a cancel changes nothing; without
    // custom mode and with no pick, nothing changes.
    if (!ChooseColour(this, RGB(0, 0, 0), colour)) return;
  } else if (paletteSelection >= 0 && paletteSelection < kPaletteSize) {
    colour = palette[paletteSelection];
  } else {
    return;
  }
  for (COLORREF& c : channelColour) c = colour;
  ShowColours();
}

void CWvRecordScaleDlg::OnDefaultColours() {
  for (int i = 0; i < kChannels; ++i) channelColour[i] = GetDefaultChannelColor(i);
  ShowColours();
}

void CWvRecordScaleDlg::AfterScaleRead() {
  // The controls are disabled again and every member is reloaded, so values typed but not applied
  // are lost.
  DisableForSingleAxis();
  LoadFromGraph();
  UpdateData(FALSE);
}

void CWvRecordScaleDlg::OnRegistryRead() {
  if (!AskRegistry(kRegistryReadQuestion)) return;
  ReadWaveScaleSection();
  AfterScaleRead();
}

void CWvRecordScaleDlg::OnRegistrySave() {
  if (!AskRegistry(kRegistrySaveQuestion)) return;
  // The members go to the graph before it is written out; a refused field stops the write.
  if (!ApplyToGraph()) return;
  WriteWaveScaleSection();
}

void CWvRecordScaleDlg::OnFileRead() {
  // A result of -1 leaves the dialog's values untouched.
  if (!g_pDataFile || g_pDataFile->RunFileOperation(kOpReadGraphScales) == -1) return;
  AfterScaleRead();
}

void CWvRecordScaleDlg::OnFileSave() {
  if (!ApplyToGraph()) return;
  if (g_pWaveGraph) g_pWaveGraph->SaveDisplayState();
  if (g_pDataFile) g_pDataFile->RunFileOperation(kOpSaveGraphScales);
}

BOOL CWvRecordScaleDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
  const HWND focus = ::GetFocus();
  // Only direct children of the dialog give an id; anything else counts as 0, which matches no
  // scale field.
  const int focusId = focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
  int row = 0;
  int column = 0;
  const bool inScaleField = ScaleField(focusId, row, column);
  switch (msg->wParam) {
    case VK_ESCAPE: return TRUE;  // closes only through "中止"
    case VK_RETURN:
      if (CheckAllRowsInControls()) NextDlgCtrl();
      return TRUE;
    case VK_TAB:
    case VK_NEXT: {
      // The high bit of the key state means Shift is down.
      const bool backwards = msg->wParam == VK_TAB && (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
      // PageDown acts only in a scale field and moves on as Tab; Tab acts only forward from the
      // last row's maximum.
      if (msg->wParam == VK_NEXT ? !inScaleField : (backwards || focusId != MaxId(kChannels - 1))) break;
      // From the maximum of the last row the focus goes round to the first row.
      if (focusId == MaxId(kChannels - 1))
        if (CWnd* first = GetDlgItem(NameId(0))) first->SetFocus();
      // After the focus is set to the first name, NextDlgCtrl moves it to the control after that
      // name.
      NextDlgCtrl();
      return TRUE;
    }
    case VK_UP:
    case VK_DOWN: {
      // The current row is checked and shown before the move; the row is clamped, so Down on row
      // 15 stays on row 15.
      if (!inScaleField || !UpdateData(TRUE)) break;
      CheckRow(row);
      UpdateData(FALSE);
      const int next = std::clamp(row + (msg->wParam == VK_DOWN ? 1 : -1), 0, kChannels - 1);
      if (CWnd* field = GetDlgItem(ScaleFieldId(next, column))) GotoDlgCtrl(field);
      return TRUE;
    }
    default: break;
  }
  return CDialog::PreTranslateMessage(msg);
}
