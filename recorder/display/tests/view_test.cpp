// The graph engine through the real recorder: its view paints the waveform job with a synthetic
// 16-channel record in the program's sample memory, and the view's redraws page and scroll it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/base/files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/commdlg/commdlg.h"
#include "platform/print/winspool.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/app/print_func.h"
#include "recorder/display/bmp_capture.h"

#include "platform/testing/test_steps.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/display/wave_graph.h"

namespace {

namespace job = wv::job;
using namespace wv::graph;

const char* const kNames[16] = {"心電図", "筋電図", "発汗量", "呼吸",   "脈波", "皮膚温", "血圧", "眼電図",
                                "脳波1",  "脳波2",  "加速度", "角速度", "握力", "刺激",   "音声", "予備"};

// A stand-in for the wave job's bar: a strip stacked at the top of the view through the graph
// engine, as every job bar places itself.
CWnd* MakeWaveBar(CWnd* view, int stackSlot) {
  const RECT placed = g_pWaveGraph->StackBarRect(stackSlot, RECT{0, 0, 100, 40}, 0);
  auto* bar = new CWnd;
  // A window of its own over the view, in screen coordinates, as the bars' dialogs are.
  bar->CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, placed, view, 0);
  return bar;
}

std::int16_t Wave(int channel, int frame) {
  return static_cast<std::int16_t>((frame * (channel + 1) * 7) % 20000 - 10000);
}

class ThroughTheView : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    ASSERT_TRUE(run.Start());
    view = run.View();
    wv::bars::SetBarFactory(wv::bars::kWaveBar, MakeWaveBar);
    // The frame is measured under the stand-in bar alone; the channel-select, readout and
    // display-position bars would stack under it.
    wv::bars::SetBarFactory(wv::bars::kDispBar, nullptr);
    wv::bars::SetBarFactory(wv::bars::kChannelSelectBar, nullptr);
    wv::bars::SetBarFactory(wv::bars::kDispPositionBar, nullptr);
    LoadRecord(40000);                                              // 40 s at 1 kHz on all 16 channels
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 波形表示
    run.Driver().PumpUntilIdle();
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
  }
  void TearDown() override {
    view->SendMessage(job::kMsgJobSwitch, job::kSwitchEndJob, 0);
    run.Driver().PumpUntilIdle();
    wv::bars::SetBarFactory(wv::bars::kWaveBar, nullptr);
  }
  void LoadRecord(int frames, int channels = 16) {
    WvWaveHeader& h = g_pRecCondition->LiveHeader();
    for (int c = 0; c < wv::kChannelCount; ++c) {
      h.inputFlags[c] = c < channels ? 1 : 0;
      g_pRecCondition->SetChannelName(c, kNames[c]);
      g_pRecCondition->SetChannelUnit(c, "mV");
    }
    h.samplingPeriodMs = wv::RatePeriodMs(15);
    h.samplesPerChannel = frames;
    h.recordLengthSec = frames / 1000.0;
    g_pRecCondition->Live().timeAxisIndex = wv::kDefaultTimeAxisIndex;  // 10 s a screen
    g_pRecCondition->ApplyAfterChange();
    // Every pane's range holds its wave (the program's calibration is the one it read).
    for (int c = 0; c < wv::kChannelCount; ++c) {
      g_pGraphScale->ranges[c].minimum = g_pRecCondition->RawToValue(c, -12000);
      g_pGraphScale->ranges[c].maximum = g_pRecCondition->RawToValue(c, 12000);
    }
    for (int f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) g_pSampleMem->buffer[static_cast<std::int64_t>(f) * channels + c] = Wave(c, f);
    }
  }
  // The view's redraw with a display command, as the bars issue it.
  void Redraw(int command) {
    view->RedrawWithJobCode(job::kRedraw, command);
    run.Driver().PumpUntilIdle();
  }
  COLORREF WindowPixel(int x, int y) {
    HDC dc = ::GetDC(view->m_hWnd);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(view->m_hWnd, dc);
    return c;
  }
  bool TraceNear(int channel, int sample, int value) {
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(channel);
    const int x = pane.DeviceX(sample - g_pWaveGraph->windowStart), y = pane.DeviceY(value);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (WindowPixel(x + dx, y + dy) == GetDefaultChannelColor(channel)) return true;
    return false;
  }

  RecorderRun run;
  CSigmontProView* view = nullptr;
};

