// The graph engine on the core's small published recorder: a view window of a chosen size, the
// view's off-screen context of its client size, and helpers that read what was drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/raster.h"
#include "recorder/core/tests/core_fixture.h"
#include "recorder/display/graph_draw_func.h"
#include "recorder/display/wave_graph.h"

class GraphFixture : public CoreFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A view window of the given client size at the screen's top-left corner, bound to the
  // engine, with a 40-pixel job bar stacked at its top and an off-screen context of its client
  // size filled white.
  void MakeView(int width, int height);
  // Fills the off-screen picture white, as the view does before a full redraw.
  void ClearPicture();
  // A 16-bit pattern record on the given channels: sample (c, f) = Wave(c, f).
  void MakeWaveRecord(const std::vector<int>& channels, int frames, int clock = 15);
  static std::int16_t Wave(int channel, int frame);
  // Writes the raw sample of channel c at frame f.
  void PutSample(int channel, int frame, std::int16_t value);
  void NameChannel(int channel, const std::string& name, const std::string& unit);

  std::uint32_t Pixel(int x, int y) const;  // 0x00RRGGBB
  bool IsWhite(int x, int y) const { return Pixel(x, y) == 0xFFFFFF; }
  static std::uint32_t ToPixel(COLORREF c) { return wv::gdi::ToPixel(c); }
  // Non-white pixels inside a rectangle.
  int InkIn(RECT r) const;
  // True when the text drawn with `font` at (x, y) (top-left) matches the picture there.
  bool TextShownAt(HFONT font, const std::string& text, int x, int y, COLORREF colour) const;
  // Copy of the current picture.
  std::vector<std::uint32_t> Snapshot() const;
  // Saves the picture as a PNG in the screenshot folder; returns the path.
  std::string SaveShot(const std::string& name) const;

  std::unique_ptr<CWvWaveGraphFunc> graph;
  std::unique_ptr<CWvGraphDrawFunc> plot;
  HWND view = nullptr;
  HDC memDc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  int viewWidth = 0;
  int viewHeight = 0;
};
