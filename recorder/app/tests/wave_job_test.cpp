// The waveform-display job as a user works it: the wave job bar's file menu opens a waveform
// file through the file dialog, the record is drawn, the display-position bar moves through it,
// the record is saved under another name and that file opened again.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/files.h"
#include "platform/clipboard/clipboard.h"
#include "platform/commdlg/commdlg.h"
#include "platform/gdi/png_writer.h"
#include "platform/print/winspool.h"
#include "platform/screen/desktop_clipboard.h"
#include "platform/testing/clipboard_pixels.h"
#include "platform/testing/test_steps.h"
#include "platform/testing/x_desktop_clipboard.h"
#include "recorder/acquisition/ad_record_func.h"
#include "recorder/analysis/rpoint_detect_func.h"
#include "recorder/app/tests/data_folder.h"
#include "recorder/app/tests/foreign_files.h"
#include "recorder/app/tests/recorder_run.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/disp_position_bar.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/pending_jobs.h"
#include "recorder/bars/recording_bar_ids.h"
#include "recorder/bars/time_span_ids.h"
#include "recorder/bars/time_span_picker.h"
#include "recorder/bars/wave_job_bar.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/line_cursor_set.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/display/display_dialogs.h"
#include "recorder/display/bmp_capture.h"
#include "recorder/display/wave_graph.h"
#include "recorder/files/data_file_func.h"
#include "recorder/files/index_data.h"
#include "recorder/files/testing/wave_image.h"

namespace {

using wv::uitest::UiDriver;

using wv::apptest::DataPath;
using wv::apptest::ReadDataFile;
using wv::apptest::WriteDataFile;

class WaveJob : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsStore();
    std::filesystem::remove_all(*wv::ToLinuxPath("C:\\data"));
    ASSERT_TRUE(run.Start());
    wv::commdlg::ResetScript();
    // The readout bar sits in stack slot 2, under the channel-select bar; while that bar is not
    // part of the program the readout bar is placed over the top of the screen and covers the
    // display-position bar, so these tests leave it out.
    wv::bars::SetBarFactory(wv::bars::kDispBar, nullptr);
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
    run.Driver().PumpUntilIdle();
    ASSERT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kWaveBar));
    ASSERT_TRUE(g_pJobBar->Has(wv::bars::kDispPositionBar));
    bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
    position = g_pJobBar->Bar(wv::bars::kDispPositionBar)->m_hWnd;
  }

  void ChooseFromPopup(int button, int n) {
    ChooseFromBarPopup(run.Driver(), bar, wv::bars::kWaveBarButtonIds[button], n);
  }
  void OpenWave(const std::string& name) {
    wv::commdlg::ExpectFile(DataPath(name));
    ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadWaveItem);
  }
  std::string LiveHeader() const {
    const auto* p = reinterpret_cast<const char*>(&g_pRecCondition->LiveHeader());
    return std::string(p, p + sizeof(WvWaveHeader));
  }
  std::string Samples(std::size_t bytes) const {
    const auto* p = reinterpret_cast<const char*>(g_pSampleMem->buffer);
    return std::string(p, p + bytes);
  }
  // Pixels in a channel's colour (neither white, black nor grey): the traces, not the panes' lines.
  int TracePixels() {
    HWND view = run.View()->m_hWnd;
    CRect client;
    ::GetClientRect(view, &client);
    HDC dc = ::GetDC(view);
    int coloured = 0;
    for (int y = 60; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; x += 2) {
        const COLORREF c = ::GetPixel(dc, x, y);
        coloured += !(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c));
      }
    ::ReleaseDC(view, dc);
    return coloured;
  }
  // The view's client area, every column of every other row.
  std::vector<COLORREF> ViewPicture() {
    HWND view = run.View()->m_hWnd;
    CRect client;
    ::GetClientRect(view, &client);
    std::vector<COLORREF> picture;
    HDC dc = ::GetDC(view);
    for (int y = 0; y < client.bottom; y += 2)
      for (int x = 0; x < client.right; ++x) picture.push_back(::GetPixel(dc, x, y) & 0xFFFFFF);
    ::ReleaseDC(view, dc);
    return picture;
  }
  static int PaintedPixels(const std::vector<COLORREF>& picture) {
    return static_cast<int>(std::count_if(picture.begin(), picture.end(), [](COLORREF c) { return c != 0xFFFFFF; }));
  }
  // Clicks the scroll bar of the display-position bar near its right end (the page area).
  void ClickPageRight() {
    HWND scroll = UiDriver::FindControl(position, wv::bars::kDispPositionScroll);
    CRect r;
    ::GetClientRect(scroll, &r);
    run.Driver().Click(scroll, POINT{r.right - r.Height() - 3, r.Height() / 2});
    run.Driver().PumpUntilIdle();
  }
  void ClickButton(int index) {
    run.Driver().ClickControl(UiDriver::FindControl(bar, wv::bars::kWaveBarButtonIds[index]));
    run.Driver().PumpUntilIdle();
  }
  int Thumb() { return ::GetScrollPos(UiDriver::FindControl(position, wv::bars::kDispPositionScroll), SB_CTL); }

  RecorderRun run;
  HWND bar = nullptr;
  HWND position = nullptr;
};

