// The worst waveform screen the engine draws, for the redraw benchmark and the tests that keep
// its pixels: 16 panes of 4,799 samples each (4,798 min/max points per trace, the most a window
// can give), Y grids in every pane, the time grid, 100 event marks with their comments and 100
// index intervals, on a 1920 x 1080 view with its off-screen picture.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/window/winuser.h"
#include "recorder/core/testing/published_core.h"
#include "recorder/display/graph_draw_func.h"
#include "recorder/display/wave_graph.h"

struct WvWorstScreen {
  static constexpr int kWidth = 1920;
  static constexpr int kHeight = 1080;
  static constexpr int kFrames = 4799;

  WvPublishedCore core;
  std::unique_ptr<CWvWaveGraphFunc> graph = std::make_unique<CWvWaveGraphFunc>();
  CWvGraphDrawFunc plot;
  HWND view = nullptr;
  HDC picture = nullptr;
  HDC window = nullptr;
  HBITMAP pictureBits = nullptr;
  HBITMAP windowBits = nullptr;

  WvWorstScreen();
  ~WvWorstScreen();
  WvWorstScreen(const WvWorstScreen&) = delete;
  WvWorstScreen& operator=(const WvWorstScreen&) = delete;

  // Noise over the whole range in every channel (the heaviest traces), or a smooth signal of a
  // third of the range with a beat every 800 ms (a physiological record).
  void Fill(bool noise);
  // The marks of the worst screen (100 event marks, 100 index intervals) or of a typical one
  // (10 and 5).
  void Marks(bool worst);
  // Fills the picture white, as the view does before a full redraw.
  void Clear();
  // An FNV-1a hash of the picture's pixels inside `r`.
  std::uint64_t Hash(RECT r) const;
};
