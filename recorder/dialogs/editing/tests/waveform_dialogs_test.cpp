// The dialogs that build a new waveform in memory, run as a user runs them from the wave bar's
// popups: the new waveform from chosen channels, the channel synthesis from a second file, the
// resampling, the time-base correction and the sine and sweep generators. The record afterwards
// is compared with the engines' own result on the same data; cancelling leaves it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/commdlg/commdlg.h"
#include "recorder/analysis/analysis_func.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/bars/job_bar_func.h"
#include "recorder/bars/wave_side_bar_ids.h"
#include "recorder/core/job_codes.h"
#include "recorder/core/published.h"
#include "recorder/core/rate_tables.h"
#include "recorder/core/sample_memory.h"
#include "recorder/dialogs/editing/ch_synthesis_dlg.h"
#include "recorder/dialogs/editing/channel_table.h"
#include "recorder/dialogs/editing/new_file_dlg.h"
#include "recorder/dialogs/editing/resampling_dlg.h"
#include "recorder/dialogs/editing/tests/editing_fixture.h"
#include "recorder/dialogs/editing/time_base_correction_dlg.h"
#include "recorder/dialogs/editing/waveform_dialog_ids.h"
#include "recorder/display/wave_graph.h"

namespace {

using wv::editing::ChannelCheckId;
using wv::editing::ChannelNameId;
using wv::editing::ChannelUnitId;
namespace bars = wv::bars;

constexpr char kNewFileCaption[] = "新規作成　＜CHの追加・削除による新規ﾌｧｲﾙ作成＞";
constexpr char kResamplingCaption[] = "リサンプリング波形作成処理";
constexpr char kSynthesisCaption[] = "ファイルCH合成処理";
constexpr char kTimeBaseCaption[] = "時間軸補正処理";
constexpr char kSineCaption[] = "正弦波作成";
constexpr char kSweepCaption[] = "正弦波スイープ(掃引)波形作成";

// Items of the wave bar's popups (text item n).
enum : int { kFileButton = 0, kOptionsButton = 4 };
enum : int { kSynthesisItem = 2 };
enum : int { kNewFileItem = 4, kTimeBaseItem = 6, kResamplingItem = 7, kSineItem = 8, kSweepItem = 9 };

class WaveformDialogs : public EditingDialogs {
 protected:
  // Steps run one per idle pass, in order, inside whatever loop waits then (a modal dialog's);
  // a step returns false while what it needs is not there yet.
  void Steps(std::vector<std::function<bool()>> steps) {
    auto next = std::make_shared<std::size_t>(0);
    run.Driver().WhenIdle([steps = std::move(steps), next] {
      if (*next < steps.size() && steps[*next]()) ++*next;
      return *next >= steps.size();
    });
  }
  // Selects an edit's text and types over it, as a user does.
  static void TypeInto(HWND edit, const std::string& text) {
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    for (const char c : text) wv::win::InjectChar(static_cast<unsigned char>(c));
  }
  // Writes a waveform file under C:\data and reads it through ﾌｧｲﾙ > 波形読込.
  void OpenFile(const ByteImage& image, const std::string& name) {
    WriteData(image, name);
    wv::commdlg::ExpectFile("C:\\data\\" + name);
    ChooseFromPopup(kFileButton, 0);
  }
  static void WriteData(const ByteImage& image, const std::string& name) {
    std::ofstream(*wv::ToLinuxPath("C:\\data\\" + name), std::ios::binary) << image.Str();
  }
  // A panel of the waveform job (modeless) in its manager slot, or null.
  HWND Panel(int slot) const { return Bar(slot); }
  void ClickIn(HWND dialog, int id) { Click(Item(dialog, id)); }
  static const WvWaveHeader& Live() { return g_pRecCondition->LiveHeader(); }
};

// ---- New waveform from chosen channels ----------------------------------------------------

TEST_F(WaveformDialogs, NewWaveformDropsAndAddsChannelsAsTheSelectionRebuildDoes) {
  const Record before = Keep();
  int ids[4];
  wv::editing::NewFileCalibrationIds(1, ids);  // row 2: x2, y2, x1, y1
  std::string x2Shown, y2Shown;
  run.Driver().ExpectMessageBox("新規波形ﾌｧｲﾙを作成しますか？", IDYES);
  // One typed field a step: the typed characters reach the field that has the focus then.
  auto typeStep = [&](int id, const char* text) {
    return [&, id, text] {
      TypeInto(Item(Dialog(kNewFileCaption), id), text);
      return true;
    };
  };
  Steps({[&] {
           HWND d = Dialog(kNewFileCaption);
           if (!d) return false;
           // Both columns start from the input flags; the input column cannot be toggled.
           for (int c = 0; c < wv::kChannelCount; ++c) {
             EXPECT_EQ(Checked(d, ChannelCheckId(c)), c == kFirst || c == kFourth) << c;
             EXPECT_EQ(Checked(d, IDC_NEW_FILE_CREATE_FIRST + c), c == kFirst || c == kFourth) << c;
           }
           EXPECT_EQ(wv::apptest::Text(Item(d, ChannelNameId(kFourth))), "CH4");
           EditShot(d, "new_file");
           InjectClick(Item(d, ChannelCheckId(1)));                    // the snapshot stays as it is
           InjectClick(Item(d, IDC_NEW_FILE_CREATE_FIRST + kFourth));  // CH4 dropped
           InjectClick(Item(d, IDC_NEW_FILE_CREATE_FIRST + 1));        // CH2 added
           return true;
         },
         typeStep(ChannelNameId(1), "EMG"), typeStep(ChannelUnitId(1), "uV"), typeStep(ids[0], "150"),
         typeStep(ids[1], "0"),
         [&] {
           Inject(VK_RETURN);  // the row rule: 150 V becomes 100, a Point2 value of 0 becomes 1
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           x2Shown = wv::apptest::Text(Item(d, ids[0]));
           y2Shown = wv::apptest::Text(Item(d, ids[1]));
           EXPECT_FALSE(Checked(d, ChannelCheckId(1)));
           InjectClick(Item(d, IDOK));
           return true;
         }});
  ChooseFromPopup(kOptionsButton, kNewFileItem);
  EXPECT_EQ(Dialog(kNewFileCaption), nullptr);
  EXPECT_EQ(x2Shown, "100");
  EXPECT_EQ(y2Shown, "1");
  const Record after = Keep();
  EXPECT_EQ(Live().activeChannelCount, 2);
  EXPECT_EQ(Live().inputFlags[1], 1);
  EXPECT_EQ(Live().inputFlags[kFourth], 0);
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].name), "EMG");
  EXPECT_EQ(wv::ReadTextField(Live().channels[1].unit), "uV");
  EXPECT_EQ(Live().channels[1].x2, 100.0);
  EXPECT_EQ(Live().channels[1].y2, 1.0);
  EXPECT_EQ(Live().samplesPerChannel, kFrames);

  // The rebuild straight on the core, from the same record.
  PutBack(before);
  const int selection[16] = {1, 1};
  ASSERT_EQ(g_pRecCondition->ApplyChannelSelection(selection), 1);
  const Record direct = Keep();
  EXPECT_EQ(after.channels, direct.channels);
  EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
  EXPECT_EQ(after.channels[1], std::vector<std::int16_t>(kFrames, 0));
}

