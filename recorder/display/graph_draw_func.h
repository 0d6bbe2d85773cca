// The plot context: a second set of drawing resources beside the graph engine (31 slots, four
// fonts, a cursor-position list and a channel table). It draws nothing on the waveform screen;
// the frequency-operation dialog has it prepare the analysis channel.
#pragma once

#include <memory>
#include <string>

#include "recorder/core/channel_number.h"
#include "recorder/core/graph_scale_block.h"
#include "recorder/core/wave_header.h"
#include "recorder/display/draw_slot.h"

namespace wv::graph {
inline constexpr int kPlotSlotCount = 31;
inline constexpr int kMinCursorCapacity = 10;
inline constexpr int kMaxCursorCapacity = 144000;
}  // namespace wv::graph

// One channel of the plot context's table.
struct WvPlotChannel {
  std::string name;  // at most 10 bytes
  std::string unit;  // at most 10 bytes
  double slope = 1.0;
  double offset = 0.0;
  double voltsPerCount = 0.0;
  WvYRangeRecord range{};
};

class CWvGraphDrawFunc {
 public:
  explicit CWvGraphDrawFunc(int cursorCapacity = wv::graph::kMinCursorCapacity);
  ~CWvGraphDrawFunc();
  CWvGraphDrawFunc(const CWvGraphDrawFunc&) = delete;
  CWvGraphDrawFunc& operator=(const CWvGraphDrawFunc&) = delete;

  // Fonts, slot pens and defaults at the view's start-up.
  void SetDefaults();
  void Bind(HWND view) { view_ = view; }
  HWND BoundView() const { return view_; }
  // Takes over the analysis channel while a waveform file is loaded; otherwise nothing.
  void SetupAnalysisChannel(int scrollCode);
  void Release();

  int CursorCapacity() const { return cursorCapacity_; }
  const CWvDrawSlot& Slot(int i) const {
    return slots_[i < 0 ? 0 : (i >= wv::graph::kPlotSlotCount ? wv::graph::kPlotSlotCount - 1 : i)];
  }
  const WvPlotChannel& Channel(int c) const { return channels_[wv::ClampChannel(c)]; }
  int AnalysisChannel() const { return analysisChannel_; }
  HFONT Font(int i) const { return fonts_[i < 0 ? 0 : (i > 3 ? 3 : i)]; }
  int labelWidthClass = 4;
  double ratioX = 1.0;
  double ratioY = 1.0;

 private:
  HWND view_ = nullptr;
  CWvDrawSlot slots_[wv::graph::kPlotSlotCount];
  HFONT fonts_[4] = {};
  std::unique_ptr<int[]> cursorPositions_;
  int cursorCapacity_ = 0;
  WvPlotChannel channels_[wv::kChannelCount];
  int analysisChannel_ = -1;
  std::int16_t* workArea_ = nullptr;
  int windowStart_ = 0;
  int windowEnd_ = 0;
};
