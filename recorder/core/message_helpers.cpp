/*
 * Shows string resources and texts in message boxes, turns file-exception cause codes into
 * Japanese text, and formats elapsed, bracketed and delta times. Each time formatter looks up the
 * live clock through the recording-condition engine, so its precision follows the live sampling
 * period: slower clocks print hours, minutes and seconds, and faster ones switch to minutes,
 * seconds and milliseconds. GetTimeAxisSamples reads the live time-axis choice, turns its span
 * into a sample count, and passes that count to the graph through the view link before returning
 * it.
 */
#include "recorder/core/message_helpers.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/base/cstring.h"
#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "recorder/core/published.h"
#include "recorder/core/rec_condition.h"
#include "recorder/core/view_link.h"

namespace {

// Copies the loaded resource text into a std::string using its stored length.
std::string LoadText(unsigned int id) {
  CString text;
  text.LoadString(id);
  return std::string(text.GetString(), static_cast<std::size_t>(text.GetLength()));
}

// Formats into a 256-byte buffer, and vsnprintf cuts longer output to 255 characters, so no time
// text can grow past that.
std::string Printf(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Gives 0 when no condition engine is published. A period that matches no clock also gives 0, the
// same result as a real 1Hz match.
int LiveClock() { return g_pRecCondition ? wv::FindClockOfPeriod(g_pRecCondition->LiveHeader().samplingPeriodMs) : 0; }

}  // namespace

void ShowWarningById(unsigned int id) { AfxMessageBox(LoadText(id).c_str(), MB_OK | MB_ICONWARNING); }
void ShowInfoById(unsigned int id) { AfxMessageBox(LoadText(id).c_str(), MB_OK | MB_ICONINFORMATION); }
void ShowErrorById(unsigned int id) { AfxMessageBox(LoadText(id).c_str(), MB_OK | MB_ICONERROR); }
void ShowErrorText(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR); }

int AskYesNoById(int* answer, unsigned int id) { return AskYesNoText(answer, LoadText(id)); }

// answer may be null. The box result is returned either way.
int AskYesNoText(int* answer, const std::string& text) {
  int result = AfxMessageBox(text.c_str(), MB_YESNO | MB_ICONQUESTION);
  if (answer) *answer = result;
  return result;
}

// Cause codes 0 through 14 index the table in order. Any other code, negative or too large, gets
// the general error text.
std::string FileErrorCauseText(int cause) {
  static const char* const kTexts[] = {
      "エラーなし",
      "未定義エラー",
      "ファイル未定義",
      "不正パス",
      "オープン ファイル数超過",
      "ファイル アクセス禁止",
      "不正ファイル ハンドル使用",
      "作業中のカレント ディレクトリの削除不可",
      "ディレクトリ フル",
      "ファイル ポインタ設定エラー",
      "ハードウェア エラー",
      "SHARE.EXE 未ロードまたは共有領域ロック済み",
      "ロック済み領域のロック要求",
      "ディスク フル",
      "ファイルの終わりに到達",
  };
  if (cause < 0 || cause >= static_cast<int>(std::size(kTexts))) return "ｴﾗｰが発生しました";
  return kTexts[cause];
}

std::string FormatFileErrorMessage(const std::string& fileName, int cause) {
  return fileName + ":\n" + FileErrorCauseText(cause);
}

// The exception is deleted on every path after the null check, even when it carries no file name
// and no box is shown, so the caller must not use it afterwards.
void ReportFileException(CFileException* exception, CWnd* /*focusWindow*/) {
  if (!exception) return;
  std::string name(exception->m_strFileName.GetString(),
                   static_cast<std::size_t>(exception->m_strFileName.GetLength()));
  if (!name.empty()) {
    FocusView();
    ShowErrorText(FormatFileErrorMessage(name, exception->m_cause));
  }
  exception->Delete();
}

// The axis index is clamped to 0..81 before the table is read. Example: a 10 s span at a 1 ms
// period gives 10000 samples. A zero period gives a non-finite count; the window then receives 0
// while the raw double is still returned. The window count is also floored at 0.
double GetTimeAxisSamples() {
  if (!g_pRecCondition) return 0.0;
  const WvRecConditionSet& live = g_pRecCondition->Live();
  int index = std::clamp(live.timeAxisIndex, 0, wv::kTimeAxisCount - 1);
  double seconds = GetTimeAxisTable().entries[index].spanSec;
  double samples = seconds * 1000.0 / live.header.samplingPeriodMs;
  std::int64_t n = std::isfinite(samples) ? static_cast<std::int64_t>(samples) : 0;
  if (n < 0) n = 0;
  if (GetViewLink().setDisplayWindow) GetViewLink().setDisplayWindow(n);
  return samples;
}

