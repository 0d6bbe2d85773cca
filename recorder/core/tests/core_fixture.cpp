/*
 * Builds the published core and its scripted message boxes before each test, where any box not
 * scripted fails the test; it also adds event marks to the live header and lists them.
 */
#include "recorder/core/tests/core_fixture.h"

void CoreFixture::SetUp() {
  boxes = std::make_unique<wv::ScriptedMessageBoxes>(
      [](const std::string& message) { ADD_FAILURE() << "unexpected message box: " << message; });
  ASSERT_EQ(Publish(bufferBytes), 1);
}

void CoreFixture::TearDown() {
  // All scripted boxes are checked while the engines are still published.
  boxes->VerifyAllShown();
  Unpublish();
  boxes.reset();
}

void CoreFixture::AddMark(int type, int position) {
  WvWaveHeader& h = rc->LiveHeader();
  h.eventMarks[h.eventMarkCount].type = type;
  h.eventMarks[h.eventMarkCount].position = position;
  ++h.eventMarkCount;
}

std::vector<int> CoreFixture::MarkPositions() {
  std::vector<int> positions;
  for (int i = 0; i < rc->LiveHeader().eventMarkCount; ++i)
    positions.push_back(rc->LiveHeader().eventMarks[i].position);
  return positions;
}
