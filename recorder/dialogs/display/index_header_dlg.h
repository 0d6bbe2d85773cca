// The header dialog of the index data "指標データテキスト出力用ヘッダ情報設定": analysis number, date
// and time, analyst and comment that the index-data text export prints above the rows. Opened
// modally by the data list of the index values.
#pragma once

#include <cstdint>

#include "platform/dialog/afx_dialog.h"

class CWvIndexDataListViewHeaderDlg : public CDialogEx {
 public:
  static constexpr int kMaxAnalysisNumber = 99999999;
  static constexpr int kCommentLimit = 240;  // characters the comment field takes
  explicit CWvIndexDataListViewHeaderDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  int analysisNumber = 0;
  std::int64_t dateValue = 0;  // seconds since 1970
  std::int64_t timeValue = 0;
  CString analyst;
  CString comment;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnSetNow();
  afx_msg void OnClearAnalyst();
  afx_msg void OnClearComment();
  DECLARE_MESSAGE_MAP()

 private:
  void LoadFromIndexData();
};

namespace wv::bars {
INT_PTR RunIndexHeaderDialog(CWnd* parent);
// Questions of the dialog (CP932).
extern const char* const kIndexSetNowQuestion;
extern const char* const kClearAnalystQuestion;
extern const char* const kIndexClearCommentQuestion;
}  // namespace wv::bars
