// The repairs every Y range goes through before it is drawn, and the label decimals.
#include <algorithm>
#include <cmath>

#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/wave_graph.h"

// Label decimals follow the magnitude of the value: 3 decimals from 1, one fewer per decade up to
// 0 from 1000; below 1 the count grows with each decade but is capped by level + 4, so with level
// 4 and 0.005 the loop stops at 0.001 with m = 3 and the result is min(5, 8) = 5.
void ScaleDigits(int level, double value, int& decimals) {
  const double a = std::fabs(value);
  if (a >= 1000.0) {
    decimals = 0;
  } else if (a >= 100.0) {
    decimals = 1;
  } else if (a >= 10.0) {
    decimals = 2;
  } else if (a >= 1.0) {
    decimals = 3;
  } else if (level < 0 || level > 6) {
    decimals = 0;
  } else if (a == 0.0) {
    // An exact zero has no decade of its own, so it takes the cap level + 4.
    decimals = level + 4;
  } else {
    static constexpr double kBounds[] = {0.1, 0.01, 0.001, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};
    int m = 1;
    for (double bound : kBounds) {
      if (a >= bound) break;
      // A value below every bound leaves m at 9, which the cap then limits to level + 4.
      ++m;
    }
    decimals = std::min(m + 2, level + 4);
  }
}

namespace {
// The fewer channels are shown, the more minor ticks each gets: 1 or fewer gives 4, 2 gives 3, 3
// gives 2, 4 to 6 give 1 and more give none.
int MinorTicksForCount(int n) {
  if (n <= 1) return 4;
  if (n == 2) return 3;
  if (n == 3) return 2;
  if (n <= 6) return 1;
  return 0;
}
}  // namespace

void CWvWaveGraphFunc::CheckChannelRanges() {
  const int minor = MinorTicksForCount(displayOrder.count);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    WvYRangeRecord& r = graphScale.ranges[c];
    double min = r.minimum, max = r.maximum, step = r.step;
    // The full scale comes from the live header's y2 for the channel; a zero, negative or NaN
    // value fails the test below and falls back to 1.
    double fs = g_pRecCondition ? g_pRecCondition->LiveHeader().channels[c].y2 : 1.0;
    if (!(fs > 0.0)) fs = 1.0;
    // An unset range of 0..0 becomes the symmetric full scale, such as -5..5 for y2 = 5.
    if (min == 0.0 && max == 0.0) {
      min = -fs;
      max = fs;
    }
    // Equal nonzero ends go through several steps: min = max = 3 gives 3..-3, the next step
    // collapses it to -3..-3, and the test in the else branch turns that into -3..3; -3..-3 ends
    // the same way.
    if (min == max) {
      min = std::fabs(min);
      max = -std::fabs(min);
    }
    // An inverted range collapses onto its maximum and is then made symmetric, so 5..2 ends as
    // -2..2, while 5..0 collapses to 0..0 and becomes -1..1.
    if (min > max) min = max;
    if (min == 0.0 && max == 0.0) {
      min = -1.0;
      max = 1.0;
    } else {
      if (min == max) {
        max = std::fabs(min);
        min = -max;
      }
      if (min > max) min = max;
    }
    step = std::fabs(step);
    // The step is kept at least one fortieth of the span, so -10..10 with a step of 0.2 is raised
    // to 0.5, and a zero step also becomes 0.5.
    const double s40 = std::fabs(max - min) / 40.0;
    if (step == 0.0) step = s40;
    step = std::max(step, s40);
    int decimals = 0;
    // Decimals are chosen from the larger absolute end, so -250..10 is labelled as for 250.
    ScaleDigits(labelWidthClass, std::max(std::fabs(min), std::fabs(max)), decimals);
    r.minimum = min;
    r.maximum = max;
    r.step = step;
    r.minorTicks = minor;
    r.decimals = decimals;
  }
}

// CheckRange runs the same repairs on values passed by reference and writes nothing to graphScale;
// an inverted range is only collapsed onto its maximum and is not made symmetric.
void CWvWaveGraphFunc::CheckRange(double& min, double& max, double& step, int& decimals) const {
  if (min == 0.0 && max == 0.0) {
    min = -1.0;
    max = 1.0;
  } else if (min == max) {
    const double a = std::fabs(min);
    min = -a;
    max = a;
  } else if (min > max) {
    min = max;
  }
  step = std::fabs(step);
  const double s40 = std::fabs(max - min) / 40.0;
  if (step == 0.0) step = s40;
  step = std::max(step, s40);
  ScaleDigits(labelWidthClass, std::max(std::fabs(min), std::fabs(max)), decimals);
}

void CWvWaveGraphFunc::SaveDisplayState() {
  // SaveDisplayState and RestoreDisplayState copy all channel ranges whole, so a restore brings
  // back steps, ticks and decimals along with the limits.
  for (int c = 0; c < wv::kChannelCount; ++c) savedRanges[c] = graphScale.ranges[c];
}

void CWvWaveGraphFunc::RestoreDisplayState() {
  for (int c = 0; c < wv::kChannelCount; ++c) graphScale.ranges[c] = savedRanges[c];
}

void CWvWaveGraphFunc::LoadInputFlags() {
  for (int c = 0; c < wv::kChannelCount; ++c) {
    // A channel counts as enabled only when its header flag is exactly 1; without a recording
    // condition every channel is disabled.
    graphScale.inputEnabled[c] = (g_pRecCondition && g_pRecCondition->LiveHeader().inputFlags[c] == 1) ? 1 : 0;
  }
}
