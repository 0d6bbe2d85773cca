// Drawing slots, the display-channel order and the default colours.
#include <gtest/gtest.h>

#include "platform/window/winuser.h"
#include "recorder/display/tests/graph_fixture.h"

using namespace wv::graph;

class Slots : public GraphFixture {
 protected:
  void SetUp() override {
    GraphFixture::SetUp();
    MakeView(1200, 800);
  }
};

TEST_F(Slots, WorldRectanglesAreOrderedAndEmptySpansCountAsOne) {
  graph->SetSlotWorld(3, 10, 5, 0, -5);
  const CWvDrawSlot& s = graph->Slot(3);
  EXPECT_EQ(s.worldXMin, 0);
  EXPECT_EQ(s.worldXMax, 10);
  EXPECT_EQ(s.worldYMin, -5);
  EXPECT_EQ(s.worldYMax, 5);
  graph->SetSlotWorld(3, 3, 1, 3, 1);
  EXPECT_EQ(s.worldXSpan, 1.0);
  EXPECT_EQ(s.worldYSpan, 1.0);
}

TEST_F(Slots, DeviceRectanglesAreClampedToTheScreenAndScaledForThePrinter) {
  graph->SetSlotDevice(4, 50, -20, 10, 30);
  const CWvDrawSlot& s = graph->Slot(4);
  EXPECT_EQ(s.logicalLeft, 10);
  EXPECT_EQ(s.logicalTop, 0);
  EXPECT_EQ(s.logicalRight, 50);
  EXPECT_EQ(s.logicalBottom, 30);
  graph->SetSlotDevice(4, 0, 0, 99999, 99999);
  EXPECT_EQ(s.logicalRight, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(s.logicalBottom, GetSystemMetrics(SM_CYSCREEN));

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
  graph->SetPrintRatios(1.0, 1.0, 0, 0);
}

TEST_F(Slots, SlotNumbersAreClampedAndAttachGivesTheChannelPens) {
  EXPECT_EQ(&graph->Slot(-3), &graph->Slot(0));
  EXPECT_EQ(&graph->Slot(500), &graph->Slot(69));
  EXPECT_EQ(graph->Slot(0).penColour, GetDefaultChannelColor(0));
  EXPECT_EQ(graph->Slot(15).penColour, GetDefaultChannelColor(15));
  EXPECT_EQ(graph->Slot(57).penColour, 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(16), 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(-1), 0x000000u);
  EXPECT_EQ(GetDefaultChannelColor(2), 0x00D200u);
}

TEST_F(Slots, DisplayOrderSkipsHiddenChannelsButCountsTheirColumns) {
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
  rc->Live().units[2] = "mV";
  rc->Live().unitIndex = 2;
  rc->SetChannelUnit(0, " mV ");
  rc->SetChannelUnit(1, "　mV");  // double-byte space
  rc->SetChannelUnit(2, "V");
  graph->LoadChannelSelection();
  EXPECT_EQ(graph->displayOrder.selection[0], 1);
  EXPECT_EQ(graph->displayOrder.selection[1], 1);
  EXPECT_EQ(graph->displayOrder.selection[2], 0);
  rc->Live().units[2] = " mV";
  graph->LoadChannelSelection();
  EXPECT_EQ(graph->displayOrder.selection[0], 0);
}
