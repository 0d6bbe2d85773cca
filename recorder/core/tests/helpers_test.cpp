// Message helpers, the file-error text and the time texts that follow the sampling rate.
#include <gtest/gtest.h>

#include "platform/base/files.h"
#include "recorder/core/message_helpers.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/core/view_link.h"

using Helpers = CoreFixture;

// FormatFileErrorMessage puts the file name, a colon and a newline before the cause text; codes 15
// and -1 both fall back to the same text, so an unknown cause never leaves the message empty.
TEST(FileErrors, CauseTexts) {
  EXPECT_EQ(FormatFileErrorMessage("D:\\a.WAD", 2), "D:\\a.WAD:\nファイル未定義");
  EXPECT_EQ(FileErrorCauseText(14), "ファイルの終わりに到達");
  EXPECT_EQ(FileErrorCauseText(15), "ｴﾗｰが発生しました");
  EXPECT_EQ(FileErrorCauseText(-1), "ｴﾗｰが発生しました");
}

// The first exception names a file and so expects exactly one box with the formatted text; the
// second carries no file name and is expected to show nothing.
TEST_F(Helpers, ReportFileExceptionShowsNamedFilesOnly) {
  boxes->Expect("D:\\a.WAD:\nファイル未定義", IDOK);
  ReportFileException(new CFileException(CFileException::fileNotFound, -1, "D:\\a.WAD"), nullptr);
  ReportFileException(new CFileException(CFileException::diskFull), nullptr);  // no box
}

TEST_F(Helpers, MessagesById) {
  int answerWord = 0;
  boxes->Expect("", IDNO);  // an id without text shows an empty box
  EXPECT_EQ(AskYesNoById(&answerWord, 65000), IDNO);
  EXPECT_EQ(answerWord, IDNO);
  boxes->Expect("保存しますか？", IDYES);
  EXPECT_EQ(AskYesNoText(&answerWord, "保存しますか？"), IDYES);
}

// One seconds value is laid out by the live sampling period: shorter periods add a millisecond
// part, a negative time gives an empty text, and a period matching no table clock is formatted as
// clock 0.
TEST_F(Helpers, TimeTextsByClock) {
  Live().samplingPeriodMs = 1.0;
  EXPECT_EQ(FormatElapsedTime(0, 0, 1.5), "  0h 0m  1.500s");
  Live().samplingPeriodMs = 0.1;
  EXPECT_EQ(FormatElapsedTime(0, 12, 5.25), "12m 5s250.00ms");
  EXPECT_EQ(FormatElapsedTime(0, 0, -1.0), "");
  Live().samplingPeriodMs = 0.01;
  EXPECT_EQ(FormatDeltaTime(0.0125), "dt= 0s 12.5000ms");
  EXPECT_EQ(FormatDeltaTime(-0.5), "");
  Live().samplingPeriodMs = 1000.0;
  EXPECT_EQ(FormatDeltaTime(3725.5), "dt=   1h 2m 5.50s");
  EXPECT_EQ(FormatBracketTime(1, 2, 3, 500.0), "[   1h: 2m: 3.50s]");
  Live().samplingPeriodMs = 0.3;  // no clock: treated as clock 0
  EXPECT_EQ(FormatElapsedTime(1, 2, 3.0), "   1h 2m 3.00s");
}

// The static lets the lambda record the window without capturing anything; index 32 stands for 10
// s, which at a 1 ms period is 10000 samples.
TEST_F(Helpers, TimeAxisSamplesSetTheDisplayWindow) {
  static std::int64_t window = -1;
  WvViewLink link;
  link.setDisplayWindow = [](std::int64_t n) { window = n; };
  SetViewLink(link);
  Live().samplingPeriodMs = 1.0;
  rc->Live().timeAxisIndex = 32;  // 10 s
  EXPECT_DOUBLE_EQ(GetTimeAxisSamples(), 10000.0);
  EXPECT_EQ(window, 10000);
}
