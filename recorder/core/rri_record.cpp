// The RR-interval record built from the R-point detector's results, and the splice of a stored
// replacement wave into an ECG channel around an R point.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "recorder/core/analysis_link.h"
#include "recorder/core/channel_number.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"

namespace {

// Returns how many values work area k can hold: the area width off[1]-off[0], limited by what
// remains of usable memory after the area's start. It is never negative, and 0 without a buffer.
std::int64_t AreaValues(int k) {
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  const std::int64_t* off = g_pSampleMem->workAreaOffsets;
  return std::max<std::int64_t>(0, std::min(off[1] - off[0], g_pSampleMem->UsableValues() - off[k]));
}

// Clamps to the 16-bit range; for example, 40000 gives 32767.
std::int16_t Saturate16(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(value, -32768, 32767));
}
}  // namespace

// Needs both the period and the span hooks. The first R-point frame is optional and is 0 when its
// hook is missing.
int CWvRecConditionFunc::MakeRRIChannel() {
  const WvAnalysisLink& link = GetAnalysisLink();
  if (!link.rriPeriodMs || !link.rPointSpanSec) return 0;
  return MakeRRIChannel(link.rriPeriodMs(), link.rPointSpanSec(), link.firstRPointFrame ? link.firstRPointFrame() : 0);
}

int CWvRecConditionFunc::MakeRRIChannel(double periodMs, double spanSec, int firstRFrame) {
  // A zero, negative or non-finite period cannot give a record; nor a record the memory lacks.
  if (!(periodMs > 0.0) || !std::isfinite(periodMs) || !std::isfinite(spanSec)) return 0;
  if (!g_pSampleMem || !g_pSampleMem->buffer) return 0;
  const double length = std::max(0.0, spanSec);
  // For example, 60 s at 4 ms gives 15000 frames. The memory needed is two channels plus the work
  // areas, at two bytes per value, per frame.
  const double frames = std::floor(length * 1000.0 / periodMs);
  const double needed = frames * (2 + wv::kWorkAreaCount) * 2.0;
  if (frames > 2147483647.0 || needed > static_cast<double>(g_pSampleMem->bufferBytes - wv::kSampleMemReserveBytes)) {
    ShowMemorySizeOver();
    return 0;
  }
  // The live set is reset before it is configured, so no earlier channel survives into the record.
  sets_[0].Reset();
  SetBoardConversion();
  WvWaveHeader& h = sets_[0].header;
  WvChannelRecord& rri = h.channels[0];
  SetChannelName(0, "RRI");
  SetChannelUnit(0, "ms");
  rri.x1 = 0.0;
  rri.y1 = 0.0;
  rri.x2 = 10.0;
  // The RRI scale depends on whether the board's count of 32760 reaches 10 V: below 10 V it is
  // 2000, otherwise 2048.
  rri.y2 = rri.voltsPerCount * 32760.0 < 10.0 ? 2000.0 : 2048.0;
  rri.reservedCalib = 0.0;
  RecalcChannelCalibration(0);
  h.inputFlags[0] = 1;
  WvChannelRecord& hr = h.channels[1];
  SetChannelName(1, "HR");
  SetChannelUnit(1, "BPM");
  hr.x1 = 0.0;
  hr.y1 = 0.0;
  hr.x2 = 10.0;
  hr.y2 = 1000.0;
  hr.reservedCalib = 0.0;
  RecalcChannelCalibration(1);
  h.inputFlags[1] = 1;
  h.samplingPeriodMs = periodMs;
  h.recordLengthSec = length;
  h.samplesPerChannel = static_cast<int>(frames);
  // The marks are copied after the follow-up. Only activeChannelCount times samplesPerChannel
  // values are zeroed, which here are the two flagged channels.
  ApplyAfterChange();
  CopyRRMarks(periodMs, length, firstRFrame);
  std::int64_t values = static_cast<std::int64_t>(h.activeChannelCount) * h.samplesPerChannel;
  std::fill(g_pSampleMem->buffer, g_pSampleMem->buffer + values, std::int16_t{0});
  return 1;
}