// Refusals leave the dialog open and the record as it was; 中止 and Escape change nothing.
TEST_F(WaveformDialogs, NewWaveformRefusalsAndCancelLeaveTheRecord) {
  const Record before = Keep();
  bool stillOpen = false;
  run.Driver().ExpectMessageBox("新規波形ﾌｧｲﾙを作成しますか？", IDNO);
  run.Driver().ExpectMessageBox("新規波形ﾌｧｲﾙを作成しますか？", IDYES);
  run.Driver().ExpectMessageBox("作成CHが未設定です。", IDOK);
  Steps({[&] {
           HWND d = Dialog(kNewFileCaption);
           if (!d) return false;
           TypeInto(Item(d, ChannelNameId(kFirst)), "RENAMED");
           return true;
         },
         [&] {
           InjectClick(Item(Dialog(kNewFileCaption), IDOK));  // No
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           InjectClick(Item(d, IDC_NEW_FILE_CREATE_FIRST + kFirst));
           InjectClick(Item(d, IDC_NEW_FILE_CREATE_FIRST + kFourth));
           InjectClick(Item(d, IDOK));  // Yes, but no channel
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           int ids[4];
           wv::editing::NewFileCalibrationIds(kFirst, ids);
           TypeInto(Item(d, ids[0]), "0");
           return true;
         },
         [&] {
           Inject(VK_DOWN);  // the row rule on CH1's row, then the same column one row down
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           int first[4], second[4];
           wv::editing::NewFileCalibrationIds(kFirst, first);
           wv::editing::NewFileCalibrationIds(1, second);
           EXPECT_EQ(wv::apptest::Text(Item(d, first[0])), "1");
           EXPECT_EQ(::GetFocus(), Item(d, second[0]));
           InjectKey(Item(d, first[0]), VK_UP);  // the first row is the limit
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           int first[4];
           wv::editing::NewFileCalibrationIds(kFirst, first);
           EXPECT_EQ(::GetFocus(), Item(d, first[0]));
           InjectKey(Item(d, ChannelNameId(kFirst)), VK_ESCAPE);
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           stillOpen = d != nullptr;
           InjectClick(Item(d, IDCANCEL));
           return true;
         }});
  ChooseFromPopup(kOptionsButton, kNewFileItem);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Dialog(kNewFileCaption), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), before));
}

// ---- Channel synthesis from a second file -------------------------------------------------

class ChannelSynthesis : public WaveformDialogs {
 protected:
  // A second file of inputs CH1 and CH4 (frame columns 0 and 1) whose CH4 has a name, unit and
  // calibration of its own and samples 7 x frame - 3000.
  static ByteImage SecondFile(int frames, double periodMs = 1.0, int channels = 2) {
    ByteImage image = MakeWaveImage(frames, 2);
    image.F64(1416, periodMs).F64(1424, frames * periodMs / 1000.0).I32(1404, channels);
    const std::size_t record = 1760 + 128 * kFourth;
    image.Text(record, "EMG右").Text(record + 22, "μV");
    image.F64(record + 40, -1.0).F64(record + 48, 2.0).F64(record + 56, -50.0).F64(record + 64, 100.0);
    for (int f = 0; f < frames; ++f) image.I16(11456 + 4 * f + 2, static_cast<std::int16_t>(7 * f - 3000));
    return image;
  }
  HWND OpenPanel() {
    ChooseFromPopup(kFileButton, kSynthesisItem);
    return Panel(bars::kChannelSynthesisPanel);
  }
  void ReadSecond(HWND panel, const std::string& name) {
    wv::commdlg::ExpectFile("C:\\data\\" + name);
    ClickIn(panel, IDC_SYNTH_READ_FILE);
  }
};