TEST_F(WaveJob, AUserOpensAWaveformFileLooksThroughItSavesItAndOpensTheCopy) {
  const int frames = 200000;  // 200 s at 1 ms: several screens
  const ByteImage image = MakeWaveImage(frames);
  WriteDataFile("rec1.WAD", image.Str());
  const int emptyPicture = TracePixels();
  run.Shot("wave_job_empty");

  OpenWave("rec1.WAD");
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  EXPECT_EQ(LiveHeader(), image.Str().substr(0, sizeof(WvWaveHeader)));
  EXPECT_TRUE(Samples(4 * frames) == image.Str().substr(sizeof(WvWaveHeader)));
  EXPECT_EQ(g_pDataFile->GetCurrentFileName(), "rec1");
  char title[512] = {};
  ::GetWindowText(run.FrameHwnd(), title, sizeof title);
  EXPECT_NE(std::string(title).find("file = rec1"), std::string::npos) << title;
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
  EXPECT_GT(g_pWaveGraph->windowEnd, 0);
  EXPECT_GT(TracePixels(), emptyPicture + 100);  // the traces of the record
  EXPECT_EQ(Thumb(), 0);
  run.Shot("wave_job_opened");

  // The display-position bar: a click in its right page area moves the window by a screen.
  const int screenEnd = g_pWaveGraph->windowEnd;
  ClickPageRight();
  EXPECT_GT(g_pWaveGraph->windowStart, 0);
  EXPECT_LT(g_pWaveGraph->windowStart, screenEnd);  // a page of the bar is the screen's share of the scroll range
  EXPECT_GT(Thumb(), 0);
  // The Right key on the bar moves another screen, and the thumb follows the redraw.
  const int thumb = Thumb();
  ::SetFocus(bar);
  run.Driver().PressKey(VK_RIGHT);
  run.Driver().PumpUntilIdle();
  EXPECT_GT(Thumb(), thumb);
  run.Shot("wave_job_moved");

  // 波形保存 under another name, then open that file.
  wv::commdlg::ExpectFile(DataPath("copy.WAD"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveWaveItem);
  EXPECT_TRUE(ReadDataFile("copy.WAD") == image.Str());
  std::memset(g_pSampleMem->buffer, 0, 4 * frames);
  OpenWave("copy.WAD");
  EXPECT_EQ(LiveHeader(), image.Str().substr(0, sizeof(WvWaveHeader)));
  EXPECT_TRUE(Samples(4 * frames) == image.Str().substr(sizeof(WvWaveHeader)));
  EXPECT_EQ(g_pDataFile->GetCurrentFileName(), "copy");
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);  // a new file starts at its beginning
  EXPECT_EQ(Thumb(), 0);

  // 終了 ends the job and its bars.
  run.Driver().ClickControl(UiDriver::FindControl(bar, wv::bars::kWaveBarButtonIds[wv::bars::kEndButton]));
  run.Driver().PumpUntilIdle();
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kWaveBar));
  EXPECT_FALSE(g_pJobBar->Has(wv::bars::kDispPositionBar));
}

TEST_F(WaveJob, ARefusedFileLeavesTheRecordOnScreenAsItWas) {
  WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());
  OpenWave("rec1.WAD");
  const std::string header = LiveHeader();
  ByteImage bad = MakeWaveImage(10);
  bad.I32(1404, 17);
  WriteDataFile("bad.WAD", bad.Str());
  run.Driver().ExpectMessageBoxContaining("チャンネル数", IDOK);
  OpenWave("bad.WAD");
  EXPECT_EQ(LiveHeader(), header);
  EXPECT_EQ(g_pADRecord->fileLoaded, 1);
  EXPECT_EQ(g_pDataFile->GetCurrentFileName(), "rec1");
}

