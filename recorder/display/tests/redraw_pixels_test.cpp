// The worst screen's full redraw keeps every pixel it had before the drawing paths were made
// faster: the frame and the event band above it (traces, grids, marks, comments and index
// numbers) hash to the values the plain drawing gave, and so does the whole picture with the
// axis labels left of the frame and the time labels under it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/png_writer.h"

#include "recorder/display/tests/worst_screen.h"

namespace {

void SaveShot(HDC dc, const std::string& name) {
  const char* dir = std::getenv("WV_SHOT_DIR");
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  const std::filesystem::path folder =
      dir ? std::filesystem::path(dir) : std::filesystem::path(root ? root : "/tmp") / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(wv::gdi::WritePng(*wv::gdi::DcRaster(dc), (folder / (name + ".png")).string()));
}

struct RedrawCase {
  const char* name;
  const char* shot;
  bool noise;
  bool worstMarks;
  int paneClipping;
  double yZoom;  // the Y ranges shrunk by this factor: the noise runs out of its pane
  int scrollCode;
  std::uint64_t hash;
  std::uint64_t wholeHash;
};

const RedrawCase kCases[] = {
    {"noise, every mark", "redraw-worst-screen", true, true, 1, 1.0, wv::graph::kScrollReread, 0x0101e31213de9b35,
     0x3a6fced377ab73e7},
    {"noise, every mark, from the trace cache", "redraw-worst-screen-cached", true, true, 1, 1.0,
     wv::graph::kScrollKeep, 0x0101e31213de9b35, 0x3a6fced377ab73e7},
    {"noise out of its panes, clipped to them", "redraw-worst-screen-zoomed", true, true, 1, 4.0,
     wv::graph::kScrollReread, 0x2437ba676181d296, 0x2bb1c8cbec0176a8},
    {"noise out of its panes, clipped to the frame", "redraw-worst-screen-zoomed-unclipped", true, true, 0, 4.0,
     wv::graph::kScrollReread, 0x550a1ad3c3fe0401, 0xe6161ec360324357},
    {"smooth, a few marks", "redraw-typical-screen", false, false, 1, 1.0, wv::graph::kScrollReread, 0x0a8971d6f2fd4109,
     0xe4b42aa188257577},
    {"smooth, a few marks, from the trace cache", "redraw-typical-screen-cached", false, false, 1, 1.0,
     wv::graph::kScrollKeep, 0x0a8971d6f2fd4109, 0xe4b42aa188257577},
};

}  // namespace

TEST(RedrawPixels, WorstScreenDrawsThePixelsOfThePlainDrawing) {
  WvWorstScreen s;
  for (const RedrawCase& c : kCases) {
    SCOPED_TRACE(c.name);
    s.Fill(c.noise);
    s.Marks(c.worstMarks);
    s.graph->graphScale.paneClipping = c.paneClipping;
    const WvGraphScaleBlock plainScale = s.graph->graphScale;
    for (WvYRangeRecord& r : s.graph->graphScale.ranges) {
      r.minimum /= c.yZoom;
      r.maximum /= c.yZoom;
      r.step /= c.yZoom;
    }
    s.Clear();
    // A cached repaint draws what a re-read drew before it.
    if (c.scrollCode == wv::graph::kScrollKeep) s.graph->DrawWholeGraph(s.picture, wv::graph::kScrollReread);
    s.Clear();
    s.graph->DrawWholeGraph(s.picture, c.scrollCode);
    const CWvDrawSlot& frame = s.graph->Slot(wv::graph::kFrameSlot);
    const std::uint64_t hash = s.Hash(RECT{frame.deviceLeft, 0, WvWorstScreen::kWidth, frame.deviceBottom + 1});
    const std::uint64_t wholeHash = s.Hash(RECT{0, 0, WvWorstScreen::kWidth, WvWorstScreen::kHeight});
    SaveShot(s.picture, c.shot);
    EXPECT_EQ(hash, c.hash);
    EXPECT_EQ(wholeHash, c.wholeHash);
    s.graph->graphScale = plainScale;
  }
}