TEST_F(ChannelSynthesis, TheTickedChannelsOfTheSecondFileAreAppendedAsTheMergeDoes) {
  const Record before = Keep();
  WriteData(SecondFile(kFrames), "second.WAD");
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(wv::apptest::Text(panel), kSynthesisCaption);
  // Before a file is read, "CH合成\n実行" does nothing and shows nothing.
  ClickIn(panel, IDOK);
  EXPECT_TRUE(SameRecord(Keep(), before));

  ReadSecond(panel, "second.WAD");
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SYNTH_FILE_NAME)), "second");
  using wv::editing::SynthesisRowId;
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = c == kFirst || c == kFourth;
    EXPECT_EQ(::IsWindowEnabled(Item(panel, SynthesisRowId(c, 0))) != 0, recorded) << c;
    EXPECT_EQ(Checked(panel, SynthesisRowId(c, 1)), recorded) << c;
    EXPECT_EQ(::IsWindowEnabled(Item(panel, ChannelNameId(c))) != 0, recorded) << c;
  }
  EXPECT_EQ(wv::apptest::Text(Item(panel, SynthesisRowId(kFourth, 2))), "EMG右");
  EXPECT_EQ(wv::apptest::Text(Item(panel, SynthesisRowId(kFourth, 3))), "μV");
  Click(Item(panel, SynthesisRowId(kFourth, 0)));  // the second file's CH4, its second column
  EditShot(panel, "channel_synthesis");
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  ClickIn(panel, IDOK);
  EXPECT_NE(Panel(bars::kChannelSynthesisPanel), nullptr) << "the panel stays open";

  const Record after = Keep();
  EXPECT_EQ(Live().activeChannelCount, 3);
  // The current channels become CH1 and CH2, the added one CH3.
  EXPECT_EQ(after.channels[0], before.channels[kFirst]);
  EXPECT_EQ(after.channels[1], before.channels[kFourth]);
  ASSERT_EQ(after.channels[2].size(), static_cast<std::size_t>(kFrames));
  for (int f : {0, 1, 2500, kFrames - 1}) EXPECT_EQ(after.channels[2][f], 7 * f - 3000) << f;
  EXPECT_EQ(wv::ReadTextField(Live().channels[2].name), "EMG右");
  EXPECT_EQ(Live().channels[2].y2, 100.0);
  EXPECT_EQ(wv::apptest::Text(Item(panel, ChannelNameId(2))), "EMG右") << "the left table shows the new channel";
  EditScreenShot("channel_synthesis_done");

  // The same merge straight on the core and the data-file object.
  PutBack(before);
  g_pChannelList->ClearSelection();
  ASSERT_EQ(g_pRecCondition->AddEmptyChannels(1), 1);
  g_pChannelList->selectionFlags[kFourth] = 1;
  ASSERT_EQ(g_pDataFile->MergeFileChannels(), 1);
  const Record direct = Keep();
  EXPECT_EQ(after.channels, direct.channels);
  EXPECT_EQ(0, std::memcmp(&after.header.channels[2], &direct.header.channels[2], sizeof(WvChannelRecord)));

  // 終了: the panel goes, what was merged stays, the channel-select bar offers the new CH3.
  HWND thirdBox = Item(Bar(bars::kChannelSelectBar), IDC_CHSEL_BOX2 + 1);
  EXPECT_FALSE(::IsWindowEnabled(thirdBox));
  ClickIn(panel, IDCANCEL);
  EXPECT_TRUE(::IsWindowEnabled(thirdBox));
  EXPECT_EQ(Panel(bars::kChannelSynthesisPanel), nullptr);
  EXPECT_EQ(g_pChannelList->secondFileFlag, 0);
  EXPECT_TRUE(SameRecord(Keep(), direct));
}

// The merged record keeps its own name: the caption and 波形保存 name the open record, not the
// second file its new channels came from.
TEST_F(ChannelSynthesis, TheRecordKeepsItsOwnNameThroughTheMerge) {
  OpenFile(NoisyRecord(), "EDIT4.WAD");
  WriteData(SecondFile(kFrames), "TWO.WAD");
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ReadSecond(panel, "TWO.WAD");
  Click(Item(panel, wv::editing::SynthesisRowId(kFourth, 0)));
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  ClickIn(panel, IDOK);
  ASSERT_EQ(Live().activeChannelCount, 3);
  ClickIn(panel, IDCANCEL);
  // A cancelled 波形読込 writes the caption afresh.
  wv::commdlg::ExpectFile(std::nullopt);
  ChooseFromPopup(kFileButton, 0);
  const std::string caption = wv::apptest::Text(run.FrameHwnd());
  EXPECT_NE(caption.find("file = EDIT4"), std::string::npos) << caption;
  EXPECT_EQ(caption.find("TWO"), std::string::npos) << caption;
  EditScreenShot("channel_synthesis_own_name");
  wv::commdlg::ExpectFile(std::nullopt);
  ChooseFromPopup(kFileButton, 3);  // 波形保存
  ASSERT_FALSE(wv::commdlg::FileDialogsShown().empty());
  EXPECT_TRUE(wv::commdlg::FileDialogsShown().back().save);
  EXPECT_EQ(wv::commdlg::FileDialogsShown().back().initialName, "EDIT4");
}