// Marks are read from set 3's header. Each position is measured from the first R frame, turned
// into milliseconds with set 3's period, and pulled back to 100 ms before the span end when it
// falls at or past that end. It is then divided by the new period. For example, position 1500,
// first R 500, 2 ms, then 500 ms gives frame 4.
void CWvRecConditionFunc::CopyRRMarks(double periodMs, double spanSec, int firstRFrame) {
  const WvWaveHeader& source = sets_[3].header;
  WvWaveHeader& h = sets_[0].header;
  double a = periodMs < 0.0 ? 1.0 : periodMs;
  if (a == 0.0) a = 1.0;
  double sourcePeriod = source.samplingPeriodMs < 0.0 ? 1.0 : source.samplingPeriodMs;
  int count = std::clamp(source.eventMarkCount, 0, wv::kEventMarkSlots);
  h.eventMarkCount = count;
  for (int i = 0; i < count; ++i) {
    h.eventMarks[i].type = std::clamp(source.eventMarks[i].type, 0, wv::kMaxEventMarkType);
    double t = std::max(0, source.eventMarks[i].position - firstRFrame) * sourcePeriod;
    if (t >= spanSec * 1000.0) t = spanSec * 1000.0 - 100.0;
    h.eventMarks[i].position = static_cast<int>(std::max(0.0, std::trunc(t / a)));
  }
}

// The window of n values starts at p but is pulled back to fit inside count. With one value or too
// few values, the value at p (clamped) is returned. Up to four values give a plain mean truncated
// toward zero. Larger windows average only the values within one standard deviation and round the
// result. A variance below 1 makes the standard deviation 0, so only values equal to the truncated
// mean are kept. When none are kept, the first value is returned.
int RobustWindowMean(int p, int n, const std::int16_t* values, int count) {
  if (count <= 0) return 0;
  if (p < 0) p = 0;
  if (n <= 1 || count < n) return values[std::min(p, count - 1)];
  int start = std::min(p, count - n);
  const std::int16_t* w = values + start;
  if (n <= 4) {
    long long sum = 0;
    for (int i = 0; i < n; ++i) sum += w[i];
    return static_cast<int>(sum / n);
  }
  double mu = 0.0;
  for (int i = 0; i < n; ++i) mu += w[i];
  mu /= n;
  double squares = 0.0;
  for (int i = 0; i < n; ++i) squares += (w[i] - mu) * (w[i] - mu);
  double variance = squares / n;
  double sigma = variance >= 1.0 ? std::sqrt(variance) : 0.0;
  const long long low = static_cast<long long>(mu - sigma);
  const long long high = static_cast<long long>(mu + sigma);
  double sum = 0.0;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (w[i] >= low && w[i] <= high) {
      sum += w[i];
      ++kept;
    }
  }
  if (kept == 0) return w[0];
  return static_cast<int>(sum / kept + 0.5);
}

// Copies frames s-40 to e+40, clipped to the record and to work area 5. m1 averages the first 40
// values, and m2 averages 40 values starting m+40 into the area. The slope is per frame over
// m=e-s+1 frames. For example, m1 100, m2 300 and m 200 give a slope of 1 and an intercept of 100.
void CWvRecConditionFunc::GetChannelTrend(int channel, int s, int e, double& slope, double& intercept) {
  slope = 0.0;
  intercept = 0.0;
  const std::int64_t n = std::max(0, sets_[0].header.samplesPerChannel);
  if (n <= 0 || !g_pSampleMem || !g_pSampleMem->buffer) return;
  std::int64_t first = std::clamp<std::int64_t>(static_cast<std::int64_t>(s) - 40, 0, n - 1);
  std::int64_t last = std::clamp<std::int64_t>(static_cast<std::int64_t>(e) + 40, 0, n - 1);
  std::int64_t copied = std::min<std::int64_t>(last - first + 1, AreaValues(5));
  if (copied <= 0) return;
  std::int16_t* area = g_pSampleMem->GetArea(5);
  CopyChannelSamples(channel, static_cast<int>(first), static_cast<int>(first + copied - 1), area);
  // Frame arithmetic in 64 bits: the cursors may lie anywhere in int's range.
  const std::int64_t m = static_cast<std::int64_t>(e) - s + 1;
  const int m1 = RobustWindowMean(0, 40, area, static_cast<int>(copied));
  const int m2 = RobustWindowMean(static_cast<int>(std::clamp<std::int64_t>(m + 40, 0, copied)), 40, area,
                                  static_cast<int>(copied));
  if (m == 0) return;
  slope = static_cast<double>(m2 - m1) / m;
  intercept = m1;
}

