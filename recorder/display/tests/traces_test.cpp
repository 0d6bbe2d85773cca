// Trace points and pixels, decimation, the cache, pane clipping and the live sweep.
#include <gtest/gtest.h>

#include <algorithm>

#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

class Traces : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
  // One channel whose samples are given; the rest of the record is 0.
  void Record(const std::vector<std::int16_t>& values, int frames) {
    MakeWaveRecord({0}, frames);
    for (int f = 0; f < frames; ++f) PutSample(0, f, f < static_cast<int>(values.size()) ? values[f] : 0);
  }
  std::vector<std::int16_t> Decimate(int count, int* perPoint) {
    const int points = graph->DecimateTrace(0, 0, count, graph->traceBuffers[0], perPoint);
    return std::vector<std::int16_t>(graph->traceBuffers[0], graph->traceBuffers[0] + points);
  }
  // True when a pixel of the channel's colour lies within `slack` pixels of (x, y).
  bool TraceNear(int channel, int x, int y, int slack = 1) const {
    const std::uint32_t colour = ToPixel(GetDefaultChannelColor(channel));
    for (int dy = -slack; dy <= slack; ++dy) {
      for (int dx = -slack; dx <= slack; ++dx) {
        if (Pixel(x + dx, y + dy) == colour) return true;
      }
    }
    return false;
  }
};

TEST_F(Traces, PointCountsAndSamplesPerPointByWindowLength) {
  Record({}, 8000);
  const struct {
    int count, points, perPoint, flag;
  } cases[] = {{2400, 2400, 1, 0}, {2401, 2400, 1, 1}, {4800, 2400, 2, 1}, {4799, 4798, 1, 1}, {7203, 2401, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    int perPoint = 0;
    EXPECT_EQ(static_cast<int>(Decimate(c.count, &perPoint).size()), c.points);
    EXPECT_EQ(perPoint, c.perPoint);
    EXPECT_EQ(graph->decimationFlag, c.flag);
  }
}

TEST_F(Traces, EachGroupKeepsItsMaximumAndMinimumInTimeOrder) {
  std::vector<std::int16_t> v(7203, 0);
  const std::int16_t groups[3][4] = {{5, 9, 1, 4}, {3, 1, 7, 2}, {6, 6, 6, 6}};
  for (int g = 0; g < 3; ++g) std::copy(groups[g], groups[g] + 4, v.begin() + g * 4);
  Record(v, 7203);
  int perPoint = 0;
  std::vector<std::int16_t> points = Decimate(4800, &perPoint);
  ASSERT_EQ(perPoint, 2);
  EXPECT_EQ(std::vector<std::int16_t>(points.begin(), points.begin() + 6),
            (std::vector<std::int16_t>{9, 1, 1, 7, 6, 6}));
  // 7203 samples: groups of 6 and a remainder of three whose first extreme is the last point.
  PutSample(0, 7200, 12);
  PutSample(0, 7201, -8);
  PutSample(0, 7202, 4);
  points = Decimate(7203, &perPoint);
  ASSERT_EQ(points.size(), 2401u);
  EXPECT_EQ(points.back(), 12);
  PutSample(0, 7200, 0);
  PutSample(0, 7202, 12);
  points = Decimate(7203, &perPoint);
  EXPECT_EQ(points.back(), -8);
}

TEST_F(Traces, PlainTracePixelsLieAtTheirSamples) {
  Record({}, 4000);
  rc->Live().timeAxisIndex = 21;  // 2 s: 2000 samples, drawn one by one
  const int spikes[3][2] = {{300, 8000}, {1000, -6000}, {1999, 3000}};
  for (const auto& s : spikes) PutSample(0, s[0], static_cast<std::int16_t>(s[1]));
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& pane = graph->Slot(0);
  for (const auto& s : spikes) {
    EXPECT_TRUE(TraceNear(0, pane.DeviceX(s[0]), pane.DeviceY(s[1]), 0)) << s[0];
  }
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(600), pane.DeviceY(0), 0));
}

TEST_F(Traces, DecimatedColumnsKeepSingleSampleSpikes) {
  Record({}, 40000);  // 10 s of 10,001 samples per screen: groups of 8
  PutSample(0, 5003, 10000);
  PutSample(0, 7001, -10000);
  PutSample(0, 12345, 9000);  // outside the first window
  graph->DrawWholeGraph(memDc, kScrollStart);
  EXPECT_EQ(graph->decimationFlag, 1);
  const CWvDrawSlot& pane = graph->Slot(0);
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(5003), pane.DeviceY(10000)));
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(7001), pane.DeviceY(-10000)));
  EXPECT_FALSE(TraceNear(0, pane.DeviceX(2345), pane.DeviceY(9000), 3));
  graph->DrawWholeGraph(memDc, kScrollPageForward);
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(12345 - graph->windowStart), pane.DeviceY(9000)));
}

TEST_F(Traces, AnUnmovedWindowRedrawsFromTheCache) {
  Record({}, 40000);
  PutSample(0, 4000, 10000);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& pane = graph->Slot(0);
  PutSample(0, 4000, 0);
  PutSample(0, 6000, -10000);
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollKeep);  // accepted without re-reading
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(4000), pane.DeviceY(10000)));
  EXPECT_FALSE(TraceNear(0, pane.DeviceX(6000), pane.DeviceY(-10000), 3));
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollReread);
  EXPECT_FALSE(TraceNear(0, pane.DeviceX(4000), pane.DeviceY(10000), 3));
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(6000), pane.DeviceY(-10000)));
}

