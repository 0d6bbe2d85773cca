/*
 * Formats numbers for axis ticks, axis labels, readouts and time labels, choosing between fixed
 * and exponent notation. Fixed-point output is printed with extra digits and then cut at a decimal
 * count rather than rounded, except in FormatAxisLabel, which rounds before cutting.
 */
#include "recorder/display/graph_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace wv::graph {
namespace {
std::string Print(const char* format, double value) {
  char text[512];
  // snprintf truncates anything longer than the buffer instead of overrunning it.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Cuts a fixed-notation text right after the decimals-th digit behind the point.
std::string CutDecimals(std::string text, int decimals) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  // Example: "3.14159" with 2 gives "3.14", and with 0 or fewer gives "3"; a text without a point
  // is returned unchanged.
  if (decimals <= 0) return text.substr(0, point);
  return text.substr(0, std::min(text.size(), point + 1 + static_cast<std::size_t>(decimals)));
}
}  // namespace

std::string FormatTickValue(double value, int decimals) {
  // One digit more than asked for is printed and then cut, so the value is truncated: 2.678 with 1
  // decimal prints "2.678" and becomes "2.6".
  const int digits = std::clamp(decimals, 2, 10) + 1;
  char format[16];
  std::snprintf(format, sizeof format, "%%0.%df", digits);
  return CutDecimals(Print(format, value), decimals);
}

bool NeedsExponent(double v) {
  if (v < -999999999.0 || v > 999999999.0) return true;
  const double a = std::fabs(v);
  // Zero and magnitudes below 1e-19 stay in fixed notation; only the band from 1e-19 up to 1e-5
  // and values beyond plus or minus 999999999 switch to exponent notation.
  return a >= 1e-19 && a < 1e-5;
}

std::string FormatTickValueE(double value, int decimals) {
  if (NeedsExponent(value)) return Print("%0.3e", value);
  return FormatTickValue(value, decimals);
}

std::string FormatAxisLabel(double value, int decimals, bool exponent) {
  if (exponent && NeedsExponent(value)) return Print("%0.3e", value);
  const double scale = std::pow(10.0, std::clamp(decimals, 0, 10));
  // Rounding first keeps the cut from truncating: 2.678 with 1 decimal becomes 2.7, then "2.700",
  // then "2.7".
  double rounded = std::round(value * scale) / scale;
  // Example: -0.04 with 1 decimal rounds to -0.0, which is forced to 0.0 so the label shows no
  // minus sign.
  if (std::fabs(rounded) < 1e-14) rounded = 0.0;
  return FormatTickValue(rounded, decimals);
}

std::string FormatReadout(int index, double value) {
  const std::string v = NeedsExponent(value) ? Print("%0.4e", value) : Print("%f", value);
  if (index < 0) return v;
  char head[32];
  // The prefix is 1-based and two digits wide, so index 0 gives "01: "; a negative index gives the
  // bare value.
  std::snprintf(head, sizeof head, "%02d: ", index + 1);
  return head + v;
}

std::string FormatTimeLabel(int kind, double seconds, int decimals) {
  // Seconds are truncated toward zero: 3725.9 s prints "01:02:05" for kind 0, "01:02" for kind 1
  // and "62:05" for kind 2.
  const long long n = static_cast<long long>(seconds);
  char text[64];
  switch (kind) {
    case 0: std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", n / 3600, (n % 3600) / 60, n % 60); return text;
    case 1: std::snprintf(text, sizeof text, "%02lld:%02lld", n / 3600, (n % 3600) / 60); return text;
    case 2:
      if (n / 60 > 99) {
        std::snprintf(text, sizeof text, "%lld:%02lld", n / 60, n % 60);
      } else {
        std::snprintf(text, sizeof text, "%02lld:%02lld", n / 60, n % 60);
      }
      return text;
    default: return CutDecimals(Print("%0.12f", seconds), decimals);
  }
}
}  // namespace wv::graph
