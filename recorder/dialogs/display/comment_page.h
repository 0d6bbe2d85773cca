// The experiment-comment page "実験コメント", last page of the analog and the perspiration
// recording-condition sheets: experiment number, start date and time, experimenter and comment
// of the live waveform header.
#pragma once

#include <cstdint>

#include "platform/dialog/afx_propsheet.h"

class CRItemPPageCommentDlg : public CPropertyPage {
 public:
  static constexpr int kCommentLimit = 240;      // bytes the comment field takes
  static constexpr int kExperimenterLimit = 10;  // bytes the header's reader keeps
  static constexpr int kMaxExperimentNumber = 99999999;
  CRItemPPageCommentDlg();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The members from and into the live header; a store refused by the field checks gives false.
  void LoadFromConditions();
  bool StoreToConditions();

  int experimentNumber = 0;
  CString experimenter;
  CString comment;
  // Seconds since 1970: the date part of the one and the time of day of the other make the start.
  std::int64_t dateValue = 0;
  std::int64_t timeValue = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSetNow();
  afx_msg void OnClearExperimenter();
  afx_msg void OnClearComment();
  DECLARE_MESSAGE_MAP()

 private:
  enum class HeaderText { kExperimenter, kComment };
  // Unless the user says No: stores the page, empties one header text and loads the page again.
  void ClearHeaderText(const char* question, HeaderText which);
};

namespace wv::bars {
// Questions of the comment page (CP932).
extern const char* const kSetNowQuestion;
extern const char* const kClearExperimenterQuestion;
extern const char* const kClearCommentQuestion;
}  // namespace wv::bars
