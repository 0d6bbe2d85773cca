// The data-list dialog "<< 指標算出 ... >>" of the waveform display: each press of 指標算出 takes
// the section between the two line cursors, computes per displayed channel the mean, the maximum
// and the area, appends it as a row of the index data and a line of the list, and marks the
// interval on the waveform. It also deletes rows, saves, reads and exports the index data, edits
// its header, chooses the colour of the marks and keeps its place in the registry. Modeless: it
// asks the view to close it (message 1227, 3, 180) and the job-bar manager destroys it.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_dialog.h"
#include "recorder/core/settings_store.h"
#include "recorder/files/index_list_table.h"

namespace wv::datalist {
inline constexpr int kPositionCount = 6;
inline constexpr int kListTop = 54;
inline constexpr int kSelectableRows = 20;

// The list's geometry and presets, derived from the screen and the number of columns.
struct WvListLayout {
  int valueColumns = 50;
  int headerRows = 2;
  int charHeight = 16;
  int lineHeight = 18;
  int idealWidth = 0;
  int idealHeight = 0;
  RECT presets[kPositionCount] = {};
};
// Metrics and presets for a screen of w x h pixels.
WvListLayout ComputeListLayout(int valueColumns, int headerRows, int screenWidth, int screenHeight);

// Fills the three title rows of the table from the index data's channel count and the live
// channels; returns the value-column count 3n + 2.
int BuildTitleRows(CWvIndexListTable& table);
// The cells of the table from the index data's rows.
void FillCells(CWvIndexListTable& table);

CWnd* MakeDataListView(CWnd* view, int stackSlot);
void RegisterDataListView();

inline constexpr const char* kTooManyRowsText = "指標データ算出回数が、20回です。\n\nこれ以上算出できません。";
inline constexpr const char* kDeleteAllQuestion = "全指標データを削除しますか？";
inline constexpr const char* kReadQuestion = "<指標データ>ファイルを読み込みますか？";
}  // namespace wv::datalist

class CWvDataListViewDlg : public CDialogEx {
 public:
  explicit CWvDataListViewDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL DestroyWindow() override;
  void OnOK() override {}
  void OnCancel() override {}

  void Compute();
  void DeleteSelected();
  void DeleteAll();
  void Read();
  void ChooseColour();
  void MoveToPosition(int type);
  void PlaceList();
  void RequestClose();

  CListCtrl list;
  int closing = 0;
  int placed = 0;
  COLORREF lineColour = 0;
  CWvIndexListTable table;
  wv::datalist::WvListLayout layout;
  WvListViewPlacement placement;

 protected:
  void OnShowWindow(BOOL show, UINT status);
  void OnSize(UINT type, int cx, int cy);
  void OnSysCommand(UINT id, LPARAM lParam);
  HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void Rebuild();
  void InsertColumns();
  void InsertItems();
  void WriteItemTexts();
  void RedrawMarks();
  int HeaderRows() const { return table.unitRowShown + table.kindRowShown; }
  CBrush swatchBrush_;
};
