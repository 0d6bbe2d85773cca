/*
 * Builds the drawing side of the test harness on top of the core fixture. SetUp creates the
 * wave-graph engine and its plot context; MakeView gives them a popup window and a
 * screen-compatible off-screen bitmap; the record helpers fill the core's sample memory with a
 * known pattern. Every read-back helper goes through Pixel on the off-screen DC, so tests inspect
 * the picture rather than the window. MakeView must run before any drawing or pixel helper,
 * because memDc, viewWidth and viewHeight start empty. TearDown releases the GDI objects and
 * restores the default peer link.
 */
#include "recorder/display/tests/graph_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/png_writer.h"
#include "platform/window/winuser.h"
#include "recorder/core/sample_memory.h"

namespace {
// Registers the window class on the first call only, through the static local's initializer; later
// calls just return the name.
const char* ViewClass() {
  static const char* name = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "WvGraphTestView";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClass(&wc);
    return "WvGraphTestView";
  }();
  return name;
}
}  // namespace

void GraphFixture::SetUp() {
  CoreFixture::SetUp();
  graph = std::make_unique<CWvWaveGraphFunc>();
  graph->Publish();
  plot = std::make_unique<CWvGraphDrawFunc>();
  plot->SetDefaults();
}

void GraphFixture::TearDown() {
  // The original bitmap goes back into the memory DC before the DC is deleted, so the bitmap is no
  // longer selected when it is deleted below.
  if (memDc) {
    SelectObject(memDc, oldBitmap);
    DeleteDC(memDc);
  }
  if (bitmap) DeleteObject(bitmap);
  if (view) DestroyWindow(view);
  // Tests install their own peer callbacks; restoring an empty link keeps them from reaching the
  // next test.
  SetGraphPeerLink(WvGraphPeerLink{});
  // The engine is reset before the plot context because MakeView hands the engine a raw pointer to
  // plot.
  graph.reset();
  plot.reset();
  CoreFixture::TearDown();
}

void GraphFixture::MakeView(int width, int height) {
  viewWidth = width;
  viewHeight = height;
  view = CreateWindowEx(0, ViewClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr,
                        nullptr);
  // On failure ASSERT returns from this void helper and leaves memDc and bitmap null, and TearDown
  // skips null handles.
  ASSERT_NE(view, nullptr);
  HDC windowDc = GetDC(view);
  memDc = CreateCompatibleDC(windowDc);
  // The bitmap is made from the window DC, not from memDc, because a bitmap compatible with a
  // fresh memory DC is monochrome.
  bitmap = CreateCompatibleBitmap(windowDc, width, height);
  ReleaseDC(view, windowDc);
  oldBitmap = SelectObject(memDc, bitmap);
  graph->AttachView(view, plot.get());
  graph->SetOffscreenDC(memDc);
  graph->StackBarRect(0, RECT{0, 0, width, 40}, 0);  // the job bar of the waveform display
  ClearPicture();
}

