// Axis ranges shared by the analysis graphs and their scale dialogs, and the pseudo-colour
// ramp of the wavelet map.
#include <cmath>
#include <stdexcept>

#include "platform/gdi/wingdi.h"

#include "recorder/analysis/analysis_func.h"

// Rounds a positive value to one significant digit within its decade: mode 1 rounds up and any
// other mode truncates down, and a value of zero or below gives 1. For 345, e is about 2.54, d is
// 100 and m is 3.45, so mode 1 gives 400 and mode 0 gives 300. For 0.034, d is 100 and m is 3.4,
// so mode 1 gives 0.04.
double CWvAnalysisFunc::RoundToDecade(double value, int mode) {
  if (value <= 0.0) return 1.0;
  const double e = std::log10(value);
  double d, m;
  if (e >= 0.0) {
    d = std::pow(10.0, std::trunc(e));
    m = value / d;
  } else {
    d = std::pow(10.0, -std::trunc(e - 0.9999999999));
    m = value * d;
  }
  if (mode == 1) m += 0.9999999999;
  m = std::trunc(m);
  return e >= 0.0 ? m * d : m / d;
}

// Returns a count of label decimals. Magnitudes of 100 or more get 0, 10 or more get 1, and 1 or
// more get 2. Below 1, a precision class above 6 gives 0. Otherwise the count starts at 3 and is
// capped at 4 plus the class. For 0.0042 with class 0 the loop reaches 5, and the cap lowers it to
// 4.
int CWvAnalysisFunc::GetAxisLabelFormat(int precisionClass, double value) {
  const double a = std::fabs(value);
  if (a >= 100.0) return 0;
  if (a >= 10.0) return 1;
  if (a >= 1.0) return 2;
  if (precisionClass > 6) return 0;
  int decimals = 3;
  double decade = 0.1;
  // One more decimal for each decade below 0.1, ending at 10 below 1e-7.
  while (a < decade && decimals < 10) {
    ++decimals;
    decade /= 10.0;
  }
  const int cap = 4 + (precisionClass < 0 ? 0 : precisionClass);
  return decimals > cap ? cap : decimals;
}

// On a log axis the limits are the decades at or above a tenth of Nyquist and ten times Nyquist;
// on a linear axis they are a tenth of Nyquist and Nyquist itself. With Nyquist at 500 Hz, the log
// limits are 50 and 5000 and the linear limits are 50 and 500.
double CWvAnalysisFunc::ClampFreqAxisMax(double value) const {
  const double nyq = m_freq.nyquistHz;
  double lo, hi;
  if (m_disp.freqScaleType == kWvScaleLog) {
    lo = RoundToDecade(nyq / 10.0, 1);
    hi = RoundToDecade(10.0 * nyq, 1);
  } else {
    lo = nyq / 10.0;
    hi = nyq;
  }
  return value < lo ? lo : (value > hi ? hi : value);
}

namespace {
// Both ends 0 give 0..1, equal ends v give -|v|..|v|, a maximum below the minimum moves the
// minimum up to it.
void FixRangeEnds(double& min, double& max) {
  if (min == 0.0 && max == 0.0) {
    max = 1.0;
  } else if (min == max) {
    const double v = std::fabs(max);
    min = -v;
    max = v;
  } else if (max < min) {
    min = max;
  }
}

// The step is taken as a magnitude and never drops below a fortieth of the span, and a zero step
// becomes that fortieth. For a range of 0..100 a step of 1 becomes 2.5.
double AtLeastSpanFortieth(double step, double min, double max) {
  const double fortieth = std::fabs(max - min) / 40.0;
  step = std::fabs(step);
  if (step == 0.0) step = fortieth;
  return step > fortieth ? step : fortieth;
}
}  // namespace

// The steps run in this order: the scale type is clamped to 0 or 1, the ends are set by the scale,
// the maximum is clamped, the step is capped at Nyquist, and the ends are fixed. Then the step is
// raised to at least a twentieth of the maximum and a fortieth of the span.
void CWvAnalysisFunc::NormalizeFreqAxis() {
  auto& d = m_disp;
  const double nyq = m_freq.nyquistHz;
  d.freqScaleType = d.freqScaleType < 0 ? 0 : (d.freqScaleType > 1 ? 1 : d.freqScaleType);
  if (d.freqScaleType == kWvScaleLog) {
    d.freqMax = RoundToDecade(d.freqMax, 1);
    d.freqMin = RoundToDecade(m_freq.resolutionHz, 0);
  } else {
    d.freqMin = 0.0;
  }
  d.freqMax = ClampFreqAxisMax(d.freqMax);
  if (d.freqStep > nyq) d.freqStep = nyq;
  FixRangeEnds(d.freqMin, d.freqMax);
  const double s = d.freqMax / 20.0 > d.freqStep ? d.freqMax / 20.0 : d.freqStep;
  d.freqStep = AtLeastSpanFortieth(s, d.freqMin, d.freqMax);
  d.freqTickStyle = 1;
  const int pos = m_host ? m_host->RatePosition() : -1;
  // With no host or a rate position of 3 or less, labels get 2 decimals; positions 4..5 get 1, and
  // higher positions get 0.
  d.freqDecimals = (pos < 0 || pos <= 3) ? 2 : (pos <= 5 ? 1 : 0);
}

