// The plot context: its cursor list, its defaults and the analysis channel it prepares.
#include <gtest/gtest.h>

#include "recorder/display/tests/graph_fixture.h"

namespace {
int g_loaded = 0;
int g_copied = -1;
}  // namespace

class PlotContext : public GraphFixture {};

TEST_F(PlotContext, CursorListCapacityIsClampedAndSlotsGetChannelPens) {
  // A requested capacity of 3 is raised to 10, and 200000 is cut to 144000.
  EXPECT_EQ(CWvGraphDrawFunc(3).CursorCapacity(), 10);
  EXPECT_EQ(CWvGraphDrawFunc(200000).CursorCapacity(), 144000);
  EXPECT_EQ(plot->Slot(2).penColour, GetDefaultChannelColor(2));
  // Slot 20 gets a black pen rather than a channel colour.
  EXPECT_EQ(plot->Slot(20).penColour, 0x000000u);
  EXPECT_NE(plot->Font(1), nullptr);
}

TEST_F(PlotContext, TheAnalysisChannelIsPreparedOnlyWhileAFileIsLoaded) {
  MakeView(800, 600);
  MakeWaveRecord({0, 4}, 30000);
  NameChannel(4, "心拍数ﾃｽﾄ長い名前", "bpm");
  graph->graphScale.ranges[4].maximum = 180.0;
  WvGraphPeerLink peers;
  peers.fileLoaded = [] { return g_loaded; };
  peers.analysisChannel = [] { return 4; };
  peers.copyChannelToWork = [](int c) { g_copied = c; };
  SetGraphPeerLink(peers);
  g_loaded = 0;
  g_copied = -1;
  // With no file loaded, nothing is copied and there is no analysis channel (-1).
  plot->SetupAnalysisChannel(wv::graph::kScrollStart);
  EXPECT_EQ(g_copied, -1);
  EXPECT_EQ(plot->AnalysisChannel(), -1);
  g_loaded = 1;
  plot->SetupAnalysisChannel(wv::graph::kScrollStart);
  EXPECT_EQ(g_copied, 4);
  EXPECT_EQ(plot->AnalysisChannel(), 4);
  // Once a file is loaded, channel 4 is copied to work, its name is cut to at most 10 bytes, and
  // its unit and range maximum come from the record and graphScale.
  EXPECT_LE(plot->Channel(4).name.size(), 10u);
  EXPECT_EQ(plot->Channel(4).unit, "bpm");
  EXPECT_EQ(plot->Channel(4).range.maximum, 180.0);
}