// A record without samples: the display-position bar's arithmetic has nothing to divide by.
TEST_F(WaveJob, ARecordWithoutSamplesKeepsTheThumbAtItsStart) {
  WriteDataFile("empty.WAD", MakeWaveImage(0).Str());
  OpenWave("empty.WAD");
  ASSERT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 0);
  ClickPageRight();
  EXPECT_EQ(Thumb(), 0);
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
  ::SetFocus(bar);
  run.Driver().PressKey(VK_RIGHT);
  run.Driver().PumpUntilIdle();
  EXPECT_EQ(Thumb(), 0);
}

TEST_F(WaveJob, PopupItemsWhoseWorkComesLaterSayScreensWhichAndWithoutDataOnlyReadingIsOffered) {
  // Without data only the two readers of the file popup are enabled.
  for (int n = 0; n < 8; ++n) EXPECT_EQ(wv::bars::IsWavePopupItemEnabled(wv::bars::kFilePopup, n, false), n <= 1) << n;
  // The calculation panels come with their own parts; until then they say so.
  if (!wv::bars::HasBarFactory(wv::bars::kFourOperationsPanel)) {
    WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());
    OpenWave("rec1.WAD");
    run.Driver().ExpectMessageBox("「定数四則演算」は、このバージョンではまだ使用できません。", IDOK);
    ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kFourOperationsItem);  // 演算処理
  }
  if (!wv::bars::HasBarFactory(wv::bars::kIndexList)) {
    WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());
    OpenWave("rec1.WAD");
    run.Driver().ExpectMessageBox("「指標(平均、最大、面積)算出」は、このバージョンではまだ使用できません。", IDOK);
    ChooseFromPopup(wv::bars::kCalculationButton, wv::bars::kIndexComputationItem);
  }
  // The options popup's first two items open the dialogs registered for them; the first puts
  // the cursors away before it.
  WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());
  OpenWave("rec1.WAD");
  ClickButton(wv::bars::kSearchCursorButton);
  ASSERT_EQ(g_pWaveGraph->cursors->cursorsOn, 1);
  static int eventCommentRuns = 0;
  wv::bars::SetDialogRunner(wv::bars::kEventCommentDialog, [](CWnd*) -> INT_PTR { return ++eventCommentRuns, IDOK; });
  ChooseFromPopup(wv::bars::kOptionsButton, wv::bars::kEventCommentItem);
  EXPECT_EQ(eventCommentRuns, 1);
  EXPECT_EQ(g_pWaveGraph->cursors->cursorsOn, 0);
  wv::bars::RegisterDisplayDialogs();  // the program's own runner again
  run.Driver().MessageBoxes().VerifyAllShown();
  EXPECT_EQ(run.Doc()->jobState.jobKind, wv::kJobWaveDisplay);
}

// The cursor edits of the wave-edit popup: without their cursors they say which are missing; a
// No leaves the record; a Yes changes it, puts the cursors away and redraws.
TEST_F(WaveJob, CursorEditsNeedTheirCursorsAndAskFirst) {
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  OpenWave("rec1.WAD");
  run.Driver().ExpectMessageBox("サーチカーソルが表示されていません。", IDOK);
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kDeleteLeftItem);  // ｻｰﾁｶｰｿﾙの左側波形削除
  ClickButton(wv::bars::kSearchCursorButton);                             // the search cursor alone is not a section
  run.Driver().ExpectMessageBox("区間指定の<2本カーソル>が表示されていません。", IDOK);
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kDeleteSectionItem);
  ClickButton(wv::bars::kSearchCursorButton);
  ClickButton(wv::bars::kTwoCursorsButton);
  CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  ASSERT_EQ(cursors.cursorCount, 2);
  cursors.cursorPositions[0] = 1000;
  cursors.cursorPositions[1] = 2999;
  run.Driver().ExpectMessageBox("2本カーソル区間を削除しますか？", IDNO);
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kDeleteSectionItem);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 20000);
  EXPECT_EQ(cursors.cursorsOn, 1);
  run.Driver().ExpectMessageBox("2本カーソル区間を削除しますか？", IDYES);
  ChooseFromPopup(wv::bars::kWaveEditButton, wv::bars::kDeleteSectionItem);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 18000);
  EXPECT_EQ(g_pRecCondition->GetRawSample(0, 1000), 3000) << "the frames behind the section moved up";
  EXPECT_EQ(cursors.cursorsOn, 0);
  run.Driver().MessageBoxes().VerifyAllShown();
}