TEST_F(ThroughTheView, SixteenPanesUnderTheBarWithTheirTraces) {
  Redraw(kScrollStart);
  EXPECT_EQ(g_pWaveGraph->displayOrder.count, 16);
  const RECT f = g_pWaveGraph->frameRect;
  EXPECT_EQ(f.top, 40 + 28);  // under the 40-px bar and the event band
  for (int c = 0; c < wv::kChannelCount; ++c) {
    SCOPED_TRACE(c);
    const CWvDrawSlot& pane = g_pWaveGraph->Slot(c);
    EXPECT_EQ(WindowPixel(pane.deviceLeft + 5, pane.deviceTop), RGB(0, 0, 0));  // the pane's box
    for (int sample : {1234, 5000, 8765}) EXPECT_TRUE(TraceNear(c, sample, Wave(c, sample))) << sample;
  }
  run.Shot("graph-through-view-16-panes");
}

TEST_F(ThroughTheView, PagesAndLinesMoveTheWindowAndClampAtTheEnd) {
  Redraw(kScrollStart);
  Redraw(kScrollPageForward);
  EXPECT_EQ(g_pWaveGraph->windowStart, 10000);
  EXPECT_TRUE(TraceNear(3, 15000, Wave(3, 15000)));
  Redraw(kScrollFifthForward);
  EXPECT_EQ(g_pWaveGraph->windowStart, 12000);
  EXPECT_TRUE(TraceNear(3, 21000, Wave(3, 21000)));
  Redraw(kScrollEnd);
  EXPECT_EQ(g_pWaveGraph->windowEnd, 39999);
  EXPECT_EQ(g_pWaveGraph->windowStart, 29999);
  EXPECT_TRUE(TraceNear(7, 39000, Wave(7, 39000)));
  // At the end a page forward is refused and the picture stays.
  Redraw(kScrollPageForward);
  EXPECT_EQ(g_pWaveGraph->windowStart, 29999);
  EXPECT_TRUE(TraceNear(7, 39000, Wave(7, 39000)));
  EXPECT_GE(g_pWaveGraph->ScrollPosFromStart(), 9999);  // the bar at its end
}

TEST_F(ThroughTheView, OneAndFourPanesFillTheFrame) {
  for (int n : {1, 4}) {
    SCOPED_TRACE(n);
    LoadRecord(40000, n);
    Redraw(kScrollReread);
    EXPECT_EQ(g_pWaveGraph->displayOrder.count, n);
    EXPECT_EQ(g_pWaveGraph->Slot(n - 1).deviceBottom, g_pWaveGraph->frameRect.bottom);
    for (int c = 0; c < n; ++c) EXPECT_TRUE(TraceNear(c, 4321, Wave(c, 4321))) << c;
    run.Shot("graph-through-view-" + std::to_string(n) + "-panes");
  }
}

// The pixels of the window in the columns around x (the frame's height and the band above).
std::vector<COLORREF> ColumnsAround(HWND window, int x) {
  std::vector<COLORREF> pixels;
  const RECT f = g_pWaveGraph->frameRect;
  HDC dc = ::GetDC(window);
  for (int cx = x - 6; cx <= x + 6; ++cx)
    for (int y = f.top - 14; y <= f.bottom; ++y) pixels.push_back(::GetPixel(dc, cx, y));
  ::ReleaseDC(window, dc);
  return pixels;
}

