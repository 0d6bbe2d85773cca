// Progress of a run reaches a real window of the window layer as message 1026.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/winuser.h"
#include "recorder/analysis/tests/spectral_test_support.h"

namespace {

// The window procedure is a plain function pointer with no context of its own, so it records into
// this function-local static. The test clears it before each run.
std::vector<WPARAM>& Positions() {
  static std::vector<WPARAM> positions;
  return positions;
}

LRESULT CALLBACK ProgressBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only set-position messages are recorded. Every message, including these, still goes to the
  // default handler.
  if (msg == wv::analysis::kWvProgressSetPos) Positions().push_back(wParam);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowMonitor : public wv::analysis::testing::RecordingMonitor {
 public:
  explicit WindowMonitor(HWND bar) : bar_(bar) {}
  // The engine sends its progress to the window this returns, so the probe window sees the run's
  // positions.
  HWND ProgressBar() const override { return bar_; }

 private:
  HWND bar_;
};

TEST(ProgressWindow, PercentagesArriveAsSetPositionMessages) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ProgressBarProc;
  wc.lpszClassName = "WvAnalysisProgressProbe";
  RegisterClass(&wc);
  HWND bar = CreateWindow("WvAnalysisProgressProbe", "", 0, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  Positions().clear();
  wv::analysis::SetProgressSender(nullptr);  // the platform's SendMessage

  wv::analysis::testing::FakeRecording rec(20000, 1.0);
  auto e = wv::analysis::testing::MakeEngine(rec);
  e->SetupFft(0, 1, 1, 64);
  e->m_freq.endSec = 20.0;
  e->m_freq.intervalSec = 1.0;
  e->m_freq.intervalSamples = 1000;
  WindowMonitor monitor(bar);
  e->PrepareFreqAnalysisMonitor(&monitor);
  ASSERT_EQ(e->RunFreqAnalysis(&monitor), 1);
  DestroyWindow(bar);

  // A run gives at least a start and an end position, sent in order from 0 to 100.
  ASSERT_GE(Positions().size(), 2u);
  EXPECT_EQ(Positions().front(), 0u);
  EXPECT_EQ(Positions().back(), 100u);
}

}  // namespace