// Items whose panels or dialogs this build does not have say so (with a record only), and the
// thinned save is offered with a record.
TEST_F(WaveJob, EveryFileAndOptionsItemReachesItsPanelOrDialogWithARecord) {
  EXPECT_FALSE(wv::bars::IsWavePopupItemEnabled(wv::bars::kFilePopup, 4, false));
  EXPECT_TRUE(wv::bars::IsWavePopupItemEnabled(wv::bars::kFilePopup, 4, true));
  WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());
  OpenWave("rec1.WAD");
  struct Item {
    int button, n;
    int slot;    // the panel it opens, 0 for a dialog of its own
    int dialog;  // the dialog it opens
    const char* text;
  };
  const Item items[] = {
      {0, 2, wv::bars::kChannelSynthesisPanel, 0, "ファイルCH合成処理"},
      {4, 2, 0, wv::bars::kEditPermissionDialog, "波形編集[許可/禁止]設定"},
      {4, 4, 0, wv::bars::kNewFileDialog, "チャンネルの削除・追加"},
      {4, 5, 0, wv::bars::kChannelSortDialog, "CH並び替え・CHｺﾋﾟｰ機能"},
      {4, 6, wv::bars::kTimeBaseCorrectionPanel, 0, "チャンネル時間軸補正処理"},
      {4, 7, 0, wv::bars::kResamplingDialog, "リサンプリング波形作成"},
      {4, 8, wv::bars::kSinePanel, 0, "正弦波作成"},
      {4, 9, wv::bars::kSweepSinePanel, 0, "正弦波スイープ(掃引)波形作成"},
  };
  // Every one of them has its panel or dialog now: none may fall back to the box.
  for (const Item& item : items) {
    const bool built = item.slot != 0 ? wv::bars::HasBarFactory(item.slot)
                                      : wv::bars::HasDialogRunner(static_cast<wv::bars::DialogKind>(item.dialog));
    EXPECT_TRUE(built) << item.text;
    if (built) continue;
    run.Driver().ExpectMessageBox(std::string("「") + item.text + "」は、このバージョンではまだ使用できません。", IDOK);
    ChooseFromPopup(item.button, item.n);
  }
  run.Driver().MessageBoxes().VerifyAllShown();
}

// 画面保存 writes the graph area as it stands on the screen to a .BMP file chosen in the save
// dialog (the name of the file read last proposed); cancelling writes nothing; a file that
// cannot be made is reported. The view's own bitmap-save command runs the same.
TEST_F(WaveJob, ScreenSaveWritesTheGraphAreaAsABitmapFile) {
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  OpenWave("rec1.WAD");
  const RECT plot = g_pWaveGraph->GetPlotRect();
  wv::commdlg::ExpectFile(DataPath("screen.BMP"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveScreenItem);
  const std::string bmp = ReadDataFile("screen.BMP");
  ASSERT_GT(bmp.size(), 1078u);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, bmp.data() + at, 4);
    return v;
  };
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), bmp.size());
  EXPECT_EQ(u32(10), 14u + 40u + 1024u);  // 8 bits: 256 colour entries before the pixels
  EXPECT_EQ(u32(14), 40u);
  // The plot and the 56 pixels of time axis under it, as far as the view's window reaches.
  CRect view;
  ::GetWindowRect(run.View()->m_hWnd, &view);
  EXPECT_EQ(static_cast<int>(u32(18)), plot.right - plot.left);
  EXPECT_EQ(static_cast<int>(u32(22)), std::min<int>(plot.bottom + 56, view.Height()) - plot.top);
  EXPECT_EQ(bmp[28], 8);
  // The picture holds the traces: far from one colour.
  const std::string pixels = bmp.substr(1078);
  EXPECT_GT(pixels.size() - static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), pixels[0])), 500u);
  const auto dialogs = wv::commdlg::FileDialogsShown();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_TRUE(dialogs.back().save);
  EXPECT_EQ(dialogs.back().initialName, "rec1");
  EXPECT_EQ(dialogs.back().defaultExtension, ".BMP");
  EXPECT_EQ(g_pDataFile->fileTypes.Entry(wv::files::kBitmapFile).lastFileTitle, "screen");

  wv::commdlg::ExpectFile(std::nullopt);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveScreenItem);
  EXPECT_EQ(g_pBmpCapture->held, 0) << "the capture is released";

  // The view's command 1227 (12) and a folder that does not exist.
  wv::commdlg::ExpectFile("C:\\nowhere\\screen.BMP");
  run.Driver().ExpectMessageBoxContaining("nowhere", IDOK);
  run.View()->SendMessage(wv::job::kMsgJobOperation, wv::job::kOpBitmapSave, 0);
  run.Driver().PumpUntilIdle();
  run.Driver().MessageBoxes().VerifyAllShown();
}

