// The report texts of a spectrum analysis: conditions, FFT figures and the optional result
// blocks (slope, LF/HF, band powers, MPF/MdPF), beside a one-graph page on the screen or at
// page coordinates on the printed frequency page.
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/format.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
// Mode 0 draws in slot coordinates on the screen; the print block passes 1 with page coordinates.
constexpr int kScreen = 0;

// A time split as the report lines show it: whole hours, minutes, seconds and milliseconds.
struct SplitTime {
  int h, m, s;
  double ms;
};
SplitTime Split(double t) {
  const int whole = t > 0.0 ? static_cast<int>(t) : 0;
  // For t = 3725.25: 1 h, 2 min, 5 s and 250 ms. A negative t is reported as zero whole seconds.
  return {whole / 3600, (whole - 3600 * (whole / 3600)) / 60, whole % 60, (t - whole) * 1000.0};
}

using wv::fmt::Format;

CString TimeLine(const char* head, double t) {
  const SplitTime s = Split(t);
  return Format("%s%4d時%2d分%2d秒%6.2fm秒", head, s.h, s.m, s.s, s.ms);
}

void Put(int mode, HDC dc, int slot, int x, int y, int extra, const CString& text) {
  // Empty texts are skipped, so blank entries in the text arrays draw nothing.
  if (text.IsEmpty() || !g_pWaveGraph) return;
  g_pWaveGraph->DrawTextTo(mode, dc, slot, x, y, extra, static_cast<const char*>(text));
}
}  // namespace

void CWvAnalysisFunc::FormatFreqConditionTexts(CString t[10]) {
  const int channel = wv::ClampChannel(m_freq.channel);
  t[0] = Format("ﾁｬﾝﾈﾙ名        :%s", m_host ? m_host->ChannelName(channel).c_str() : "");
  const int count = CountIntervals();
  t[1] = Format("区間番号(No)   :%d/%d", m_disp.firstShown + 1, count);
  // A negative interval width is replaced by 10 s and stored. t[3] and t[7] read the corrected
  // width.
  if (m_freq.intervalSec < 0.0) m_freq.intervalSec = 10.0;
  const double start = GetIntervalStartTime(m_disp.firstShown);
  t[2] = TimeLine("区間解析範囲   :", start);
  t[3] = TimeLine("              ～", start + m_freq.intervalSec);
  const SplitTime rec = Split(m_host ? m_host->RecordSeconds() : 0.0);
  t[4] = Format("収録時間       :%4d時%2d分%2d秒", rec.h, rec.m, rec.s);
  t[5] = TimeLine("解析範囲       :", m_freq.startSec);
  t[6] = TimeLine("              ～", m_freq.endSec);
  t[7] = Format("区間幅         :%f(SEC)", m_freq.intervalSec);
  t[8] = Format("区間数         :%d", count);
  t[9] = Format("アベレージ/区間:%d", m_freq.averages);
}

void CWvAnalysisFunc::FormatFreqCalcConditionTexts(CString t[5]) const {
  t[0] = "<周波数解析条件>";
  t[1] = "計算タイプ     :" + GetCalcTypeText(m_freq.calcType);
  t[2] = "ｵｰﾊﾞｰﾗｯﾌﾟ      :" + GetOverlapText(m_freq.overlapMode);
  // MEM shows its model order; the other calculation types show the FFT window.
  t[3] = m_freq.calcType == kWvCalcMem ? Format("ﾓﾃﾞﾙ次数(MEM)  :%d", m_freq.memOrder)
                                       : "窓関数(FFT)    :" + GetWindowText(m_freq.windowIndex);
  // Left empty; the callers print only the first four lines.
  t[4] = "";
}

void CWvAnalysisFunc::DrawFreqConditionBlock(HDC dc, int slot) {
  CString t[10];
  FormatFreqConditionTexts(t);
  // Row 5 is left free, which separates the interval lines from the recording lines.
  static constexpr int kRows[10] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
  for (int k = 0; k < 10; ++k) Put(kScreen, dc, slot, 1, kRows[k], 2, t[k]);
}