// Second files that cannot be merged are refused when they are read, with the reader's checks
// (a channel count of 0 would size the transfer block by a division by 0); the ticks and the
// lengths are checked when the synthesis runs. Nothing changes in any of these.
TEST_F(ChannelSynthesis, FilesAndChoicesThatDoNotFitAreRefused) {
  const Record before = Keep();
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  struct Refused {
    ByteImage image;
    const char* box;
  };
  const Refused files[] = {
      {SecondFile(kFrames, 2.0),
       "<< サンプリング周波数エラー >>\nサンプリング周波数の異なるファイルは、CH合成出来ません"},
      {SecondFile(kFrames, 1.0, 0), "チャンネル数"},
      {SecondFile(kFrames, 1.0, 40), "チャンネル数"},
  };
  for (const Refused& r : files) {
    SCOPED_TRACE(r.box);
    WriteData(r.image, "bad.WAD");
    run.Driver().ExpectMessageBoxContaining(r.box, IDOK);
    ReadSecond(panel, "bad.WAD");
    EXPECT_EQ(g_pChannelList->secondFileFlag, 0);
    EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SYNTH_FILE_NAME)), "");
    EXPECT_FALSE(::IsWindowEnabled(Item(panel, wv::editing::SynthesisRowId(kFourth, 0))));
    ClickIn(panel, IDOK);  // nothing read: nothing happens, no question
  }

  // A longer second file: the question shows both lengths; No stops.
  WriteData(SecondFile(kFrames + 2500), "longer.WAD");
  ReadSecond(panel, "longer.WAD");
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  run.Driver().ExpectMessageBox("<< 合成チャンネルエラー >> \n  合成CHが指定されていません。", IDOK);
  ClickIn(panel, IDOK);
  Click(Item(panel, wv::editing::SynthesisRowId(kFirst, 0)));
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  run.Driver().ExpectMessageBox(
      "<追加合成ファイル>の収録時間が長すぎます。\n"
      "\n 現波形の収録時間(Tc)=000(h):00(m):05(s):  0.000(ms)"
      "\n 追加波形の収録時間  =000(h):00(m):07(s):500.000(ms)"
      "\n\n追加波形の先頭からTc時間を合成しますか？",
      IDNO);
  ClickIn(panel, IDOK);
  EXPECT_TRUE(SameRecord(Keep(), before));
  // Yes takes the first Tc seconds of it.
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  run.Driver().ExpectMessageBoxContaining("追加波形の先頭からTc時間を合成しますか？", IDYES);
  ClickIn(panel, IDOK);
  EXPECT_EQ(Live().activeChannelCount, 3);
  EXPECT_EQ(Live().samplesPerChannel, kFrames);
  for (int f : {0, kFrames - 1}) EXPECT_EQ(Keep().channels[2][f], f) << "the second file's CH1: value = frame";
  ClickIn(panel, IDCANCEL);
}

TEST_F(ChannelSynthesis, MoreThanSixteenChannelsAreRefused) {
  // 15 recorded channels: two more ticks are one too many; 16 cannot take any file.
  for (const int recorded : {15, 16}) {
    SCOPED_TRACE(recorded);
    ByteImage image = MakeWaveImage(100, 1);
    image.I32(1404, recorded).I16(11456 + 2 * (100 * recorded - 1), 0);
    for (int c = 0; c < wv::kChannelCount; ++c) image.I32(1440 + 4 * c, c < recorded ? 1 : 0);
    OpenFile(image, "wide.WAD");
    ASSERT_EQ(Live().activeChannelCount, recorded);
    const Record before = Keep();
    WriteData(SecondFile(100), "second.WAD");
    HWND panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    if (recorded == 16) {
      run.Driver().ExpectMessageBox("<< チャンネル合成不可 >> \n収録CH数が、すでに最大の１６ＣＨです。", IDOK);
      ClickIn(panel, IDC_SYNTH_READ_FILE);
      EXPECT_EQ(g_pChannelList->secondFileFlag, 0);
    } else {
      ReadSecond(panel, "second.WAD");
      Click(Item(panel, wv::editing::SynthesisRowId(kFirst, 0)));
      Click(Item(panel, wv::editing::SynthesisRowId(kFourth, 0)));
      run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
      run.Driver().ExpectMessageBox("<< 合成総チャンネル数エラー >> \n１６ＣＨオーバーの為、合成出来ません。", IDOK);
      ClickIn(panel, IDOK);
    }
    EXPECT_TRUE(SameRecord(Keep(), before));
    ClickIn(panel, IDCANCEL);
  }
}

// A record long enough that two more sample columns per frame no longer fit the sample memory:
// adding a channel, here or by synthesis, is refused before anything changes.
TEST_F(ChannelSynthesis, ChannelsBeyondTheMemoryAreRefused) {
  const std::int64_t usable = g_pSampleMem->UsableValues();
  const int frames = static_cast<int>(usable / 10 - 100);  // 2 channels and 8 work areas fit, 3 do not
  OpenFile(MakeWaveImage(frames, 2), "long.WAD");
  ASSERT_EQ(Live().samplesPerChannel, frames);
  const Record before = Keep();
  bool stillOpen = false;
  run.Driver().ExpectMessageBox("新規波形ﾌｧｲﾙを作成しますか？", IDYES);
  run.Driver().ExpectMessageBox("新規作成データのメモリ容量オーバー\nチャンネル数を減らしてください。", IDOK);
  Steps({[&] {
           HWND d = Dialog(kNewFileCaption);
           if (!d) return false;
           InjectClick(Item(d, IDC_NEW_FILE_CREATE_FIRST + 1));
           InjectClick(Item(d, IDOK));
           return true;
         },
         [&] {
           HWND d = Dialog(kNewFileCaption);
           stillOpen = d != nullptr;
           InjectClick(Item(d, IDCANCEL));
           return true;
         }});
  ChooseFromPopup(kOptionsButton, kNewFileItem);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(SameRecord(Keep(), before));

  WriteData(SecondFile(100), "second.WAD");
  HWND panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  ReadSecond(panel, "second.WAD");
  Click(Item(panel, wv::editing::SynthesisRowId(kFirst, 0)));
  run.Driver().ExpectMessageBox("チャンネル合成を実行しますか？", IDYES);
  run.Driver().ExpectMessageBox("新規収録チャンネル作成で、メモリオーバーします。\n合成CH数を減らして下さい。", IDOK);
  ClickIn(panel, IDOK);
  EXPECT_TRUE(SameRecord(Keep(), before));
  ClickIn(panel, IDCANCEL);
}

