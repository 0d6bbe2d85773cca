// Whole screens of 1, 4 and 16 panes with Japanese captions, saved as pictures to look at.
#include <gtest/gtest.h>

#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

namespace {
const char* const kNames[16] = {"心電図", "筋電図", "発汗量", "呼吸",   "脈波", "皮膚温", "血圧", "眼電図",
                                "脳波1",  "脳波2",  "加速度", "角速度", "握力", "刺激",   "音声", "予備"};
const char* const kUnits[16] = {"mV", "mV", "mg/min", "V",   "V",  "℃", "mmHg", "mV",
                                "μV", "μV", "G",      "dps", "kg", "V", "V",    "V"};
}  // namespace

class Screens : public GraphFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Screens, AllPanesCaptionedAndTraced) {
  const int n = GetParam();
  MakeView(1904, 981);  // the view of the maximised frame on a 1920 x 1080 screen
  // A bar rectangle is stacked in slot 0 before the first redraw, so the layout has a bar above
  // the frame as the view does.
  graph->StackBarRect(0, RECT{0, 0, 100, 46}, 0);
  std::vector<int> channels;
  for (int c = 0; c < n; ++c) channels.push_back(c);
  MakeWaveRecord(channels, 30000);
  for (int c = 0; c < n; ++c) {
    NameChannel(c, kNames[c], kUnits[c]);
    // Alternating 0 and 1 draws both gridded and plain panes on the same screen.
    graph->graphScale.gridFlags[c] = c % 2;
  }
  rc->SetEventComment(0, "安静");
  rc->SetEventComment(1, "負荷開始");
  AddMark(1, 1500);
  AddMark(2, 6200);
  graph->viewSettings.timeGridFlag = 1;
  graph->DrawWholeGraph(memDc, kScrollStart);
  SaveShot("graph-" + std::to_string(n) + "-panes");

  // The DC's first font is kept in old so that the end of the test can put it back after these
  // measurements.
  HGDIOBJ old = SelectObject(memDc, graph->textFont);
  SIZE wide{};
  SelectObject(memDc, graph->tickFont);
  // Ten nines in the tick font give the width allowed for the Y-axis labels. Each caption is
  // expected to end 12 px left of that column.
  GetTextExtentPoint32(memDc, "9999999999", 10, &wide);
  for (int c = 0; c < n; ++c) {
    SCOPED_TRACE(kNames[c]);
    const CWvDrawSlot& pane = graph->Slot(c);
    SelectObject(memDc, graph->textFont);
    SIZE size{};
    GetTextExtentPoint32(memDc, kNames[c], static_cast<int>(std::strlen(kNames[c])), &size);
    // For example, a pane left of 300, a label width of 70 and a caption of 48 give x = 300 - 12 -
    // 70 - 48 = 170.
    const int x = pane.deviceLeft - 12 - wide.cx - size.cx;
    // This centres the caption on the pane. With top 100, bottom 200 and a height of 14: 300 -
    // (314 / 2) = 143.
    const int y = pane.deviceTop + pane.deviceBottom - (pane.deviceTop + pane.deviceBottom + size.cy) / 2;
    EXPECT_TRUE(TextShownAt(graph->textFont, kNames[c], x, y, GetDefaultChannelColor(c)));
    // The pane holds its trace.
    EXPECT_GT(InkIn(RECT{pane.deviceLeft + 2, pane.deviceTop + 1, pane.deviceRight - 1, pane.deviceBottom}), 100);
  }
  SelectObject(memDc, old);
}

// n must stay at or below 16, because kNames and kUnits hold 16 entries each.
INSTANTIATE_TEST_SUITE_P(Panes, Screens, ::testing::Values(1, 4, 16));
