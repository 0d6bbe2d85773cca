// Option lists of the analysis settings: index to text and text to index, each with the
// fallback the dialogs rely on.
#include "recorder/analysis/analysis_func.h"

namespace {

// Exact match on the first equal entry. Returns -1 when no entry matches.
template <int N>
int FindText(const char* const (&list)[N], const CString& text) {
  for (int i = 0; i < N; ++i)
    if (text == list[i]) return i;
  return -1;
}

// Both bounds are inclusive.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

const char* const kCalcTypes[] = {"ＦＦＴ", "ＭＥＭ"};
const char* const kFftPoints[] = {"256点", "512点", "1024点", "2048点"};
const char* const kWindows[] = {"RECTANGLE", "HANNING", "HAMMING", "BLACKMAN", "BARTLET"};
const char* const kOverlaps[] = {"0%", "AUTO"};
const char* const kGraphCounts[] = {"1グラフ", "２グラフ", "４グラフ", "８グラフ", "１２グラフ", "２４グラフ"};
// Parallel to kGraphCounts, by index.
const int kGraphCountValues[] = {1, 2, 4, 8, 12, 24};
const char* const kIntervalCounts[] = {"60区間",  "80区間",  "100区間", "120区間", "140区間",
                                       "150区間", "160区間", "180区間", "200区間"};
// Shared by the interval and line lists: index 2 is 100 in both.
const int kCountValues[] = {60, 80, 100, 120, 140, 150, 160, 180, 200};
const char* const kLineCounts[] = {"６０ライン",   "８０ライン",   "１００ライン", "１２０ライン", "１４０ライン",
                                   "１５０ライン", "１６０ライン", "１８０ライン", "２００ライン"};
const char* const kXScales[] = {"ﾘﾆｱｽｹｰﾙ", "対数ｽｹｰﾙ"};
const char* const kYScales[] = {"ﾊﾟﾜｰｽｹｰﾙ", "対数ｽｹｰﾙ"};
const char* const kGaborLines[] = {"100ﾗｲﾝ", "200ﾗｲﾝ", "400ﾗｲﾝ", "500ﾗｲﾝ"};
const char* const kPercentTexts[] = {"0.1%", "0.2%", "0.5%", "1%",  "2%",  "5%",   "10%",  "20%",  "30%", "40%",
                                     "50%",  "60%",  "70%",  "80%", "90%", "100%", "120%", "150%", "200%"};
// Parallel to kPercentTexts, by index.
const double kPercentValues[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 120, 150, 200};

}  // namespace

// Any type of 1 or more gives the second entry. All others, including negative types, give the
// first.
CString CWvAnalysisFunc::GetCalcTypeText(int type) { return kCalcTypes[type >= 1 ? 1 : 0]; }

CString CWvAnalysisFunc::GetFftPointsText(int index) {
  // Out-of-range indices give the third entry, which is also the default that ParseFftPointsText
  // returns.
  return index >= 0 && index <= 3 ? kFftPoints[index] : kFftPoints[2];
}

int CWvAnalysisFunc::ParseFftPointsText(const CString& text) {
  const int i = FindText(kFftPoints, text);
  return i < 0 ? 2 : i;
}

CString CWvAnalysisFunc::GetWindowText(int index) { return index >= 1 && index <= 4 ? kWindows[index] : kWindows[0]; }

int CWvAnalysisFunc::ParseWindowText(const CString& text) {
  const int i = FindText(kWindows, text);
  return i < 0 ? 0 : i;
}

CString CWvAnalysisFunc::GetOverlapText(int flag) { return kOverlaps[flag != 0 ? 1 : 0]; }

int CWvAnalysisFunc::ParseOverlapText(const CString& text) {
  const int i = FindText(kOverlaps, text);
  // Unknown text means the second entry, not the first.
  return i < 0 ? 1 : i;
}

void CWvAnalysisFunc::SetGraphCount(int index) {
  m_disp.graphCountIndex = Clamp(index, 0, 5);
  m_disp.graphsPerPage = kGraphCountValues[m_disp.graphCountIndex];
}

CString CWvAnalysisFunc::GetGraphCountText(int index) {
  // Unlike the other text getters, an invalid index here also resets the stored graph count to the
  // first entry.
  if (index < 0 || index > 5) {
    SetGraphCount(0);
    return kGraphCounts[0];
  }
  return kGraphCounts[index];
}