// ---- Resampling ---------------------------------------------------------------------------

TEST_F(WaveformDialogs, ResamplingToAListedRateConvertsTheRecordAsTheCoreDoes) {
  const Record before = Keep();
  struct Case {
    const char* rate;
    double periodMs;
    int frames;  // thinned out to every fifth frame, or filled in between every two
  };
  for (const Case& c : {Case{"200Hz", 5.0, kFrames / 5}, Case{"2KHz", 0.5, 2 * (kFrames - 1) + 1}}) {
    SCOPED_TRACE(c.rate);
    std::vector<std::string> listed;
    std::string preselected, current;
    run.Driver().ExpectMessageBox("波形作成を行いますか？", IDYES);
    Steps({[&] {
      HWND d = Dialog(kResamplingCaption);
      if (!d) return false;
      HWND combo = Item(d, IDC_RESAMPLE_RATE_COMBO);
      const int n = static_cast<int>(::SendMessage(combo, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        char text[32] = {};
        ::SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        listed.push_back(text);
      }
      preselected = wv::apptest::Text(combo);
      current = wv::apptest::Text(Item(d, IDC_RESAMPLE_CURRENT_RATE));
      EditShot(d, "resampling");
      SelectOption(d, IDC_RESAMPLE_RATE_COMBO, c.rate);
      InjectClick(Item(d, IDOK));
      return true;
    }});
    ChooseFromPopup(kOptionsButton, kResamplingItem);
    // At 1KHz: every rate whose frequency divides 1000 or is a multiple of it, without 1KHz.
    EXPECT_EQ(current, "1KHz");
    EXPECT_EQ(listed,
              (std::vector<std::string>{"1Hz",   "2Hz",   "4Hz",   "5Hz",   "10Hz",  "20Hz",  "40Hz",  "50Hz",  "100Hz",
                                        "200Hz", "500Hz", "2KHz",  "3KHz",  "4KHz",  "5KHz",  "6KHz",  "10KHz", "12KHz",
                                        "20KHz", "24KHz", "40KHz", "48KHz", "50KHz", "96KHz", "100KHz"}));
    EXPECT_EQ(preselected, "500Hz");
    EXPECT_EQ(Dialog(kResamplingCaption), nullptr);
    const Record after = Keep();
    EXPECT_EQ(Live().samplingPeriodMs, c.periodMs);
    EXPECT_EQ(Live().samplesPerChannel, c.frames);

    // Marks rescaled, then the conversion, straight on the core.
    PutBack(before);
    BuildRateRatioTable(*g_pChannelList, wv::FindClockOfPeriod(1.0));
    g_pRecCondition->RescaleEventMarks(c.periodMs);
    ASSERT_EQ(ChangeSamplingRate(*g_pChannelList, c.periodMs), 1);
    EXPECT_TRUE(SameRecord(after, Keep()));
    EXPECT_EQ(after.header.eventMarks[1].position, static_cast<int>((kFrames - 1) * (1.0 / c.periodMs)));
    PutBack(before);
  }
}

// A typed text that names no rate is refused (it used to fall to 1Hz); a rate that cannot be
// reached changes nothing and leaves the event marks where they were (they used to be moved to
// the new period although the samples kept the old one); 中止 changes nothing.
TEST_F(WaveformDialogs, ResamplingRefusesUnknownAndUnreachableRatesWithoutMovingTheMarks) {
  const Record before = Keep();
  ASSERT_EQ(before.header.eventMarks[1].position, kFrames - 1);
  bool stillOpen = false;
  run.Driver().ExpectMessageBox("波形作成を行いますか？", IDYES);
  run.Driver().ExpectMessageBox(wv::editing::UnknownRateText(), IDOK);
  run.Driver().ExpectMessageBox("波形作成を行いますか？", IDNO);
  auto typeRate = [this](HWND d, const char* text) {
    HWND combo = Item(d, IDC_RESAMPLE_RATE_COMBO);
    HWND edit = ::GetWindow(combo, GW_CHILD);
    TypeInto(edit ? edit : combo, text);
  };
  Steps({[&] {
           HWND d = Dialog(kResamplingCaption);
           if (!d) return false;
           typeRate(d, "123Hz");
           return true;
         },
         [&] {
           HWND d = Dialog(kResamplingCaption);
           EXPECT_EQ(wv::apptest::Text(Item(d, IDC_RESAMPLE_RATE_COMBO)), "123Hz");
           InjectClick(Item(d, IDOK));  // Yes, then the unknown rate's box
           return true;
         },
         [&] {
           HWND d = Dialog(kResamplingCaption);
           stillOpen = d != nullptr;
           InjectClick(Item(d, IDOK));  // No
           return true;
         },
         [&] {
           HWND d = Dialog(kResamplingCaption);
           InjectKey(Item(d, IDC_RESAMPLE_RATE_COMBO), VK_ESCAPE);  // swallowed
           return true;
         },
         [&] {
           InjectClick(Item(Dialog(kResamplingCaption), IDCANCEL));
           return true;
         }});
  ChooseFromPopup(kOptionsButton, kResamplingItem);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Dialog(kResamplingCaption), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), before));

  // 120Hz is a rate of the table, but 1000 Hz is no whole multiple of it.
  run.Driver().ExpectMessageBox("波形作成を行いますか？", IDYES);
  Steps({[&] {
           HWND d = Dialog(kResamplingCaption);
           if (!d) return false;
           typeRate(d, "120Hz");
           return true;
         },
         [&] {
           InjectClick(Item(Dialog(kResamplingCaption), IDOK));
           return true;
         }});
  ChooseFromPopup(kOptionsButton, kResamplingItem);
  EXPECT_EQ(Dialog(kResamplingCaption), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), before));

  // At 1Hz no rate lies below: the preselected text is 1Hz itself, and running it changes nothing.
  ByteImage slow = MakeWaveImage(20, 2);
  slow.F64(1416, 1000.0).F64(1424, 20.0);
  OpenFile(slow, "slow.WAD");
  const Record slowRecord = Keep();
  std::string preselected;
  run.Driver().ExpectMessageBox("波形作成を行いますか？", IDYES);
  Steps({[&] {
    HWND d = Dialog(kResamplingCaption);
    if (!d) return false;
    preselected = wv::apptest::Text(Item(d, IDC_RESAMPLE_RATE_COMBO));
    InjectClick(Item(d, IDOK));
    return true;
  }});
  ChooseFromPopup(kOptionsButton, kResamplingItem);
  EXPECT_EQ(preselected, "1Hz");
  EXPECT_EQ(Dialog(kResamplingCaption), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), slowRecord));
}