TEST_F(ThroughTheView, CursorsAreDraggedWithTheMouseAndErasedToThePicture) {
  LoadRecord(40000, 4);
  Redraw(kScrollReread);
  HWND window = view->m_hWnd;
  const int x0 = g_pWaveGraph->SpreadCursorPosition(0, 2), x1 = g_pWaveGraph->SpreadCursorPosition(1, 2);
  const CWvDrawSlot& s = g_pWaveGraph->Slot(kCursorSlot);
  auto columnOf = [&](int sample) { return s.DeviceX(sample - g_pWaveGraph->windowStart); };
  const std::vector<COLORREF> before0 = ColumnsAround(window, columnOf(x0));
  const std::vector<COLORREF> before1 = ColumnsAround(window, columnOf(x1));
  g_pLineCursors->readoutNotify = 1;
  g_pWaveGraph->ToggleCursors(2);  // the two-cursor button of the wave bar
  run.Driver().PumpUntilIdle();
  ASSERT_EQ(g_pLineCursors->cursorCount, 2);
  const int y = (s.deviceTop + s.deviceBottom) / 2;
  EXPECT_NE(ColumnsAround(window, columnOf(x0)), before0);              // the line inverts the column
  EXPECT_EQ(WindowPixel(columnOf(x0), s.deviceTop - 5), RGB(0, 0, 0));  // the marker
  // Drag the first cursor 150 px to the right, as a user would.
  const int from = g_pWaveGraph->CursorDeviceX(0);
  run.Driver().Drag(window, POINT{from + 2, y}, POINT{from + 150, y}, 6);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(g_pLineCursors->dragging, 0);
  const int moved = g_pLineCursors->cursorPositions[0];
  EXPECT_NEAR(g_pWaveGraph->CursorDeviceX(0), from + 150, 1);
  EXPECT_EQ(ColumnsAround(window, columnOf(x0)), before0);  // nothing left at the old place
  // A click with Shift held does not start a drag.
  run.Driver().Click(window, POINT{g_pWaveGraph->CursorDeviceX(0), y}, wv::uitest::kShift);
  EXPECT_EQ(g_pLineCursors->dragging, 0);
  run.Shot("cursors-through-view-dragged");
  // The readout rows hold the values the screen shows at the cursors: 10 s a screen are drawn
  // as min/max groups of a few samples, so each value is a sample of the group at the cursor.
  ASSERT_EQ(g_pWaveGraph->decimationFlag, 1);
  g_pWaveGraph->ReadCursorValues(0, 0);
  g_pWaveGraph->ReadCursorValues(1, 1);
  const int group = 2 * g_pWaveGraph->traceCache.samplesPerPoint + 2;
  auto shownNear = [&](int channel, double value, int sample) {
    for (int f = sample - group; f <= sample + group; ++f)
      if (value == g_pRecCondition->RawToValue(channel, Wave(channel, f))) return true;
    return false;
  };
  for (int k = 0; k < 4; ++k) {
    const int c = g_pWaveGraph->displayOrder.order[k];
    EXPECT_TRUE(shownNear(c, g_pLineCursors->readoutRows[0][k], moved)) << k;
    EXPECT_TRUE(shownNear(c, g_pLineCursors->readoutRows[1][k], x1)) << k;
  }
  // A screen of 1 s is drawn sample by sample: the readout is the sample at the cursor.
  g_pRecCondition->Live().timeAxisIndex = 17;
  g_pRecCondition->ApplyAfterChange();
  Redraw(kScrollReread);
  ASSERT_EQ(g_pWaveGraph->decimationFlag, 0);
  g_pLineCursors->cursorPositions[0] = g_pWaveGraph->windowStart + 321;
  g_pWaveGraph->ReadCursorValues(0, 0);
  for (int k = 0; k < 4; ++k) {
    const int c = g_pWaveGraph->displayOrder.order[k];
    EXPECT_EQ(g_pLineCursors->readoutRows[0][k],
              g_pRecCondition->RawToValue(c, Wave(c, g_pWaveGraph->windowStart + 321)));
  }
  g_pRecCondition->Live().timeAxisIndex = wv::kDefaultTimeAxisIndex;
  g_pRecCondition->ApplyAfterChange();
  Redraw(kScrollReread);
  // A repaint keeps them (the overlay is laid again after the copy).
  Redraw(kScrollKeep);
  EXPECT_EQ(WindowPixel(g_pWaveGraph->CursorDeviceX(0), s.deviceTop - 5), RGB(0, 0, 0));
  // The same button again erases both, restoring the picture exactly.
  const std::vector<COLORREF> plain1 = before1;
  g_pWaveGraph->ToggleCursors(2);
  EXPECT_EQ(g_pLineCursors->cursorsOn, 0);
  EXPECT_EQ(ColumnsAround(window, columnOf(x1)), plain1);
  EXPECT_EQ(WindowPixel(columnOf(moved), s.deviceTop - 5), RGB(255, 255, 255));
}