// Applies the same scale, end and step rules as NormalizeFreqAxis, but to the caller's values, and
// stores only the scale type. The end fix and the fortieth floor are not applied here. On a linear
// axis with Nyquist at 500, a max of 1000 becomes 500, and a step of 5 becomes 25, which is
// max/20.
void CWvAnalysisFunc::ApplyFreqAxisRange(int scaleType, double& min, double& max, double& step) {
  m_disp.freqScaleType = scaleType < 0 ? 0 : (scaleType > 1 ? 1 : scaleType);
  if (m_disp.freqScaleType == kWvScaleLog) {
    max = RoundToDecade(max, 1);
    min = RoundToDecade(m_freq.resolutionHz, 0);
  } else {
    min = 0.0;
  }
  max = ClampFreqAxisMax(max);
  const double limited = step < m_freq.nyquistHz ? step : m_freq.nyquistHz;
  step = max / 20.0 > limited ? max / 20.0 : limited;
}

void CWvAnalysisFunc::NormalizePowerAxis() {
  auto& d = m_disp;
  double step;
  // The step is derived from powerMax before the ends are fixed. Outside the spectrum display it
  // is the whole maximum. In the spectrum display, indices 0 and 1 take a fifth, 4 a half, 5 the
  // whole maximum, and all others a quarter.
  if (d.displayType != kWvDisplaySpectrumGraphs) {
    step = d.powerMax;
  } else {
    switch (d.graphCountIndex) {
      case 0:
      case 1: step = d.powerMax / 5.0; break;
      case 4: step = d.powerMax / 2.0; break;
      case 5: step = d.powerMax; break;
      default: step = d.powerMax / 4.0; break;
    }
  }
  FixRangeEnds(d.powerMin, d.powerMax);
  d.powerStep = AtLeastSpanFortieth(step, d.powerMin, d.powerMax);
  d.powerTickStyle = 1;
  d.powerDecimals = GetAxisLabelFormat(d.powerPrecisionClass, d.powerMin > d.powerMax ? d.powerMin : d.powerMax);
}

void CWvAnalysisFunc::NormalizeValueAxis(int selector, double& min, double& max, double& step, int& decimals) const {
  if (min == 0.0 && max == 0.0) {
    max = 1.0;
  } else if (min == max) {
    const double v = std::fabs(max);
    min = -v;
    max = v;
  } else if (max < min) {
    min = max;  // both ends take the maximum
  }
  step = AtLeastSpanFortieth(step, min, max);
  // Selector 1 takes the power precision class, and every other selector takes the value class.
  const int cls = selector == 1 ? m_disp.powerPrecisionClass : m_disp.valuePrecisionClass;
  decimals = GetAxisLabelFormat(cls, min > max ? min : max);
}

// Maps 0..511 onto four bands. In 0..127, blue runs 127..254 while green rises to 95. In 128..255,
// green climbs from 93 to 251 while blue falls from 255 to 1. In 256..383, green is 255 and red
// rises to 254. In 384..511, red is 255 and green falls to 1. Negative inputs are clamped to 0,
// and inputs above 511 give black.
COLORREF CWvAnalysisFunc::GetRampColor(int v) {
  if (v < 0) v = 0;
  int r = 0, g = 0, b = 0;
  if (v <= 127) {
    g = static_cast<int>(0.75 * v);
    b = v + 127;
  } else if (v <= 255) {
    g = static_cast<int>(1.25 * (v - 128) + 93);
    b = 255 - 2 * (v - 128);
  } else if (v <= 383) {
    r = 2 * (v - 256);
    g = 255;
  } else if (v <= 511) {
    r = 255;
    g = 255 - 2 * (v - 384);
  }
  return RGB(r & 0xFF, g & 0xFF, b & 0xFF);
}

void CWvAnalysisFunc::CreateColorPens() {
  m_pensCreated = 0;
  for (int i = 0; i < m_rampColourCount && i < kWvRampColours; ++i) {
    // Entry i samples the ramp at 2i, so entries 0..254 cover 0..508, and any later entry uses
    // 511.
    m_rampColours[i] = GetRampColor(i < 255 ? 2 * i : 511);
    m_rampPens[i] = ::CreatePen(PS_SOLID, 1, m_rampColours[i]);
    if (!m_rampPens[i]) {
      // Give back the pens made so far; the caller sees the failure.
      m_pensCreated = 1;
      DeleteColorPens();
      throw std::runtime_error("colour ramp pens");
    }
  }
  m_pensCreated = 1;
}

void CWvAnalysisFunc::DeleteColorPens() {
  if (!m_pensCreated) return;
  // Walks every slot of m_rampPens rather than only the count created, deletes each non-null pen
  // and nulls it, so a repeated call deletes nothing twice.
  for (HPEN& pen : m_rampPens) {
    if (pen) ::DeleteObject(pen);
    pen = nullptr;
  }
  m_pensCreated = 0;
}