// The cursor buttons switch their cursors on and off; テキスト保存 takes the range between two
// cursors or the display window, and refuses an empty range or a cursor count that gives none.
TEST_F(WaveJob, CursorButtonsAndTheRangeOfATextSave) {
  static int textSaves = 0;
  textSaves = 0;
  wv::bars::SetFileOperationRunner([](int operation, CWnd*) {
    if (operation == wv::files::kOpWaveText) ++textSaves;
    return 0;
  });
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  OpenWave("rec1.WAD");
  // Each text save asks for the text type first: 書き込みへ.
  run.Driver().WhenIdle([] {
    HWND d = wv::uitest::UiDriver::FindByCaption("テキスト書き込みタイプ選択");
    if (d && ::IsWindowVisible(d)) ::PostMessage(d, WM_COMMAND, IDOK, 0);
    return false;
  });
  CWvLineCursorSet& cursors = *g_pWaveGraph->cursors;
  ClickButton(wv::bars::kSearchCursorButton);
  EXPECT_EQ(cursors.cursorsOn, 1);
  EXPECT_EQ(cursors.requestedCount, 1);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveTextItem);  // one cursor: the display window
  EXPECT_EQ(textSaves, 1);
  ClickButton(wv::bars::kSearchCursorButton);
  EXPECT_EQ(cursors.cursorsOn, 0);
  ClickButton(wv::bars::kTwoCursorsButton);
  ASSERT_EQ(cursors.cursorsOn, 1);
  ASSERT_EQ(cursors.cursorCount, 2);
  EXPECT_NE(cursors.cursorPositions[0], cursors.cursorPositions[1]);
  run.Shot("wave_job_two_cursors");
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveTextItem);
  EXPECT_EQ(textSaves, 2);
  cursors.cursorPositions[1] = cursors.cursorPositions[0];  // both on one sample
  run.Driver().ExpectMessageBox("テキストセーブする範囲エラー", IDOK);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveTextItem);
  cursors.cursorCount = 3;
  run.Driver().ExpectMessageBox("テキストセーブする範囲エラー", IDOK);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveTextItem);
  EXPECT_EQ(textSaves, 2);
  cursors.cursorCount = 2;
  ClickButton(wv::bars::kTwoCursorsButton);
  EXPECT_EQ(cursors.cursorsOn, 0);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kSaveTextItem);  // hidden: the display window
  EXPECT_EQ(textSaves, 3);
  run.Driver().MessageBoxes().VerifyAllShown();
}

// ｵｰﾄｽｹｰﾙ fits each displayed channel's range to its data; クリップボード保存 puts the graph on the
// clipboard; 印刷 prints the page through the print dialog.
TEST_F(WaveJob, AutoScaleClipboardAndPrint) {
  WriteDataFile("rec1.WAD", MakeWaveImage(3000).Str());  // channel 3 runs from 100 to 3099 counts
  OpenWave("rec1.WAD");
  const WvYRangeRecord before = g_pWaveGraph->graphScale.ranges[3];
  ClickButton(wv::bars::kAutoScaleButton);
  const WvYRangeRecord& after = g_pWaveGraph->graphScale.ranges[3];
  EXPECT_TRUE(after.minimum != before.minimum || after.maximum != before.maximum);
  const double volts = 3099 * 10.0 / 32768;  // the largest sample, calibrated (1 per volt)
  EXPECT_LE(after.minimum, 100 * 10.0 / 32768 + 1e-9);
  EXPECT_GE(after.maximum, volts - 1e-9);
  EXPECT_LT(after.maximum, 2 * volts);

  ::EmptyClipboard();
  ChooseFromPopup(wv::bars::kOptionsButton, wv::bars::kClipboardItem);  // クリップボード保存
  EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));

  const std::string page =
      ExpectPrintToFolder(std::filesystem::path(wv::PlatformRoot()) / "wave-bar-print", wv::print::PrinterSettings{});
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kPrintItem);  // 印刷
  EXPECT_EQ(wv::print::LastSpooledFile(), page);
  EXPECT_TRUE(std::filesystem::exists(page)) << page;
}