void CWvAnalysisFunc::DrawFreqConditionPrint(HDC dc, int x, int y, int step) {
  // A zero step would print every line on the same row.
  if (step == 0) step = 1;
  CString t[10];
  FormatFreqConditionTexts(t);
  // The print shows only channel, interval number, analysis range, interval width and averages.
  static constexpr int kLines[6] = {0, 1, 5, 6, 7, 9};
  for (int k = 0; k < 6; ++k) Put(1, dc, 0, x, y + k * step, 0, t[kLines[k]]);
}

void CWvAnalysisFunc::DrawFreqCalcCondition(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  CString t[5];
  FormatFreqCalcConditionTexts(t);
  for (int k = 0; k < 4; ++k) Put(mode, dc, slot, x, y + k * s, extra, t[k]);
}

void CWvAnalysisFunc::DrawFreqBaseCondition(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  const double period = m_host ? m_host->PeriodMs() : 0.0;
  const CString t[6] = {
      "<周波数解析基本条件>",
      Format("解析ﾎﾟｲﾝﾄ      :%d", m_freq.fftPoints),
      Format("ｻﾝﾌﾟﾘﾝｸﾞｸﾛｯｸ   :%-9.4f(mSEC)", period),
      Format("解析ﾎﾟｲﾝﾄ時間長:%f(SEC)", m_freq.segmentSec),
      Format("最大解析周波数 :%-9.0f(Hz)", m_freq.nyquistHz),
      Format("周波数分解能   :%-11.5f(Hz)", m_freq.resolutionHz),
  };
  for (int k = 0; k < 6; ++k) Put(mode, dc, slot, x, y + k * s, extra, t[k]);
}

// Returns 1 when the block is drawn, so DrawSpectrumReport can move the next blocks down.
int CWvAnalysisFunc::DrawSlopeResult(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  if (m_disp.graphsPerPage != 1 || m_disp.freqScaleType != kWvScaleLog || m_disp.powerScaleType != kWvScaleLog ||
      !m_disp.slopeCompute)
    return 0;
  Put(mode, dc, slot, x, y, extra, "<Slope算出>");
  Put(mode, dc, slot, x, y + s, extra,
      Format("周波数範囲  :%-9.3f～%-9.3f(Hz)", m_disp.slopeLowHz, m_disp.slopeHighHz));
  Put(mode, dc, slot, x, y + 2 * s, extra, Format("Slope       :%f", m_disp.slope));
  return 1;
}

int CWvAnalysisFunc::DrawLfHfResult(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  if (!m_band.lfhfDisplay) return 0;
  const auto& b = m_band;
  const CString t[7] = {
      "<LF/HF値>",
      Format("LF band     :%-9.3f～%-9.3f(Hz)", b.lfStartHz, b.lfhfEdgeHz),
      Format("HF band     :%-9.3f～%-9.3f(Hz)", b.lfhfEdgeHz, b.hfEndHz),
      Format("LF/HF       :%-7.4f", b.lfhfRatio),
      Format("LF Power    :%-9.3f", b.lfPower),
      Format("HF Power    :%-9.3f", b.hfPower),
      Format("CVRR        :%-7.3f(%s)", b.cvrr, "%"),
  };
  for (int k = 0; k < 7; ++k) Put(mode, dc, slot, x, y + k * s, extra, t[k]);
  return 1;
}

