// The event-comment registration dialog: the twenty event comments, how event marks are drawn
// and the colour of their lines; comment files and the clearing of every event mark.
#pragma once

#include "platform/dialog/afx_dialog.h"
#include "recorder/core/wave_header.h"
#include "recorder/dialogs/display/colour_boxes.h"

class CWvRegisterEventMarkMSGDlg : public CDialogEx {
 public:
  explicit CWvRegisterEventMarkMSGDlg(CWnd* parent = nullptr);

  // The fields from the stored comments and the graph engine's line colour and draw type.
  void LoadFields();
  // The fields into the comments and the graph engine; false when a field was refused.
  bool StoreFields();

  void OnOK() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CString comments[wv::kEventCommentCount];
  int drawType = 0;
  COLORREF lineColour = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
  afx_msg void OnSaveComments();
  afx_msg void OnReadComments();
  afx_msg void OnColourBox();
  afx_msg void OnClearMarks();
  DECLARE_MESSAGE_MAP()

 private:
  // The comment field that has the focus (0..19), or -1.
  int FocusedComment() const;
  void FocusComment(int i);
  CWvColourBoxes boxes_;
};

namespace wv::bars {
// Runs the dialog modally with `parent`.
INT_PTR RunEventCommentDialog(CWnd* parent);
}  // namespace wv::bars
