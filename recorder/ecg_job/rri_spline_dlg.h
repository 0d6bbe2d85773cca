// The RRI spline wave dialog "心電図RRIｽﾌﾟﾗｲﾝ波形作成": the sampling frequency of the RRI wave and
// its creation from the R points (the live record becomes the RRI and heart-rate record).
#pragma once

#include "platform/dialog/afx_dialog.h"

class CWvRRIMakeSplineWaveDlg : public CDialog {
 public:
  explicit CWvRRIMakeSplineWaveDlg(CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;

  int rateIndex = 0;  // the checked option, = the index of the rate in the rate table

 protected:
  void OnShowWindow(BOOL show, UINT status);
  DECLARE_MESSAGE_MAP()
};

namespace wv::ecgjob {
inline constexpr const char* kTooFewRPointsText = "心電図R点検出数が10点以下は作成できません。";
inline constexpr const char* kTooShortText = "収録時間が20秒以下は作成出来ません。";
}  // namespace wv::ecgjob