// ---- Time-base correction -----------------------------------------------------------------

TEST_F(WaveformDialogs, TimeBaseCorrectionShiftsTheTickedChannelAsTheCoreDoes) {
  const Record before = Keep();
  ChooseFromPopup(kOptionsButton, kTimeBaseItem);
  HWND panel = Panel(bars::kTimeBaseCorrectionPanel);
  ASSERT_NE(panel, nullptr);
  for (int c = 0; c < wv::kChannelCount; ++c) {
    const bool recorded = c == kFirst || c == kFourth;
    EXPECT_EQ(::IsWindowEnabled(Item(panel, IDC_TIME_BASE_TICK_FIRST + 3 * c)) != 0, recorded) << c;
    EXPECT_EQ(Checked(panel, ChannelCheckId(c)), recorded) << c;
  }
  auto expectBox = [this](const char* text) { run.Driver().ExpectMessageBox(text, IDOK); };
  auto ask = [this] { run.Driver().ExpectMessageBox("時間軸補正を実行しますか？", IDYES); };
  // No channel, no time, a time beyond the record: each refused.
  ask();
  expectBox("<時間軸補正チャンネルエラー>\n補正CHが、指定されていません。");
  ClickIn(panel, IDOK);
  Click(Item(panel, IDC_TIME_BASE_TICK_FIRST + 3 * kFourth));
  ask();
  expectBox("<時間軸補正時間エラー>\n 補正時間が、設定されていません。");
  ClickIn(panel, IDOK);
  ::SetFocus(Item(panel, IDC_TIME_BASE_SECONDS));
  ::SendMessage(Item(panel, IDC_TIME_BASE_SECONDS), EM_SETSEL, 0, -1);
  run.Driver().TypeText("5.001");
  ask();
  expectBox("<時間軸補正時間エラー>\n 収録時間より大きな補正時間は、実行できません。");
  ClickIn(panel, IDOK);
  EXPECT_TRUE(SameRecord(Keep(), before));

  // 0.1 s later ("進み") at 1 ms: 100 samples.
  ::SetFocus(Item(panel, IDC_TIME_BASE_SECONDS));
  ::SendMessage(Item(panel, IDC_TIME_BASE_SECONDS), EM_SETSEL, 0, -1);
  run.Driver().TypeText("0.1");
  run.Driver().PressKey(VK_TAB);  // swallowed: the focus stays
  EXPECT_EQ(::GetFocus(), Item(panel, IDC_TIME_BASE_SECONDS));
  Click(Item(panel, IDC_TIME_BASE_EARLIER));
  EditShot(panel, "time_base_correction");
  ask();
  ClickIn(panel, IDOK);
  const Record after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
  PutBack(before);
  ASSERT_EQ(g_pRecCondition->ShiftChannel(kFourth, 1, 100), 1);
  EXPECT_TRUE(SameRecord(after, Keep()));
  EXPECT_EQ(after.channels[kFourth][99], 0);
  EXPECT_EQ(after.channels[kFourth][100], before.channels[kFourth][0]);
  PutBack(after);

  // 全キャンセル clears the ticks and keeps the time and direction; 中止 keeps them for the
  // next opening, whose ticks start cleared.
  ClickIn(panel, IDC_TIME_BASE_CLEAR_TICKS);
  EXPECT_FALSE(Checked(panel, IDC_TIME_BASE_TICK_FIRST + 3 * kFourth));
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_TIME_BASE_SECONDS)), "0.1");
  EXPECT_TRUE(Checked(panel, IDC_TIME_BASE_EARLIER));
  Click(Item(panel, IDC_TIME_BASE_TICK_FIRST + 3 * kFirst));
  ClickIn(panel, IDCANCEL);
  EXPECT_EQ(Panel(bars::kTimeBaseCorrectionPanel), nullptr);
  EXPECT_TRUE(SameRecord(Keep(), after));
  ChooseFromPopup(kOptionsButton, kTimeBaseItem);
  panel = Panel(bars::kTimeBaseCorrectionPanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(Checked(panel, IDC_TIME_BASE_TICK_FIRST + 3 * kFirst));
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_TIME_BASE_SECONDS)), "0.1");
  EXPECT_TRUE(Checked(panel, IDC_TIME_BASE_EARLIER));
  ClickIn(panel, IDCANCEL);
}