// Works on the stored wave in work area 4. The second window starts 30 values before o, but never
// before u.
void CWvRecConditionFunc::GetReplacementTrend(int u, int o, double& slope, double& intercept) const {
  slope = 0.0;
  intercept = 0.0;
  const int n = static_cast<int>(std::min<std::int64_t>(std::max(0, sets_[0].header.samplesPerChannel), AreaValues(4)));
  if (n <= 0) return;
  const std::int16_t* area = g_pSampleMem->GetArea(4);
  const int q = static_cast<int>(
      std::clamp<std::int64_t>(std::max<std::int64_t>(static_cast<std::int64_t>(o) - 30, u), 0, n - 1));
  const int m1 = RobustWindowMean(u, 30, area, n);
  const int m2 = RobustWindowMean(q, 30, area, n);
  const std::int64_t m = static_cast<std::int64_t>(o) - u + 1;
  if (m == 0) return;
  slope = static_cast<double>(m2 - m1) / m;
  intercept = m1;
}

// Each written value is the stored sample minus the stored wave's trend line plus the channel's
// trend line, so the wave is levelled onto the channel's baseline. Stored samples u to t go to
// frames from s onward, and samples t to o go to frames from rFrame onward. The second loop
// continues the trend index at before+j. Only this channel's slot of each interleaved frame is
// written, at a stride of width.
void CWvRecConditionFunc::SpliceReplacementWave(int channel, int u, int o, int t, int s, int e, int rFrame) {
  channel = wv::ClampChannel(channel);
  double w = 0.0, v = 0.0, b = 0.0, a = 0.0;
  GetChannelTrend(channel, s, e, w, v);
  GetReplacementTrend(u, o, b, a);
  const std::int64_t width = FrameWidth();
  const std::int64_t frames = std::min<std::int64_t>(std::max(0, sets_[0].header.samplesPerChannel),
                                                     g_pSampleMem->UsableValues() / std::max<std::int64_t>(width, 1));
  const std::int64_t areaValues = AreaValues(4);
  if (frames <= 0 || areaValues <= 0) return;
  const std::int16_t* w4 = g_pSampleMem->GetArea(4);
  std::int16_t* p = Buffer() + SlotOf(channel);
  const std::int64_t before = std::max<std::int64_t>(static_cast<std::int64_t>(t) - u, 0);
  const std::int64_t after = std::max<std::int64_t>(static_cast<std::int64_t>(o) - t, 0);
  auto value = [&](std::int64_t j, int source) {
    return static_cast<long long>(j * w + v) + w4[source] - static_cast<long long>(j * b + a);
  };
  // Both loops stop at the record's end and at the end of the stored wave.
  for (std::int64_t j = 0; j <= before; ++j) {
    std::int64_t frame = static_cast<std::int64_t>(s) + j;
    std::int64_t source = static_cast<std::int64_t>(u) + j;
    if (frame >= frames || source >= areaValues) break;
    if (frame < 0 || source < 0) continue;
    p[frame * width] = Saturate16(value(j, static_cast<int>(source)));
  }
  for (std::int64_t j = 0; j <= after; ++j) {
    std::int64_t frame = static_cast<std::int64_t>(rFrame) + j;
    std::int64_t source = static_cast<std::int64_t>(t) + j;
    if (frame >= frames || source >= areaValues) break;
    if (frame < 0 || source < 0) continue;
    p[frame * width] = Saturate16(value(before + j, static_cast<int>(source)));
  }
}