// ---- Pictures of the screen: the bitmap file and the clipboard ---------------------------------

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  return bytes;
}
void Put16(std::vector<unsigned char>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& v, unsigned x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
// The first bytes of an 8-bit bitmap file of w x h as the file format lays them out: file
// header, information header and the colour table of the screen's 256-colour system palette.
std::vector<unsigned char> EightBitHeaderFixture(int w, int h) {
  const unsigned row = ((8 * w + 31) / 32) * 4;
  const unsigned image = row * h, offset = 14 + 40 + 1024;
  std::vector<unsigned char> v = {'B', 'M'};
  Put32(v, offset + image);
  Put32(v, 0);
  Put32(v, offset);
  for (unsigned x : {40u, unsigned(w), unsigned(h)}) Put32(v, x);
  Put16(v, 1);
  Put16(v, 8);
  for (unsigned x : {0u, image, 0u, 0u, 0u, 0u}) Put32(v, x);
  PALETTEENTRY palette[256];
  HDC screen = ::GetDC(nullptr);
  EXPECT_EQ(::GetSystemPaletteEntries(screen, 0, 256, palette), 256u);
  ::ReleaseDC(nullptr, screen);
  for (const PALETTEENTRY& e : palette) v.insert(v.end(), {e.peBlue, e.peGreen, e.peRed, 0});
  return v;
}

std::string Output(const std::string& command) { return CommandOutput(command); }

TEST_F(ThroughTheView, TheGraphAreaIsSavedAsAnEightBitBitmapFileFromItsPlaceOnTheScreen) {
  LoadRecord(40000, 4);
  Redraw(kScrollReread);
  RECT window{};
  ::GetWindowRect(view->m_hWnd, &window);
  ASSERT_TRUE(window.left != 0 || window.top != 0);  // the view never sits at the screen's origin
  CWvBmpCaptureFunc capture;
  capture.CaptureDesktopArea();
  ASSERT_EQ(capture.held, 1);
  // The capture is the plot rectangle at the view's place on the screen, down to the view's
  // bottom edge (the time axis, its caption and the elapsed time).
  const RECT plot = g_pWaveGraph->GetPlotRect();
  EXPECT_EQ(capture.rect.left, window.left + plot.left);
  EXPECT_EQ(capture.rect.top, window.top + plot.top);
  EXPECT_EQ(capture.rect.bottom, window.bottom);
  const int w = capture.rect.right - capture.rect.left, h = capture.rect.bottom - capture.rect.top;
  const std::string path = "C:\\graph.bmp";
  ASSERT_EQ(capture.WriteBmpFile(path.c_str()), 1);
  EXPECT_EQ(capture.held, 0);
  const std::string linux = *wv::ToLinuxPath(path);
  const std::vector<unsigned char> bytes = ReadAll(linux);
  const std::vector<unsigned char> fixture = EightBitHeaderFixture(w, h);
  ASSERT_EQ(bytes.size(), fixture.size() + ((8 * w + 31) / 32) * 4 * h);
  EXPECT_TRUE(std::equal(fixture.begin(), fixture.end(), bytes.begin()));
  // The pixels are the screen's: the frame's black top edge and the white inside, bottom-up rows.
  const unsigned row = ((8 * w + 31) / 32) * 4;
  const RECT f = g_pWaveGraph->frameRect;
  POINT onScreen{f.left + 40, f.top};
  ::ClientToScreen(view->m_hWnd, &onScreen);
  auto index = [&](int sx, int sy) {
    const int x = sx - capture.rect.left, y = sy - capture.rect.top;
    return bytes[fixture.size() + (h - 1 - y) * row + x];
  };
  auto colour = [&](int i) { return RGB(fixture[54 + 4 * i + 2], fixture[54 + 4 * i + 1], fixture[54 + 4 * i]); };
  EXPECT_EQ(colour(index(onScreen.x, onScreen.y)), RGB(0, 0, 0));
  EXPECT_EQ(colour(index(onScreen.x, onScreen.y + 3)), RGB(255, 255, 255));
  // Another reader takes it for what it is.
  const std::string kind = Output("file -b '" + linux + "'");
  EXPECT_NE(kind.find("PC bitmap"), std::string::npos) << kind;
  EXPECT_NE(kind.find(std::to_string(w) + " x " + std::to_string(h) + " x 8"), std::string::npos) << kind;
  std::filesystem::copy_file(linux, wv::uitest::ScreenshotFolder("display") + "/graph-capture.bmp",
                             std::filesystem::copy_options::overwrite_existing);
  // A file that cannot be made is reported, and the capture is still released.
  capture.CaptureDesktopArea();
  EXPECT_EQ(capture.WriteBmpFile("C:\\no such folder\\graph.bmp"), 0);
  EXPECT_EQ(capture.held, 0);
}

TEST_F(ThroughTheView, CaptureSizesAndDepths) {
  CWvBmpCaptureFunc capture;
  HWND desktop = ::GetDesktopWindow();
  capture.CaptureDIB(desktop, ::GetDC(desktop), RECT{10, 20, 311, 120}, 8);
  EXPECT_EQ(capture.info->bmiHeader.biSizeImage, 30400u);
  // The file header is packed: its fields are compared by value, never bound to a reference.
  EXPECT_EQ(DWORD{capture.fileHeader.bfOffBits}, 1078u);
  EXPECT_EQ(DWORD{capture.fileHeader.bfSize}, 31478u);
  for (int bits : {16, 32}) {
    capture.CaptureDIB(desktop, ::GetDC(desktop), RECT{10, 20, 311, 120}, bits);
    EXPECT_EQ(DWORD{capture.fileHeader.bfOffBits}, 54u);
    const std::string path = "C:\\deep.bmp";
    ASSERT_EQ(capture.WriteBmpFile(path.c_str()), 1);
    EXPECT_EQ(ReadAll(*wv::ToLinuxPath(path)).size(), 54u + CaptureImageSize(bits, 301, 100));
  }
}

TEST_F(ThroughTheView, TheCopyButtonPutsTheGraphAreaOnTheClipboard) {
  LoadRecord(40000, 2);
  Redraw(kScrollReread);
  CWvClipboardBitmapFunc copy;
  copy.CopyGraphToClipboard();
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HBITMAP first = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
  ::CloseClipboard();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, copy.bitmap);
  BITMAP info{};
  ASSERT_NE(::GetObject(first, sizeof info, &info), 0);
  const RECT r = g_pWaveGraph->GetViewClientRect();
  EXPECT_EQ(info.bmWidth, r.right - r.left);
  EXPECT_EQ(info.bmHeight, r.bottom - r.top);
  // Its pixels are the view's: the frame's top-left corner.
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(memory, first);
  const RECT f = g_pWaveGraph->frameRect;
  EXPECT_EQ(::GetPixel(memory, f.left + 40 - r.left, f.top - r.top), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(memory, f.left + 40 - r.left, f.top + 3 - r.top), RGB(255, 255, 255));
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  // A second copy replaces the first on the clipboard.
  copy.CopyGraphToClipboard();
  ASSERT_TRUE(::OpenClipboard(nullptr));
  HBITMAP second = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
  ::CloseClipboard();
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(second, copy.bitmap);
  EXPECT_NE(second, first);
}