TEST(TimeBaseCorrection, TheTimeBecomesWholeSamples) {
  struct Case {
    double seconds, periodMs;
    int samples;
  };
  for (const Case& c : {Case{0.1, 1.0, 100}, Case{2.01, 1.0, 2010}, Case{0.0005, 1.0, 0}, Case{1.0, 0.01, 100000},
                        Case{0.3, 0.5, 600}, Case{0.0, 1.0, 0}, Case{1.0, 0.0, 0}}) {
    EXPECT_EQ(wv::editing::CorrectionSamples(c.seconds, c.periodMs), c.samples) << c.seconds << " " << c.periodMs;
  }
}

// ---- Sine and sweep generation ------------------------------------------------------------

class Generators : public WaveformDialogs {
 protected:
  HWND OpenGenerator(int item, int slot) {
    ChooseFromPopup(kOptionsButton, item);
    return Panel(slot);
  }
  void Type(HWND panel, int id, const std::string& text) {
    ::SetFocus(Item(panel, id));
    ::SendMessage(Item(panel, id), EM_SETSEL, 0, -1);
    run.Driver().TypeText(text);
  }
  void StepPosition(HWND panel, bool up) {
    HWND spin = Item(panel, IDC_GEN_POSITION_SPIN);
    RECT r{};
    ::GetClientRect(spin, &r);
    run.Driver().Click(spin, POINT{(r.right) / 2, up ? r.bottom / 4 : r.bottom * 3 / 4});
    run.Driver().PumpUntilIdle();
  }
};

TEST_F(Generators, TheSineOverwritesTheChosenChannelAsTheEngineDoes) {
  const Record before = Keep();
  HWND panel = OpenGenerator(kSineItem, bars::kSinePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(wv::apptest::Text(panel), kSineCaption);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL)), "1");
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_UPPER_LIMIT)), "100");  // a tenth of 1KHz
  // The arrows step through the recorded channels and stop at both ends.
  StepPosition(panel, true);
  StepPosition(panel, true);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_POSITION)), "2");
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL)), "4");
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL_NAME)), "CH4");
  // A frequency beyond the limit becomes the limit on Tab; the phase is kept to +-360.
  Type(panel, IDC_SINE_FREQUENCY, "150");
  run.Driver().PressKey(VK_TAB);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SINE_FREQUENCY)), "100");
  Type(panel, IDC_SINE_PHASE, "400");
  run.Driver().PressKey(VK_RETURN);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SINE_PHASE)), "360");
  EXPECT_EQ(::GetFocus(), Item(panel, IDC_SINE_PHASE)) << "Enter is swallowed";
  run.Driver().PressKey(VK_DOWN);
  EXPECT_EQ(::GetFocus(), Item(panel, IDC_GEN_AMPLITUDE));
  run.Driver().PressKey(VK_DOWN);
  EXPECT_EQ(::GetFocus(), Item(panel, IDC_SINE_FREQUENCY)) << "from the third back to the first";
  Type(panel, IDC_SINE_FREQUENCY, "7.5");
  Type(panel, IDC_SINE_PHASE, "-30");
  Type(panel, IDC_GEN_AMPLITUDE, "2");
  EditShot(panel, "sine");
  ClickIn(panel, IDOK);
  EditScreenShot("sine_over_wave");
  EXPECT_NE(Panel(bars::kSinePanel), nullptr) << "the panel stays open";
  const Record after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
  const WvChannelRecord& r = Live().channels[kFourth];
  EXPECT_EQ(r.x2, 9.0);
  EXPECT_EQ(r.y2, 2.0);

  // 波形重ね書 shows the channels at their automatic ranges; 波形元表示 brings back the ranges
  // shown before.
  const double shownMax = g_pWaveGraph->graphScale.ranges[kFourth].maximum;
  double autoMin = 0.0, autoMax = 0.0;
  g_pWaveGraph->GetAutoRange(kFourth, autoMin, autoMax);
  ClickIn(panel, IDC_SINE_OVERLAY);
  EXPECT_EQ(g_pWaveGraph->graphScale.ranges[kFourth].maximum, autoMax);
  EXPECT_NE(autoMax, shownMax);
  ClickIn(panel, IDC_SINE_RESTORE);
  EXPECT_EQ(g_pWaveGraph->graphScale.ranges[kFourth].maximum, shownMax);
  EXPECT_TRUE(SameRecord(Keep(), after));

  PutBack(before);
  g_pRecCondition->SetChannelCalibration(kFourth, 0.0, 0.0, 9.0, 2.0);
  g_pAnalysis->GenerateSine(kFourth, 7.5, -30.0, 2.0);
  EXPECT_TRUE(SameRecord(after, Keep()));
  // 9 V x sin(-30 degrees) at the start: -4.5 V in counts of the +-10 V board.
  EXPECT_EQ(after.channels[kFourth][0], static_cast<std::int16_t>(-4.5 * 3276.8));
  // The settings stay with the graph engine for the next opening.
  EXPECT_EQ(g_pWaveGraph->kept.generatorPosition, 2);
  EXPECT_EQ(g_pWaveGraph->kept.sinePhase, -30.0);
  ClickIn(panel, IDCANCEL);
  EXPECT_EQ(Panel(bars::kSinePanel), nullptr);
  panel = OpenGenerator(kSineItem, bars::kSinePanel);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL)), "4");
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SINE_FREQUENCY)), "7.5");
  ClickIn(panel, IDCANCEL);
  EXPECT_TRUE(SameRecord(Keep(), after)) << "中止 changes nothing";
}

