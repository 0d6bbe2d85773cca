// The calibration page "キャリブレーション" of the recording-condition sheet: the two calibration
// points (voltage and the scale value it stands for) of the 16 channels of the live condition
// set, a panel that writes one value into a range of channels, the registry's temporary store
// and the calibration files.
#pragma once

#include "platform/controls/afx_controls.h"
#include "platform/dialog/afx_propsheet.h"
#include "recorder/core/wave_header.h"

class CRItemPropertySheet;

class CRItemPPageCALDlg : public CPropertyPage {
 public:
  static constexpr int kChannels = wv::kChannelCount;
  enum Column { kP2Volt, kP2Scale, kP1Volt, kP1Scale, kColumns };
  enum TargetPoint { kPoint1 = 0, kPoint2 = 1 };
  CRItemPPageCALDlg();

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  // The members from and into the live condition set and the set panel kept by the graph
  // engine; a store refused by the field checks gives false.
  void LoadFromConditions();
  bool StoreToConditions();
  void LockIfEditProhibited();
  // The set buttons: the panel's voltage or scale value into the target point of its channels.
  void SetValueIntoRange(bool voltage);

  // Control id of a row's (0..15) value field.
  static int ValueId(int row, Column column);

  CRItemPropertySheet* sheet = nullptr;
  int inputCheck[kChannels] = {};
  CString name[kChannels];
  CString unit[kChannels];
  double p2Volt[kChannels] = {};
  double p2Scale[kChannels] = {};
  double p1Volt[kChannels] = {};
  double p1Scale[kChannels] = {};
  int targetPoint = kPoint2;
  int fromChannel = 1;
  int toChannel = kChannels;
  double voltValue = 1.0;
  double scaleValue = 1.0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  afx_msg void OnSetVoltage();
  afx_msg void OnSetScale();
  afx_msg void OnLoadTemporary();
  afx_msg void OnSaveTemporary();
  afx_msg void OnLoadFile();
  afx_msg void OnSaveFile();
  DECLARE_MESSAGE_MAP()

 private:
  // Point validation of one row, or of every row.
  void ValidateRow(int row);
  bool ValidateAllRows();
  // Row and column of a value field; false for other controls.
  static bool ValueFieldOf(int id, int& row, Column& column);
  // After names, units and points came from the store or a file: this page and the
  // recording-items page show them.
  void ShowReloadedConditions();

  CStatic picture_;
  CBitmap pointsBitmap_;
};

namespace wv::bars {
// Questions of the calibration page (CP932).
extern const char* const kLoadTemporaryCalibrationQuestion;
extern const char* const kSaveTemporaryCalibrationQuestion;
}  // namespace wv::bars