// ---- Printing -----------------------------------------------------------------------------------

TEST_F(ThroughTheView, TheWaveformPageIsPrintedToAPdfWithHeaderReadoutsAndGraph) {
  LoadRecord(40000, 4);
  Redraw(kScrollReread);
  g_pADRecord->fileLoaded = 1;
  g_pLineCursors->readoutNotify = 1;
  g_pWaveGraph->ToggleCursors(2);
  g_pWaveGraph->ReadCursorValues(0, 0);
  g_pWaveGraph->ReadCursorValues(1, 1);
  const std::filesystem::path folder = std::filesystem::path(wv::PlatformRoot()) / "print-test";
  std::filesystem::remove_all(folder);
  wv::print::PrinterSettings settings;  // the PDF printer, A4 portrait
  settings.dpi = 600;
  // Cancelled: nothing printed.
  wv::commdlg::ExpectPrint(std::nullopt);
  EXPECT_EQ(g_pPrint->PrintJob(wv::kJobWaveDisplay), 2);
  EXPECT_FALSE(std::filesystem::exists(folder));
  const std::string page = ExpectPrintToFolder(folder, settings);
  ASSERT_EQ(g_pPrint->PrintJob(wv::kJobWaveDisplay), 1);
  const std::string pdf = wv::print::LastSpooledFile();
  EXPECT_EQ(pdf, page);
  ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
  // The layout of A4 portrait with a file loaded and cursors on: graph 10..198 x 76..(0.95 x 286 + 6).
  EXPECT_EQ(g_pPrint->graph[0], 10.0);
  EXPECT_EQ(g_pPrint->graph[2], 198.0);
  EXPECT_EQ(g_pPrint->graph[1], 76.0);
  EXPECT_NEAR(g_pPrint->graph[3], 0.95 * 286 + 6, 1e-9);
  EXPECT_EQ(g_pWaveGraph->ratioX, 1.0);  // the screen's ratios are back
  const std::string info = Output("pdfinfo '" + pdf + "' 2>/dev/null");
  if (!info.empty()) {
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    const std::string words = Output("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    // pdftotext answers in UTF-8.
    const char* const experimenter = reinterpret_cast<const char*>(u8"実験者");
    for (const char* expected : {"File", "Time[SEC]", "01:", "04:", "mV", experimenter})
      EXPECT_NE(words.find(expected), std::string::npos) << expected << "\n" << words;
    Output("pdftoppm -r 60 -png -singlefile '" + pdf + "' '" + wv::uitest::ScreenshotFolder("display") +
           "/printed-waveform-page'");
  }
  // A printer that refuses the document is reported, not taken for a printed page: a queue that
  // cannot keep the document in the spool folder.
  wv::print::SetSpoolDirectory("/proc/no-such-folder");
  settings.printer = "no-such-queue";
  wv::commdlg::ExpectPrint(settings);
  EXPECT_EQ(g_pPrint->PrintJob(wv::kJobWaveDisplay), 0);
  wv::print::SetSpoolDirectory("");
  g_pWaveGraph->ToggleCursors(2);
  g_pADRecord->fileLoaded = 0;
}

TEST(PrintScale, RatiosAreLimitedAndAnEmptyRectangleGivesOne) {
  EXPECT_EQ(PrintRatio(0, 0), 1.0);  // 0/0 would escape the limits as NaN
  EXPECT_EQ(PrintRatio(100, 0), 10000.0);
  EXPECT_EQ(PrintRatio(-100, 0), 0.1);
  EXPECT_EQ(PrintRatio(5, 1000), 0.1);
  EXPECT_EQ(PrintRatio(3000, 1500), 2.0);
}

}  // namespace