// クリップボード保存 puts the graph where other programs of the desktop paste it from: the
// clipboard tool reads a PNG with the graph's pixels. Runs on the virtual X display of
// recorder_app_x_check; skipped elsewhere.
TEST_F(WaveJob, TheGraphCopiedReachesTheDesktopAsAPicture) {
  if (!wv::testing::OnTestXDisplay()) GTEST_SKIP() << "runs on the virtual X display of its check";
  ASSERT_TRUE(wv::screen::StartDesktopClipboard());
  struct Stop {
    ~Stop() { wv::screen::StopDesktopClipboard(); }
  } stop;
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  OpenWave("rec1.WAD");
  ChooseFromPopup(wv::bars::kOptionsButton, wv::bars::kClipboardItem);  // クリップボード保存
  const std::string shot = run.Shot("wave_job_graph_copied");
  ASSERT_TRUE(::OpenClipboard(nullptr));
  const wv::testing::Pixels graph = wv::testing::PixelsOfBitmap(::GetClipboardData(CF_BITMAP));
  ::CloseClipboard();
  const RECT r = g_pWaveGraph->GetViewClientRect();
  ASSERT_EQ(graph.size(), static_cast<std::size_t>((r.right - r.left) * (r.bottom - r.top)));

  const std::string png = wv::testing::ReadDesktopClipboard("image/png", [&](const std::string& bytes) {
    auto picture = wv::gdi::DecodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return picture && picture->Width() == r.right - r.left && wv::testing::PixelsOfRaster(*picture) == graph;
  });
  ASSERT_FALSE(png.empty()) << "the desktop has no PNG of the graph";
  std::ofstream(std::filesystem::path(shot).parent_path() / "wave_job_graph_on_desktop.png", std::ios::binary) << png;
}

// Reading a waveform forgets what pointed into the previous one: cursors, the overlay's channel
// selection, the R points and the index data.
TEST_F(WaveJob, OpeningAFileClearsWhatKeptPositionsInTheOldOne) {
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  OpenWave("rec1.WAD");
  ClickButton(wv::bars::kTwoCursorsButton);
  ASSERT_EQ(g_pWaveGraph->cursors->cursorsOn, 1);
  g_pWaveGraph->displayOrder.selection[3] = 1;
  g_pRPointDetect->m_list.count = 2;
  g_pRPointDetect->m_list.points[1] = 900;
  g_pIndexData->block.rowCount = 4;
  WriteDataFile("short.WAD", MakeWaveImage(3000).Str());
  OpenWave("short.WAD");
  EXPECT_EQ(g_pWaveGraph->cursors->cursorsOn, 0);
  EXPECT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  EXPECT_EQ(g_pWaveGraph->displayOrder.selection[3], 0);
  EXPECT_EQ(g_pRPointDetect->m_list.count, 0);
  EXPECT_EQ(g_pRPointDetect->m_list.points[1], 0);
  EXPECT_EQ(g_pIndexData->block.rowCount, 0);
  EXPECT_EQ(g_pIndexData->block.channelCount, 2) << "the new waveform's identity";
  EXPECT_EQ(g_pADRecord->fileLoaded, 1);
  // The new samples, and nothing of the longer record behind them.
  EXPECT_TRUE(Samples(4 * 3000) == MakeWaveImage(3000).Str().substr(sizeof(WvWaveHeader)));
  const std::string behind = Samples(4 * 20000).substr(4 * 3000);
  EXPECT_EQ(std::count(behind.begin(), behind.end(), '\0'), static_cast<std::ptrdiff_t>(behind.size()));
}

// The cursors belong to the waveform job: its 終了 takes them off the screen, and neither the
// empty main window nor the next job (its panes, and the main window after it) shows them again.
// The recording job's picture after a waveform job without cursors is the one to compare with.
TEST_F(WaveJob, TheCursorsEndWithTheJob) {
  WriteDataFile("rec1.WAD", MakeWaveImage(20000).Str());
  const auto endRecordingJob = [this] {
    run.Driver().ClickControl(UiDriver::FindControl(g_pJobBar->Bar(wv::bars::kMeasureBar)->m_hWnd, IDC_MEASURE_END));
    run.Driver().PumpUntilIdle();
  };
  const auto chooseMenu = [this](int popup) {
    ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {popup, 0}));
    run.Driver().PumpUntilIdle();
  };
  OpenWave("rec1.WAD");
  ClickButton(wv::bars::kEndButton);
  ASSERT_NO_FATAL_FAILURE(chooseMenu(1));  // 収録 > アナログ波形収録(AD変換)
  const std::vector<COLORREF> plain = ViewPicture();
  endRecordingJob();

  ASSERT_NO_FATAL_FAILURE(chooseMenu(2));  // 表示 > 波形表示
  bar = g_pJobBar->Bar(wv::bars::kWaveBar)->m_hWnd;
  OpenWave("rec1.WAD");
  ClickButton(wv::bars::kTwoCursorsButton);
  ASSERT_EQ(g_pWaveGraph->cursors->cursorCount, 2);
  ClickButton(wv::bars::kEndButton);
  run.Shot("wave_job_ended_with_cursors");
  EXPECT_EQ(PaintedPixels(ViewPicture()), 0) << "the empty main window";
  EXPECT_EQ(g_pWaveGraph->cursors->cursorsOn, 0);
  EXPECT_EQ(g_pWaveGraph->cursors->cursorCount, 0);
  EXPECT_EQ(g_pWaveGraph->cursors->mouseInputOn, 0);
  ASSERT_NO_FATAL_FAILURE(chooseMenu(1));
  run.Shot("recording_job_after_wave_job_with_cursors");
  const std::vector<COLORREF> next = ViewPicture();
  ASSERT_EQ(next.size(), plain.size());
  int differing = 0;
  for (std::size_t i = 0; i < next.size(); ++i) differing += next[i] != plain[i];
  EXPECT_EQ(differing, 0) << "the recording job's panes";
  endRecordingJob();
  EXPECT_EQ(PaintedPixels(ViewPicture()), 0) << "the main window after the recording job";
}

}  // namespace