void GraphFixture::ClearPicture() {
  RECT all{0, 0, viewWidth, viewHeight};
  FillRect(memDc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// Worked values: channel 0 at frame 1000 gives 7000 % 20000 - 10000 = -3000; channel 1 at frame
// 5000 gives 70000 % 20000 - 10000 = 0. Non-negative frames stay in -10000..9999.
std::int16_t GraphFixture::Wave(int channel, int frame) {
  // A slow ramp per channel inside -5..5 V of the default range.
  return static_cast<std::int16_t>((frame * (channel + 1) * 7) % 20000 - 10000);
}

void GraphFixture::MakeWaveRecord(const std::vector<int>& channels, int frames, int clock) {
  // The record is made with zero frames and sized here, so ApplyAfterChange sees the final header
  // before any sample is written.
  MakeRecord(channels, 0, clock);
  WvWaveHeader& h = rc->LiveHeader();
  h.samplesPerChannel = frames;
  h.recordLengthSec = frames * h.samplingPeriodMs / 1000.0;
  rc->Live().timeAxisIndex = wv::kDefaultTimeAxisIndex;  // 10 s; the whole record when shorter
  rc->ApplyAfterChange();
  for (int f = 0; f < frames; ++f) {
    for (int c : channels) PutSample(c, f, Wave(c, f));
  }
}

void GraphFixture::PutSample(int channel, int frame, std::int16_t value) {
  const std::int64_t width = rc->LiveHeader().activeChannelCount;
  // Samples are interleaved frame by frame: with two active slots, slot 1 at frame 3 is element 3
  // * 2 + 1 = 7. The 64-bit product keeps long records from overflowing int.
  mem->buffer[static_cast<std::int64_t>(frame) * width + rc->Live().channelToSlot[channel]] = value;
}

void GraphFixture::NameChannel(int channel, const std::string& name, const std::string& unit) {
  rc->SetChannelName(channel, name);
  rc->SetChannelUnit(channel, unit);
}

std::uint32_t GraphFixture::Pixel(int x, int y) const {
  auto raster = wv::gdi::DcRaster(memDc);
  // Outside the picture, or with no raster, the answer is white, so InkIn and TextShownAt treat
  // off-picture pixels as blank.
  if (!raster || !raster->Contains(x, y)) return 0xFFFFFF;
  return raster->At(x, y) & 0xFFFFFF;
}

// Counts over the half-open rectangle [left, right) x [top, bottom).
int GraphFixture::InkIn(RECT r) const {
  int ink = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) ink += IsWhite(x, y) ? 0 : 1;
  }
  return ink;
}

bool GraphFixture::TextShownAt(HFONT font, const std::string& text, int x, int y, COLORREF colour) const {
  // Draws the text alone on a white scratch picture of the view's size, which serves as the
  // reference to compare against.
  HDC scratch = CreateCompatibleDC(memDc);
  HBITMAP bits = CreateCompatibleBitmap(memDc, viewWidth, viewHeight);
  HGDIOBJ old = SelectObject(scratch, bits);
  RECT all{0, 0, viewWidth, viewHeight};
  FillRect(scratch, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(scratch, font);
  SetBkMode(scratch, TRANSPARENT);
  SetTextColor(scratch, colour);
  TextOut(scratch, x, y, text.c_str(), static_cast<int>(text.size()));
  SIZE size{};
  GetTextExtentPoint32(scratch, text.c_str(), static_cast<int>(text.size()), &size);
  auto expected = wv::gdi::DcRaster(scratch);
  int inked = 0;
  bool same = true;
  // Only pixels inked in the reference are compared, within the text extent clipped to the view,
  // so extra ink around the letters does not fail the match. An empty string or text wholly off
  // the picture leaves inked at 0 and returns false.
  for (int yy = std::max(y, 0); yy < std::min<int>(y + size.cy, viewHeight) && same; ++yy) {
    for (int xx = std::max(x, 0); xx < std::min<int>(x + size.cx, viewWidth); ++xx) {
      const std::uint32_t want = expected->At(xx, yy) & 0xFFFFFF;
      if (want == 0xFFFFFF) continue;
      ++inked;
      if (Pixel(xx, yy) != want) {
        same = false;
        break;
      }
    }
  }
  SelectObject(scratch, old);
  DeleteObject(bits);
  DeleteDC(scratch);
  return same && inked > 0;
}

// Row-major: pixel (x, y) lands at index y * viewWidth + x.
std::vector<std::uint32_t> GraphFixture::Snapshot() const {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(viewWidth) * viewHeight);
  for (int y = 0; y < viewHeight; ++y) {
    for (int x = 0; x < viewWidth; ++x) pixels.push_back(Pixel(x, y));
  }
  return pixels;
}

std::string GraphFixture::SaveShot(const std::string& name) const {
  const char* dir = std::getenv("WV_SHOT_DIR");
  const char* root = std::getenv("WV_PLATFORM_ROOT");
  // WV_SHOT_DIR wins; otherwise the folder is screenshots under WV_PLATFORM_ROOT, or under /tmp
  // when that is unset too.
  const std::filesystem::path folder =
      dir ? std::filesystem::path(dir) : std::filesystem::path(root ? root : "/tmp") / "screenshots";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(wv::gdi::WritePng(*wv::gdi::DcRaster(memDc), path));
  return path;
}