int CWvAnalysisFunc::DrawBandPowerResult(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  if (!m_band.bandDisplay) return 0;
  const auto& b = m_band;
  const CString t[8] = {
      "<帯域別周波数データ>",
      Format("Low band    :%-9.3f～%-9.3f(Hz)", b.lowStartHz, b.lowMidHz),
      Format("Medium band :%-9.3f～%-9.3f(Hz)", b.lowMidHz, b.midHighHz),
      Format("High band   :%-9.3f～%-9.3f(Hz)", b.midHighHz, b.highEndHz),
      Format("Total Power :%-f", b.totalPower),
      Format("Low Power   :%-f(%-7.3f%-1s)", b.lowPower, b.lowPercent, "%"),
      Format("Medium Power:%-f(%-7.3f%-1s)", b.midPower, b.midPercent, "%"),
      Format("High Power  :%-f(%-7.3f%-1s)", b.highPower, b.highPercent, "%"),
  };
  for (int k = 0; k < 8; ++k) Put(mode, dc, slot, x, y + k * s, extra, t[k]);
  return 1;
}

int CWvAnalysisFunc::DrawMpfMdpfResult(int mode, HDC dc, int slot, int x, int y, int extra, int s) {
  if (!m_band.mpfDisplay) return 0;
  Put(mode, dc, slot, x, y, extra, Format("MPF         :%8.3f(Hz)", m_band.mpfHz));
  Put(mode, dc, slot, x, y + s, extra, Format("MdPF        :%8.3f(Hz)", m_band.mdpfHz));
  return 1;
}

void CWvAnalysisFunc::DrawSpectrumReport(HDC dc, int slot) {
  DrawFreqConditionBlock(dc, slot);
  DrawFreqCalcCondition(kScreen, dc, slot, 1, 13, 2, 1);
  DrawFreqBaseCondition(kScreen, dc, slot, 1, 18, 2, 1);
  const int slope = DrawSlopeResult(kScreen, dc, slot, 1, 25, 2, 1);
  // The slope block takes rows 25 to 27, so what follows starts at 30. LF/HF takes seven rows, so
  // the next block starts at 32 or 37. The band block takes eight rows, so MPF moves nine further
  // down. With everything shown: slope 25, LF/HF 30, band 37, MPF 46.
  int r = slope ? 30 : 25;
  if (DrawLfHfResult(kScreen, dc, slot, 1, r, 2, 1)) r = slope ? 37 : 32;
  const int band = DrawBandPowerResult(kScreen, dc, slot, 1, r, 2, 1);
  DrawMpfMdpfResult(kScreen, dc, slot, 1, band ? r + 9 : r, 2, 1);
}

void CWvAnalysisFunc::FormatTransferConditionTexts(CString t[6]) {
  // Channel numbers are clamped, and with no host the names print empty.
  auto name = [this](int channel) { return m_host ? m_host->ChannelName(wv::ClampChannel(channel)) : std::string(); };
  t[0] = Format("入力ﾁｬﾝﾈﾙ名    :%s", name(m_freq.transferInput).c_str());
  t[1] = Format("出力ﾁｬﾝﾈﾙ名    :%s", name(m_freq.transferOutput).c_str());
  const SplitTime rec = Split(m_host ? m_host->RecordSeconds() : 0.0);
  t[2] = Format("収録時間       :%4d時%2d分%2d秒", rec.h, rec.m, rec.s);
  t[3] = TimeLine("解析範囲       :", m_freq.startSec);
  t[4] = TimeLine("              ～", m_freq.endSec);
  t[5] = Format("ｱﾍﾞﾚｰｼﾞ回数   :%d", m_freq.averages);
}

void CWvAnalysisFunc::DrawTransferCondition(HDC dc, int slot) {
  CString t[6];
  FormatTransferConditionTexts(t);
  // Row 1 stays empty.
  for (int k = 0; k < 6; ++k) Put(kScreen, dc, slot, 2, 2 + k, 2, t[k]);
}

void CWvAnalysisFunc::DrawTransferReport(HDC dc, int slot) {
  DrawTransferCondition(dc, slot);
  // The shared blocks start at row 10, below the six transfer lines written from row 2.
  DrawFreqCalcCondition(kScreen, dc, slot, 2, 10, 2, 1);
  DrawFreqBaseCondition(kScreen, dc, slot, 2, 15, 2, 1);
}
