// Drawing slots, the display-channel order and the default colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/winuser.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

// Every Slots test starts from a 1200 x 800 view, whose size the device clamping below works
// against.
class Slots : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
};

TEST_F(Slots, WorldRectanglesAreOrderedAndEmptySpansCountAsOne) {
  // World bounds may be given in either order and each pair is sorted. Here x 10 and 0 become
  // 0..10, and y 5 and -5 become -5..5.
  graph->SetSlotWorld(3, 10, 5, 0, -5);
  const CWvDrawSlot& s = graph->Slot(3);
  EXPECT_EQ(s.worldXMin, 0);
  EXPECT_EQ(s.worldXMax, 10);
  EXPECT_EQ(s.worldYMin, -5);
  EXPECT_EQ(s.worldYMax, 5);
  // Equal bounds (3..3 and 1..1) give a span of 1.0 rather than 0.
  graph->SetSlotWorld(3, 3, 1, 3, 1);
  EXPECT_EQ(s.worldXSpan, 1.0);
  EXPECT_EQ(s.worldYSpan, 1.0);
}

TEST_F(Slots, DeviceRectanglesAreClampedToTheScreenAndScaledForThePrinter) {
  // Left and right are swapped into order (50 and 10 become 10..50), and the negative top is
  // raised to 0.
  graph->SetSlotDevice(4, 50, -20, 10, 30);
  const CWvDrawSlot& s = graph->Slot(4);
  EXPECT_EQ(s.logicalLeft, 10);
  EXPECT_EQ(s.logicalTop, 0);
  EXPECT_EQ(s.logicalRight, 50);
  EXPECT_EQ(s.logicalBottom, 30);
  // Right and bottom are held to the screen size from GetSystemMetrics.
  graph->SetSlotDevice(4, 0, 0, 99999, 99999);
  EXPECT_EQ(s.logicalRight, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(s.logicalBottom, GetSystemMetrics(SM_CYSCREEN));

  // Device coordinates are logical times ratio plus offset: 10 x 2 + 100 = 120 and 10 x 2 + 50 =
  // 70, then 20 x 2 + 100 = 140 and 30 x 2 + 50 = 110.
  graph->SetPrintRatios(2.0, 2.0, 100, 50);
  graph->SetSlotDevice(5, 10, 10, 20, 30);
  const CWvDrawSlot& p = graph->Slot(5);
  EXPECT_EQ(p.deviceLeft, 120);
  EXPECT_EQ(p.deviceTop, 70);
  EXPECT_EQ(p.deviceRight, 140);
  EXPECT_EQ(p.deviceBottom, 110);
  // World y grows upward: the world minimum is on the bottom edge.
  graph->SetSlotWorld(5, 0, 0, 10, 10);
  EXPECT_EQ(p.DeviceY(0), 110);
  EXPECT_EQ(p.DeviceY(10), 70);
  // Puts the ratios back to 1:1 with no offset.
  graph->SetPrintRatios(1.0, 1.0, 0, 0);
}

TEST_F(Slots, SlotNumbersAreClampedAndAttachGivesTheChannelPens) {
  // Slot numbers are held to 0..69: -3 gives slot 0 and 500 gives slot 69.
  EXPECT_EQ(&graph->Slot(-3), &graph->Slot(0));
  EXPECT_EQ(&graph->Slot(500), &graph->Slot(69));
  // Slots 0 to 15 take the default channel colours, while slot 57 gets black.
  // GetDefaultChannelColor gives black outside 0..15.
  EXPECT_EQ(graph->Slot(0).penColour, GetDefaultChannelColor(0));
  EXPECT_EQ(graph->Slot(15).penColour, GetDefaultChannelColor(15));
  EXPECT_EQ(graph->Slot(57).penColour, 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(16), 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(-1), 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(2), 0x00D200u);
}

TEST_F(Slots, DisplayOrderSkipsHiddenChannelsButCountsTheirColumns) {
  // Channel 0 is hidden, so order lists only channels 2 and 5. Their positions are still 1 and 2,
  // the columns they hold with channel 0 counted.
  MakeWaveRecord({0, 2, 5}, 100);
  graph->displayOrder.displayOn[0] = 0;
  EXPECT_EQ(graph->BuildOrderAllChannels(), 2);
  EXPECT_EQ(graph->displayOrder.order[0], 2);
  EXPECT_EQ(graph->displayOrder.order[1], 5);
  EXPECT_EQ(graph->displayOrder.position[2], 1);
  EXPECT_EQ(graph->displayOrder.position[5], 2);
}

TEST_F(Slots, UnitSelectionStripsBlanksOfTheChannelsUnitOnly) {
  MakeWaveRecord({0, 1, 2}, 100);
  // Unit index 2 selects "mV". Channel units are trimmed of single-byte and double-byte blanks
  // before the comparison, so channels 0 and 1 match and "V" does not.
  rc->Live().units[2] = "mV";
  rc->Live().unitIndex = 2;
  rc->SetChannelUnit(0, " mV ");
  rc->SetChannelUnit(1, "　mV");  // double-byte space
  rc->SetChannelUnit(2, "V");
  graph->LoadChannelSelection();
  EXPECT_EQ(graph->displayOrder.selection[0], 1);
  EXPECT_EQ(graph->displayOrder.selection[1], 1);
  EXPECT_EQ(graph->displayOrder.selection[2], 0);
  // The selected unit string itself is not trimmed: " mV" no longer matches channel 0's trimmed
  // "mV".
  rc->Live().units[2] = " mV";
  graph->LoadChannelSelection();
  EXPECT_EQ(graph->displayOrder.selection[0], 0);
}

TEST(DrawSlot, DeviceTraceGivesThePointsOfDeviceXAndDeviceY) {
  // A trace's points are made four at a time; each must be the point the one-by-one mapping
  // gives, across scales that truncate, worlds below zero, values clamped at either bound and
  // counts that leave one to three points over.
  struct Case {
    const char* name;
    RECT device;
    double worldX0, worldX1, worldY0, worldY1;
    int perPoint;
    int top, bottom;  // the clamp
  } cases[] = {
      {"full-HD pane, whole 16-bit range", {40, 100, 1900, 160}, 0, 4798, -32768, 32767, 1, 100, 160},
      {"shifted world, three samples a point", {7, 13, 611, 377}, -250.5, 1000.25, -1000, 2500, 3, 13, 377},
      {"zoomed in: values beyond both bounds", {0, 200, 1000, 260}, 0, 999, -3000, 3000, 1, 200, 260},
      {"clamped inside the slot", {0, 0, 800, 600}, 0, 300, -20000, 20000, 2, 150, 420},
      {"narrow world, wide device", {10, 10, 1910, 1070}, 3, 17, -7, 9, 1, 10, 1070},
  };
  std::vector<std::int16_t> values;
  // 64 values spread over the 16-bit range; k = 1 gives 7919 - 32768 = -24849.
  for (int k = 0; k < 64; ++k) values.push_back(static_cast<std::int16_t>((k * 7919) % 65536 - 32768));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWvDrawSlot s;
    s.SetDevice(c.device.left, c.device.top, c.device.right, c.device.bottom,
                CWvDrawSlot::Mapping{1920, 1080, 1.0, 1.0, 0, 0});
    s.SetWorld(c.worldX0, c.worldY0, c.worldX1, c.worldY1);
    // The counts cover zero, whole groups of four, and one to three points left over past a group.
    for (int count : {0, 1, 3, 4, 5, 7, 8, 13, 64}) {
      // The one extra element, set to {-1, -1}, catches any write past count.
      std::vector<POINT> out(static_cast<std::size_t>(count) + 1, POINT{-1, -1});
      s.DeviceTrace(values.data(), count, c.perPoint, c.top, c.bottom, out.data());
      for (int k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        // Point k sits at world x k x perPoint; with 3 samples a point, point 2 is at world x 6.
        EXPECT_EQ(out[k].x, s.DeviceX(static_cast<double>(k) * c.perPoint));
        EXPECT_EQ(out[k].y, std::clamp(s.DeviceY(values[k]), c.top, c.bottom));
      }
      EXPECT_EQ(out[count].x, -1);  // nothing written past the points
    }
  }
}