int CWvAnalysisFunc::ParseGraphCountText(const CString& text) {
  const int i = FindText(kGraphCounts, text);
  if (i < 0) {
    SetGraphCount(0);
    return 0;
  }
  return i;
}

void CWvAnalysisFunc::SetIntervalCountIndex(int index) { m_freq.intervalCountIndex = Clamp(index, 0, 8); }

CString CWvAnalysisFunc::GetIntervalCountText(int index) { return kIntervalCounts[Clamp(index, 0, 8)]; }

int CWvAnalysisFunc::ParseIntervalCountText(const CString& text) {
  const int i = FindText(kIntervalCounts, text);
  return i < 0 ? 2 : i;
}

int CWvAnalysisFunc::GetIntervalCountValue(int index) { return kCountValues[Clamp(index, 0, 8)]; }

int CWvAnalysisFunc::ParseIntervalCountValue(const CString& text) {
  const int i = FindText(kIntervalCounts, text);
  // Unknown text gives 100, the same value as index 2, which ParseIntervalCountText returns.
  return i < 0 ? 100 : kCountValues[i];
}

void CWvAnalysisFunc::SetLineCountIndex(int index) {
  m_disp.lineCountIndex = Clamp(index, 0, 8);
  m_disp.birdsEyeLines = kCountValues[m_disp.lineCountIndex];
}

CString CWvAnalysisFunc::GetLineCountText(int index) {
  return index >= 0 && index <= 8 ? kLineCounts[index] : kLineCounts[2];
}

int CWvAnalysisFunc::ParseLineCountText(const CString& text) {
  const int i = FindText(kLineCounts, text);
  if (i < 0) {
    // Unknown text also resets the stored line count index to 2, so birdsEyeLines becomes 100.
    SetLineCountIndex(2);
    return 2;
  }
  return i;
}

CString CWvAnalysisFunc::GetXScaleTypeText(int index) {
  if (index < 0 || index > 1) {
    // An invalid index resets the stored scale type to linear as well as returning the first text.
    m_disp.freqScaleType = kWvScaleLinear;
    return kXScales[0];
  }
  return kXScales[index];
}

int CWvAnalysisFunc::ParseXScaleTypeText(const CString& text) {
  const int i = FindText(kXScales, text);
  if (i < 0) {
    m_disp.freqScaleType = kWvScaleLinear;
    return 0;
  }
  return i;
}

CString CWvAnalysisFunc::GetYScaleTypeText(int index) {
  if (index < 0 || index > 1) {
    m_disp.powerScaleType = kWvScaleLinear;
    return kYScales[0];
  }
  return kYScales[index];
}

int CWvAnalysisFunc::ParseYScaleTypeText(const CString& text) {
  const int i = FindText(kYScales, text);
  if (i < 0) {
    m_disp.powerScaleType = kWvScaleLinear;
    return 0;
  }
  return i;
}

void CWvAnalysisFunc::InitPercentSteps() {
  // Every entry is emptied before the 19 texts are copied, so slots past 19 hold no text.
  for (CString& t : m_percentTexts) t.Empty();
  for (int i = 0; i < 19; ++i) m_percentTexts[i] = kPercentTexts[i];
  m_disp.percentStepCount = 19;
  // Index 13 is 80%.
  m_disp.percentStepIndex = 13;
}

CString CWvAnalysisFunc::GetPercentStepText(int index) const { return m_percentTexts[Clamp(index, 0, 18)]; }

int CWvAnalysisFunc::ParsePercentStepText(const CString& text) const {
  for (int i = 0; i < 19; ++i)
    if (text == m_percentTexts[i]) return i;
  // Unknown text gives index 12 (70%), not the 13 that InitPercentSteps sets.
  return 12;
}

double CWvAnalysisFunc::GetPercentStepValue(int index) { return kPercentValues[Clamp(index, 0, 18)]; }

CString CWvAnalysisFunc::GetGaborLineText(int index) {
  // Out-of-range indices fall back to the last entry.
  return index >= 0 && index <= 3 ? kGaborLines[index] : kGaborLines[3];
}
