/*
 * Builds one heavy waveform screen, a published core with a 4,799-frame record in every channel,
 * event comments and marks, a popup view with two off-screen bitmaps, and a graph attached to that
 * view. Fill and Marks can be called again to switch between noisy and smooth samples and between
 * worst and typical mark counts. The peer link reads its interval count from a file-level value
 * that Marks sets. Hash reads the picture's pixels so drawings can be compared.
 */
#include "recorder/display/tests/worst_screen.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/raster.h"

namespace {
// Read by the interval-count callback installed in the constructor, which captures nothing, and
// set by Marks; 100 matches the worst case.
int g_indexIntervals = 100;
}  // namespace

WvWorstScreen::WvWorstScreen() {
  core.Publish(32 * 1024 * 1024);
  graph->Publish();
  plot.SetDefaults();
  CWvRecConditionFunc& rc = *core.rc;

  WvWaveHeader& h = rc.LiveHeader();
  for (int c = 0; c < wv::kChannelCount; ++c) h.inputFlags[c] = 1;
  h.samplingPeriodMs = wv::RatePeriodMs(15);  // 1 kHz
  h.samplesPerChannel = kFrames;
  h.recordLengthSec = kFrames / 1000.0;  // shorter than a screen: the whole record is shown
  rc.ApplyAfterChange();
  Fill(true);
  // Marks cycles event types through 1 to 20, the same count as the comments set here.
  for (int k = 0; k < 20; ++k) rc.SetEventComment(k, "刺激" + std::to_string(k + 1));
  Marks(true);

  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "WvWorstScreenView";
  RegisterClass(&wc);
  view = CreateWindowEx(0, "WvWorstScreenView", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                        nullptr, nullptr);
  HDC dc = GetDC(view);
  picture = CreateCompatibleDC(dc);
  window = CreateCompatibleDC(dc);
  pictureBits = CreateCompatibleBitmap(dc, kWidth, kHeight);
  windowBits = CreateCompatibleBitmap(dc, kWidth, kHeight);
  ReleaseDC(view, dc);
  SelectObject(picture, pictureBits);
  SelectObject(window, windowBits);
  Clear();
  graph->AttachView(view, &plot);
  graph->StackBarRect(0, RECT{0, 0, kWidth, 46}, 0);
  for (int c = 0; c < wv::kChannelCount; ++c) graph->graphScale.gridFlags[c] = 1;
  graph->viewSettings.timeGridFlag = 1;
  graph->SetEventDrawType(wv::graph::kEventCommentLine);
  WvGraphPeerLink peers;
  // Interval k spans k × 0.045 s to 0.02 s later; the last of 100 starts at 4.455 s, inside the
  // 4.799 s record.
  peers.indexIntervalCount = [] { return g_indexIntervals; };
  peers.indexInterval = [](int k, double* s, double* e) {
    *s = k * 0.045;
    *e = k * 0.045 + 0.02;
  };
  SetGraphPeerLink(peers);
}

WvWorstScreen::~WvWorstScreen() {
  // The peer link is emptied first, then the graph is destroyed before the DCs, bitmaps and view
  // it drew into.
  SetGraphPeerLink(WvGraphPeerLink{});
  graph.reset();
  DeleteDC(picture);
  DeleteDC(window);
  DeleteObject(pictureBits);
  DeleteObject(windowBits);
  DestroyWindow(view);
}

void WvWorstScreen::Fill(bool noise) {
  // A fixed seed gives the same noise on every call, so pixel hashes repeat between runs.
  std::srand(7);
  for (int f = 0; f < kFrames; ++f) {
    for (int c = 0; c < wv::kChannelCount; ++c) {
      // Each channel gets a sine of its own frequency plus a 6000 step for 12 frames in every 800,
      // shifted 40 frames per channel; the peak of 10,000 fits an int16.
      const double smooth = 4000.0 * std::sin(f * 0.004 * (c + 1)) + ((f + 40 * c) % 800 < 12 ? 6000.0 : 0.0);
      // Frames are interleaved 16 values apart, channel c at offset c; noise runs from −15,000 to
      // 14,999.
      core.mem->buffer[f * 16 + c] =
          static_cast<std::int16_t>(noise ? std::rand() % 30000 - 15000 : static_cast<int>(smooth));
    }
  }
  graph->ClearTraceCache();
}

void WvWorstScreen::Marks(bool worst) {
  WvWaveHeader& h = core.rc->LiveHeader();
  // All 100 positions, 47 samples apart (the last at 4653), are always written; only the count
  // decides how many are used.
  for (int k = 0; k < 100; ++k) {
    h.eventMarks[k].type = k % 20 + 1;
    h.eventMarks[k].position = k * 47;
  }
  h.eventMarkCount = worst ? 100 : 10;
  g_indexIntervals = worst ? 100 : 5;
}

void WvWorstScreen::Clear() {
  RECT all{0, 0, kWidth, kHeight};
  FillRect(picture, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

std::uint64_t WvWorstScreen::Hash(RECT r) const {
  const auto raster = wv::gdi::DcRaster(picture);
  // FNV-1a over each pixel's low 24 bits, rows top to bottom − 1 and columns left to right − 1.
  std::uint64_t h = 1469598103934665603ull;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      h ^= raster->At(x, y) & 0xFFFFFF;
      h *= 1099511628211ull;
    }
  return h;
}
