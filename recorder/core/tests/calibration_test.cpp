// Two-point calibration, conversions, channel set-ups, derived units and the unit list.
#include <gtest/gtest.h>

#include "recorder/core/tests/core_fixture.h"

using Calibration = CoreFixture;

// The second case gives slope (9 − 5) / (3 − 1) = 2 and offset 5 − 2 × 1 = 3; the inverse then
// gives 1 / 2 = 0.5 and −3 × 0.5 = −1.5.
TEST_F(Calibration, TwoPointCasesAndRoundTrip) {
  struct Case {
    double x1, y1, x2, y2, slope, offset, inverseSlope, inverseOffset;
  };
  const Case cases[] = {
      {0, 0, 10, 100, 10, 0, 0.1, 0},
      {1, 5, 3, 9, 2, 3, 0.5, -1.5},
      {2, 7, 2, 9, 0, 0, 0, 2},  // coincident x: every sample reads 0
      {1, 4, 3, 4, 0, 4, 0, 0},  // coincident y: every value converts back to 0
  };
  for (const Case& c : cases) {
    // Every case reuses channel 2, so each case overwrites the previous case's points before
    // recalculating.
    WvChannelRecord& r = Live().channels[2];
    r.x1 = c.x1;
    r.y1 = c.y1;
    r.x2 = c.x2;
    r.y2 = c.y2;
    rc->RecalcChannelCalibration(2);
    EXPECT_DOUBLE_EQ(r.slope, c.slope);
    EXPECT_DOUBLE_EQ(r.offset, c.offset);
    EXPECT_DOUBLE_EQ(r.inverseSlope, c.inverseSlope);
    EXPECT_DOUBLE_EQ(r.inverseOffset, c.inverseOffset);
  }
  rc->SetChannelCalibration(2, 0, 0, 10, 100);
  // On the default board, 16384 counts × 20 / 65536 V = 5 V, and slope 10 turns that into 50.
  EXPECT_DOUBLE_EQ(rc->RawToValue(2, 16384), 50.0);
  EXPECT_DOUBLE_EQ(rc->RawCountToValue(2, 16384), 50.0);
  EXPECT_DOUBLE_EQ(rc->ValueToRaw(2, 50.0), 16384.0);
}

TEST_F(Calibration, CheckClampsPointsAndReplacesZeroSecondPoints) {
  // The check clamps x1 from −500 to −100 and y1 from 5e12 to 999999999.9, and replaces the zero
  // second point with 1, 1.
  rc->SetChannelCalibration(0, -500, 5e12, 0, 0);
  const WvChannelRecord& r = Live().channels[0];
  EXPECT_EQ(r.x1, -100.0);
  EXPECT_EQ(r.y1, 999999999.9);
  EXPECT_EQ(r.x2, 1.0);
  EXPECT_EQ(r.y2, 1.0);
}

TEST_F(Calibration, DefaultChannelsCopyAndClear) {
  // Fills condition set 5 rather than the live header: only the first eight channels get names,
  // and channel 12 gets no unit.
  rc->SetDefaultChannels(5, 1, "mg/min");
  const WvWaveHeader& h5 = rc->GetSet(5).header;
  EXPECT_EQ(wv::ReadTextField(h5.channels[0].name), "Data1");
  EXPECT_EQ(wv::ReadTextField(h5.channels[7].name), "Data8");
  EXPECT_EQ(wv::ReadTextField(h5.channels[8].name), "");
  EXPECT_EQ(wv::ReadTextField(h5.channels[3].unit), "mg/min");
  EXPECT_EQ(wv::ReadTextField(h5.channels[12].unit), "");
  EXPECT_EQ(h5.channels[3].x2, 4.096);
  EXPECT_DOUBLE_EQ(h5.channels[3].slope, 1.0);
  EXPECT_EQ(h5.channels[12].x2, 1.0);

  rc->SetChannelName(6, "ECG");
  rc->SetChannelCalibration(6, 1, 5, 3, 9);
  rc->SaveToSet(2);
  // Channel 6 is saved to set 2 before it is cleared; CopyChannelText then still hands channel 1
  // the saved name and the offset 3 of the (1, 5)–(3, 9) points.
  rc->ClearChannel(6);
  EXPECT_EQ(wv::ReadTextField(Live().channels[6].name), "");
  EXPECT_EQ(Live().channels[6].slope, 1.0);
  rc->CopyChannelText(1, 6);
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].name), "ECG");
  EXPECT_DOUBLE_EQ(Live().channels[1].offset, 3.0);
}

TEST_F(Calibration, DerivedUnitsAndNormalisation) {
  rc->SetChannelUnit(0, "mg/min");
  rc->SetDerivativeUnit(0, 50.0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[0].unit), "mg/min/s");
  EXPECT_EQ(Live().channels[0].y2, 50.0);  // 16-bit board of 20 V: x unchanged
  EXPECT_EQ(Live().channels[0].x2, 10.0);
  rc->SetChannelUnit(1, "mg/min");
  rc->SetIntegralUnit(1, 0.0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].unit), "mg/min\xA5s");
  EXPECT_EQ(Live().channels[1].y2, 1.0);
  rc->SetChannelUnit(2, "count/min");
  rc->SetDerivativeUnit(2, 1.0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[2].unit), "count//s");

  Live().channels[3].voltsPerCount = 1.0;  // a coarse board: x is divided by 16
  rc->SetDerivativeUnit(3, 32.0);
  EXPECT_EQ(Live().channels[3].y2, 32.0);  // the rule looks at channel 1's board factor
  Live().channels[0].voltsPerCount = 1.0;
  rc->SetDerivativeUnit(3, 32.0);
  EXPECT_EQ(Live().channels[3].y2, 2.0);

  rc->SetChannelCalibration(4, 1, 5, 3, 9);
  // Slope 2 with offset 3 becomes the points (0, 0) and (1, 2): the slope is kept and the offset
  // drops to 0.
  rc->NormalizeCalibrationToSlope(4);
  EXPECT_EQ(Live().channels[4].x2, 1.0);
  EXPECT_EQ(Live().channels[4].y2, 2.0);
  EXPECT_DOUBLE_EQ(Live().channels[4].offset, 0.0);
}

TEST_F(Calibration, UnitList) {
  rc->InitDefaultUnits();
  EXPECT_EQ(rc->GetUnitText(3), "μV");
  EXPECT_EQ(rc->GetUnitText(25), "V");
  // An unknown unit name gives index 0, the same index a miss yields.
  EXPECT_EQ(rc->FindUnitIndex("V"), 1);
  EXPECT_EQ(rc->FindUnitIndex("kg"), 0);
  EXPECT_EQ(rc->SelectUnitByName("Km/h"), 9);
  EXPECT_EQ(rc->GetCurrentUnitText(), "Km/h");
}