// The first test that matches picks the layout. Clocks 0..8 show seconds to 0.01, clocks 12 and 16
// to 0.0001, and the other clocks up to 15 to 0.001. Example at clock 20 (5KHz): 0h 5m 3.25s gives
// a total of 303.25, which is under 600, so the text is "5m 3s250.000ms".
std::string FormatElapsedTime(int hours, int minutes, double seconds) {
  const int clock = LiveClock();
  const double total = hours * 3600.0 + minutes * 60.0 + seconds;
  const int whole = static_cast<int>(seconds);
  const double ms = (seconds - whole) * 1000.0;
  if (clock <= 8) return Printf("%4dh%2dm%5.2fs", hours, minutes, seconds);
  if (clock == 12 || clock == 16) return Printf("%2dh%2dm%7.4fs", hours, minutes, seconds);
  if (clock <= 15) return Printf("%3dh%2dm%7.3fs", hours, minutes, seconds);
  // A negative total gives an empty text only for clocks past 15, other than 16.
  if (total < 0.0) return "";
  if (clock <= 24) {
    if (total < 600.0) return Printf("%1dm%2ds%7.3fms", minutes, whole, ms);
    if (total < 3600.0) return Printf("%2dm%2ds%6.2fms", minutes, whole, ms);
    return Printf("%1dh%2dm%2ds%3.0fms", hours, minutes, whole, ms);
  }
  if (total < 60.0) return Printf("%2ds%8.4fms", whole, ms);
  if (total < 600.0) return Printf("%1dm%2ds%7.3fms", minutes, whole, ms);
  return Printf("%2dm%2ds%6.2fms", minutes, whole, ms);
}

// For the slower clocks the milliseconds are folded back into seconds. From clock 16 on, whole
// seconds and milliseconds are printed separately, and past clock 23 the hours are left out.
std::string FormatBracketTime(int hours, int minutes, int wholeSeconds, double milliseconds) {
  const int clock = LiveClock();
  const double x = milliseconds / 1000.0 + wholeSeconds;
  if (clock <= 3) return Printf("[%4dh:%2dm:%5.2fs]", hours, minutes, x);
  if (clock == 12) return Printf("[%3dh:%2dm:%7.4fs]", hours, minutes, x);
  if (clock <= 15) return Printf("[%3dh:%2dm:%6.3fs]", hours, minutes, x);
  if (clock <= 21) return Printf("[%2dh:%2dm:%2ds:%6.2fms]", hours, minutes, wholeSeconds, milliseconds);
  if (clock <= 23) return Printf("[%1dh:%2dm:%2ds:%7.3fms]", hours, minutes, wholeSeconds, milliseconds);
  return Printf("[%2dm:%2ds:%9.5fms]", minutes, wholeSeconds, milliseconds);
}

// A negative span becomes 0 whole seconds with a negative millisecond part. Example: 3725.5 s
// splits into 1 h, 2 m, 5 s and 500 ms, and at clock 8 (100Hz) it prints "dt=   1h 2m 5.50s".
std::string FormatDeltaTime(double seconds) {
  const int clock = LiveClock();
  const long long whole = seconds > 0.0 ? static_cast<long long>(seconds) : 0;
  const int hours = static_cast<int>(whole / 3600);
  const int minutes = static_cast<int>((whole - hours * 3600LL) / 60);
  const int s = static_cast<int>(whole - hours * 3600LL - minutes * 60LL);
  const double ms = (seconds - static_cast<double>(whole)) * 1000.0;
  const double x = ms / 1000.0 + s;
  if (clock <= 8) return Printf("dt=%4dh%2dm%5.2fs", hours, minutes, x);
  if (clock == 12 || clock == 16) return Printf("dt=%2dh%2dm%7.4fs", hours, minutes, x);
  if (clock <= 15) return Printf("dt=%3dh%2dm%6.3fs", hours, minutes, x);
  if (seconds < 0.0) return "";
  if (clock <= 24) {
    if (seconds < 600.0) return Printf("dt=%1dm%2ds%7.3fms", minutes, s, ms);
    if (seconds < 3600.0) return Printf("dt=%2dm%2ds%6.2fms", minutes, s, ms);
    return Printf("dt=%1dh%2dm%2ds%3.0fms", hours, minutes, s, ms);
  }
  if (seconds < 60.0) return Printf("dt=%2ds%8.4fms", s, ms);
  if (seconds < 600.0) return Printf("dt=%1dm%2ds%7.3fms", minutes, s, ms);
  return Printf("dt=%2dm%2ds%6.2fms", minutes, s, ms);
}