TEST_F(Traces, PaneClippingKeepsATraceInItsPaneOtherwiseInTheFrame) {
  MakeWaveRecord({0, 1}, 20000);
  for (int f = 0; f < 20000; ++f) PutSample(1, f, 30000);  // above the +-5 V range
  graph->DrawWholeGraph(memDc, kScrollStart);
  const CWvDrawSlot& pane = graph->Slot(1);
  const int x = pane.DeviceX(5000);
  EXPECT_TRUE(TraceNear(1, x, pane.deviceTop, 0));
  graph->graphScale.paneClipping = 0;
  ClearPicture();
  graph->DrawWholeGraph(memDc, kScrollReread);
  EXPECT_FALSE(TraceNear(1, x, pane.deviceTop, 0));
  EXPECT_TRUE(TraceNear(1, x, pane.DeviceY(30000), 0));
  EXPECT_GE(pane.DeviceY(30000), graph->frameRect.top);
}

TEST_F(Traces, LiveSegmentsAppendWithoutRedrawingThePicture) {
  MakeWaveRecord({0, 1, 2}, 20000);
  graph->DrawWholeGraph(memDc, kScrollStart);
  const std::vector<std::uint32_t> before = Snapshot();
  const int channels[3] = {0, 1, 2};
  const int* positions = graph->displayOrder.position;
  const int first[3] = {0, 0, 0};
  const int next[3] = {8000, -8000, 4000};
  graph->PositionTracePens2(100, 3, channels, positions, first);
  graph->DrawTraceSegments2(memDc, 140, 3, channels, positions, next);
  const std::vector<std::uint32_t> after = Snapshot();
  int changed = 0;
  for (int y = 0; y < viewHeight; ++y) {
    for (int x = 0; x < viewWidth; ++x) {
      if (before[y * viewWidth + x] == after[y * viewWidth + x]) continue;
      ++changed;
      // Only the three new segments changed, nothing else of the picture.
      const int left = graph->Slot(0).DeviceX(100), right = graph->Slot(0).DeviceX(140);
      EXPECT_TRUE(x >= left && x <= right) << x << "," << y;
    }
  }
  EXPECT_GT(changed, 10);
  for (int c = 0; c < 3; ++c) {
    const CWvDrawSlot& pane = graph->Slot(c);
    EXPECT_TRUE(TraceNear(c, pane.DeviceX(140), pane.DeviceY(next[c])));
    EXPECT_EQ(pane.lastX, pane.DeviceX(140));
  }
}

// A block of the live sweep draws every one of its frames: a spike of one frame among many frames
// per pixel shows in its column. A block that begins a sweep starts the traces at its first frame,
// not at a point left from the sweep before; the next block goes on from where it ended.
TEST_F(Traces, ALiveSweepBlockShowsEveryFrameFromItsFirst) {
  Record({}, 20000);
  graph->DrawWholeGraph(memDc, kScrollStart);  // 10 s of 1 ms samples on some 1000 pixels
  ClearPicture();
  CWvDrawSlot& pane = graph->Slot(0);
  ASSERT_GE(pane.DeviceX(100) - pane.DeviceX(0), 5) << "several frames per pixel";
  std::vector<LONG> frames(3000, 0);
  frames[1234] = 8000;
  frames[2345] = -6000;
  pane.lastX = pane.DeviceX(6000);  // the end of an earlier sweep
  pane.lastY = pane.deviceTop;
  graph->DrawSweepBlock(memDc, 100, frames.data(), 3000, 1, true, false);
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(100 + 1234), pane.DeviceY(8000), 0));
  EXPECT_TRUE(TraceNear(0, pane.DeviceX(100 + 2345), pane.DeviceY(-6000), 0));
  EXPECT_EQ(pane.lastX, pane.DeviceX(100 + 2999));
  EXPECT_EQ(pane.lastY, pane.DeviceY(0));
  const std::uint32_t colour = ToPixel(GetDefaultChannelColor(0));
  const auto tracedColumns = [&](int from, int to) {
    int traced = 0;
    for (int x = from; x <= to; ++x)
      for (int y = pane.deviceTop; y <= pane.deviceBottom; ++y) traced += Pixel(x, y) == colour;
    return traced;
  };
  EXPECT_EQ(tracedColumns(pane.DeviceX(3100) + 1, pane.DeviceX(6000)), 0) << "no line from the earlier sweep";
  EXPECT_EQ(tracedColumns(pane.deviceLeft, pane.DeviceX(100) - 1), 0);
  // The next block: on from the last point, up to its first frame.
  const std::vector<LONG> next(100, 4000);
  graph->DrawSweepBlock(memDc, 3100, next.data(), 100, 1, true, true);
  for (int y = pane.DeviceY(4000); y <= pane.DeviceY(0); ++y) EXPECT_TRUE(TraceNear(0, pane.DeviceX(3100), y, 1)) << y;
}