// 9 V full scale is 58,982 counts on a +-5 V board: the wave saturates instead of wrapping to
// the other sign. An amplitude of 0 (or below) fills the channel with 0 under a finite scale.
TEST_F(Generators, TheSineSaturatesOnSmallRangesAndAZeroAmplitudeGivesSilence) {
  ByteImage image = MakeWaveImage(2000, 2);
  image.F64(1760 + 128 * kFourth + 112, 5.0 / 32768).F64(1760 + 128 * kFourth + 120, 6553.6);
  OpenFile(image, "five_volts.WAD");
  HWND panel = OpenGenerator(kSineItem, bars::kSinePanel);
  ASSERT_NE(panel, nullptr);
  StepPosition(panel, true);
  for (const char* amplitude : {"1", "0", "-3"}) {
    SCOPED_TRACE(amplitude);
    Type(panel, IDC_SINE_FREQUENCY, "10");
    Type(panel, IDC_SINE_PHASE, "0");
    Type(panel, IDC_GEN_AMPLITUDE, amplitude);
    ClickIn(panel, IDOK);
    const std::vector<std::int16_t> wave = Samples(kFourth);
    const WvChannelRecord& r = Live().channels[kFourth];
    EXPECT_TRUE(std::isfinite(r.inverseSlope));
    if (std::string(amplitude) == "1") {
      EXPECT_EQ(*std::max_element(wave.begin(), wave.end()), 32767);
      EXPECT_EQ(*std::min_element(wave.begin(), wave.end()), -32768);
      // The first quarter period rises and stays at the top: no wrap to negative values.
      for (int i = 1; i < 25; ++i) EXPECT_GE(wave[i], wave[i - 1]) << i;
    } else {
      EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_AMPLITUDE)), "0");
      EXPECT_EQ(wave, std::vector<std::int16_t>(wave.size(), 0));
    }
  }
  ClickIn(panel, IDCANCEL);
}

// Without a recorded channel the panel points at none and 作成 writes nothing (it used to read
// the entry before the channel list).
TEST_F(Generators, WithoutARecordedChannelNothingIsGenerated) {
  WvWaveHeader& live = g_pRecCondition->LiveHeader();
  const WvWaveHeader kept = live;
  run.View()->SendMessage(wv::job::kMsgJobDrawNow, wv::job::kOpenSine, 0);
  run.Driver().PumpUntilIdle();
  HWND panel = Panel(bars::kSinePanel);
  ASSERT_NE(panel, nullptr);
  ClickIn(panel, IDCANCEL);
  for (int& flag : live.inputFlags) flag = 0;  // as after a job that left no channel
  const std::vector<std::int16_t> memory(g_pSampleMem->buffer, g_pSampleMem->buffer + 2 * kFrames);
  run.View()->SendMessage(wv::job::kMsgJobDrawNow, wv::job::kOpenSine, 0);
  run.Driver().PumpUntilIdle();
  panel = Panel(bars::kSinePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL)), "0");
  run.Driver().ExpectMessageBox("波形データがありません。", IDOK);
  ClickIn(panel, IDOK);
  EXPECT_EQ(std::vector<std::int16_t>(g_pSampleMem->buffer, g_pSampleMem->buffer + 2 * kFrames), memory);
  ClickIn(panel, IDCANCEL);
  live = kept;
}

TEST_F(Generators, TheSweepChecksItsRangeThenOverwritesTheChannelAsTheEngineDoes) {
  const Record before = Keep();
  HWND panel = OpenGenerator(kSweepItem, bars::kSweepSinePanel);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(wv::apptest::Text(panel), kSweepCaption);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_UPPER_LIMIT)), "100");
  StepPosition(panel, true);
  StepPosition(panel, false);
  StepPosition(panel, false);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_GEN_CHANNEL)), "1") << "the arrows stop at the first channel";
  StepPosition(panel, true);
  Type(panel, IDC_SWEEP_START, "10");
  Type(panel, IDC_SWEEP_END, "10");
  Type(panel, IDC_GEN_AMPLITUDE, "3");
  run.Driver().ExpectMessageBox("スイープ周波数作成範囲エラー", IDOK);
  ClickIn(panel, IDOK);
  // Refused, the calibration already given to the channel.
  EXPECT_EQ(Keep().channels, before.channels);
  EXPECT_EQ(Live().channels[kFourth].y2, 3.0);

  Type(panel, IDC_SWEEP_START, "5");
  Type(panel, IDC_SWEEP_END, "250");
  run.Driver().PressKey(VK_TAB);
  EXPECT_EQ(wv::apptest::Text(Item(panel, IDC_SWEEP_END)), "100");
  EditShot(panel, "sweep");
  ClickIn(panel, IDOK);
  const Record after = Keep();
  EXPECT_EQ(after.channels[kFirst], before.channels[kFirst]);
  PutBack(before);
  g_pRecCondition->SetChannelCalibration(kFourth, 0.0, 0.0, 9.0, 3.0);
  g_pAnalysis->GenerateSweepSine(kFourth, 5.0, 100.0, 3.0);
  EXPECT_TRUE(SameRecord(after, Keep()));
  EXPECT_EQ(g_pWaveGraph->kept.sweepEnd, 100.0);
  ClickIn(panel, IDCANCEL);
  EXPECT_EQ(Panel(bars::kSweepSinePanel), nullptr);
}

}  // namespace
