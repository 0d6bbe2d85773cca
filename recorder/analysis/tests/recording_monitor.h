// The operation monitor as a record of what the analyses showed on it.
#pragma once

#include <string>

#include "recorder/analysis/analysis_monitor.h"

namespace wv::analysis::testing {

// Keeps what an analysis shows on the monitor (title, both captions, the three counters) in public
// fields, so a test can compare them after the run.
class RecordingMonitor : public WvAnalysisMonitor {
 public:
  void SetTitle(const char* text) override { title = text; }
  void SetCaptions(const char* first, const char* second) override {
    firstCaption = first;
    secondCaption = second;
  }
  void SetCounters(int first, int second, int total) override {
    counters[0] = first;
    counters[1] = second;
    counters[2] = total;
  }
  // Reads back the third value given to SetCounters, so it stays 0 until SetCounters is called.
  int Total() const override { return counters[2]; }
  int LastPercent() const override { return lastPercent; }
  void SetLastPercent(int percent) override { lastPercent = percent; }
  // Hands out no progress bar window.
  HWND ProgressBar() const override { return nullptr; }

  std::string title, firstCaption, secondCaption;
  int counters[3] = {0, 0, 0};
  int lastPercent = 0;
};

}  // namespace wv::analysis::testing