// The time-span picker from the wave bar's "表示時間幅": under its button, one click on a span sets
// the live time axis (raised to the rate's shortest span, the whole record when the span is
// longer than the record), the page-centre choice lives on, "中止" changes nothing.
class TimeSpanPicker : public WaveJob {
 protected:
  static HWND FindPicker() {
    for (HWND h : UiDriver::TopLevelWindows())
      if (::GetDlgItem(h, IDC_SPAN_WHOLE_RECORD)) return h;
    return nullptr;
  }
  // Opens the picker with the bar's button and runs `inside` while it shows.
  void Choose(const std::function<void(HWND)>& inside) {
    bool shown = false;
    run.Driver().WhenIdle([&] {
      HWND picker = FindPicker();
      if (!picker) return false;
      shown = true;
      inside(picker);
      return true;
    });
    run.Driver().ClickControl(TimeButton());
    run.Driver().PumpUntilIdle();
    EXPECT_TRUE(shown);
    EXPECT_EQ(FindPicker(), nullptr) << "closed";
    EXPECT_EQ(::SendMessage(TimeButton(), BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the button is released";
  }
  HWND TimeButton() { return UiDriver::FindControl(bar, wv::bars::kWaveBarButtonIds[wv::bars::kTimeSpanButton]); }
  int& Index() { return g_pRecCondition->Live().timeAxisIndex; }
};

TEST_F(TimeSpanPicker, ASpanIsRaisedToTheRatesShortestALongOneIsTheWholeRecordAndCancelKeepsIt) {
  WriteDataFile("rec1.WAD", MakeWaveImage(200000).Str());  // 200 s at 1 kHz
  OpenWave("rec1.WAD");
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);

  Choose([&](HWND picker) {
    CRect button, box;
    ::GetWindowRect(TimeButton(), &button);
    ::GetWindowRect(picker, &box);
    EXPECT_EQ(box.left, button.left);
    EXPECT_EQ(box.top, button.bottom);
    EXPECT_EQ(::IsDlgButtonChecked(picker, IDC_SPAN_PAGE_START), BST_CHECKED);
    wv::apptest::Shot(run.Driver(), picker, wv::uitest::ScreenshotPath("time_span_picker"));
    run.Driver().ClickControl(::GetDlgItem(picker, IDC_SPAN_PAGE_CENTRE));
    run.Driver().ClickControl(::GetDlgItem(picker, CWvDispWaveAxisTimeDlg::kSpanButtonIds[0]));  // 5m秒
  });
  EXPECT_EQ(Index(), 10) << "100m秒 is the shortest span at 1 kHz";
  EXPECT_EQ(g_pWaveGraph->cursors->searchCursorPlace, 1);
  EXPECT_EQ(g_pWaveGraph->cursors->windowChanged, 0) << "the redraw used the clear-cursors request";
  EXPECT_NEAR(g_pWaveGraph->windowEnd - g_pWaveGraph->windowStart, 100, 2);

  // "60分" is the table's "1時間" (index 60; "55分" is not offered) and longer than the record.
  Choose([&](HWND picker) {
    EXPECT_EQ(::IsDlgButtonChecked(picker, IDC_SPAN_PAGE_CENTRE), BST_CHECKED) << "the choice lives on";
    run.Driver().ClickControl(::GetDlgItem(picker, CWvDispWaveAxisTimeDlg::kSpanButtonIds[59]));
  });
  EXPECT_EQ(Index(), wv::kWholeRecordAxis);
  EXPECT_DOUBLE_EQ(GetTimeAxisTable().entries[wv::kWholeRecordAxis].spanSec,
                   g_pRecCondition->LiveHeader().recordLengthSec);

  Choose([&](HWND picker) {
    run.Driver().ClickControl(::GetDlgItem(picker, CWvDispWaveAxisTimeDlg::kSpanButtonIds[32]));  // 10秒
  });
  EXPECT_EQ(Index(), 32);
  Choose([&](HWND picker) { run.Driver().ClickControl(::GetDlgItem(picker, IDCANCEL)); });  // 中止
  EXPECT_EQ(Index(), 32);
  Choose([&](HWND picker) { run.Driver().ClickControl(::GetDlgItem(picker, IDC_SPAN_WHOLE_RECORD)); });
  EXPECT_EQ(Index(), wv::kWholeRecordAxis);
}

TEST_F(TimeSpanPicker, TheButtonsSelectTheTableEntriesOfTheirTexts) {
  for (int n = 0; n < CWvDispWaveAxisTimeDlg::kSpanButtons; ++n) {
    const int index = CWvDispWaveAxisTimeDlg::IndexOfButton(n);
    EXPECT_NE(index, 59) << "55分 is not offered";
    if (n == 59) {
      EXPECT_EQ(GetTimeAxisName(index), "1時間") << "the button says 60分";
    }
  }
  EXPECT_EQ(CWvDispWaveAxisTimeDlg::IndexOfButton(79), 80);
}

using wv::apptest::BinFileBytes;
using wv::apptest::MeterText;

TEST_F(WaveJob, TheFilePopupImportsTheMeterDatasetAndBinaryFiles) {
  // Without data the readers are offered: the waveform and meter files and the two imports.
  for (int n = 0; n < 10; ++n)
    EXPECT_EQ(wv::bars::IsWavePopupItemEnabled(wv::bars::kFilePopup, n, false), n <= 1 || n >= 8) << n;
  run.Driver().WhenIdle([this] {
    HWND menu = wv::win::OpenPopupMenuWindow();
    if (!menu) return false;
    wv::apptest::Shot(run.Driver(), menu, wv::uitest::ScreenshotPath("wave_file_popup"));
    wv::win::InjectKey(VK_ESCAPE, true);
    wv::win::InjectKey(VK_ESCAPE, false);
    return true;
  });
  ClickButton(wv::bars::kFileButton);

  WriteDataFile("meter.csv", MeterText());
  wv::commdlg::ExpectFile(DataPath("meter.csv"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadMeterTextItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  EXPECT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, 2);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 101);
  EXPECT_EQ(g_pDataFile->fileTypes.currentType, wv::files::kMeterTextFile);
  char title[512] = {};
  ::GetWindowText(run.FrameHwnd(), title, sizeof title);
  EXPECT_NE(std::string(title).find("file = meter"), std::string::npos) << title;
  EXPECT_GT(g_pWaveGraph->windowEnd, 0);
  run.Shot("wave_meter_imported");

  g_pADRecord->fileLoaded = 0;
  WriteDataFile("set.hdr",
                wv::apptest::DatasetHeader({"DATASET x", "SERIES a,b,c", "NUM_SERIES 3", "NUM_SAMPS 500", "RATE 500"},
                                           {"CH1_1 RANGE=10V"}));
  std::string data;
  for (int f = 0; f < 500; ++f)
    for (int c = 0; c < 3; ++c) data += std::string{static_cast<char>(f), static_cast<char>(c)};
  WriteDataFile("set.dat", data);
  wv::commdlg::ExpectFile(DataPath("set.hdr"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadDatasetItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  EXPECT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, 3);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 500);
  EXPECT_DOUBLE_EQ(g_pRecCondition->LiveHeader().samplingPeriodMs, 2.0);

  g_pADRecord->fileLoaded = 0;
  WriteDataFile("rec.bin", BinFileBytes());
  wv::commdlg::ExpectFile(DataPath("rec.bin"));
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadBinaryItem);
  ASSERT_EQ(g_pADRecord->fileLoaded, 1);
  EXPECT_EQ(g_pRecCondition->LiveHeader().activeChannelCount, 2);
  EXPECT_EQ(g_pRecCondition->LiveHeader().samplesPerChannel, 3000);
  EXPECT_EQ(g_pDataFile->GetCurrentFileName(), "rec");
  ::GetWindowText(run.FrameHwnd(), title, sizeof title);
  EXPECT_NE(std::string(title).find("file = rec"), std::string::npos) << title;
  EXPECT_EQ(g_pWaveGraph->windowStart, 0);
  run.Shot("wave_bin_imported");

  // A cancelled import changes nothing.
  const std::string before = LiveHeader();
  wv::commdlg::ExpectFile(std::nullopt);
  ChooseFromPopup(wv::bars::kFileButton, wv::bars::kReadBinaryItem);
  EXPECT_EQ(LiveHeader(), before);
}
