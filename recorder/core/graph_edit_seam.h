// The waveform graph engine as the wave edits and the R-point detector see it: the edit
// state, the line cursors that carry the edit points and the R points, and the few display
// operations they trigger. The graph engine implements it; tests use a plain fake.
#pragma once

struct CWvLineCursorSet;

class WvGraphEditSeam {
 public:
  virtual ~WvGraphEditSeam() = default;
  // Edit state: kind 0..5, channel 0..15, detrend reference (1 start, 2 end, else zero).
  virtual int EditKind() const = 0;
  virtual int EditChannel() const = 0;
  virtual int DetrendReference() const = 0;
  // Constant-arithmetic parameters left by its panel: operation 0..3 and constant.
  virtual int ArithmeticOperation() const = 0;
  virtual double ArithmeticConstant() const = 0;
  // The line-cursor block (placed count and positions, capacity 144,000).
  virtual CWvLineCursorSet& LineCursors() = 0;
  // Display: centre the window on a sample; sample of a pane x pixel; world width and
  // pixel width of the current pane.
  virtual void CenterWindowAt(int sample) = 0;
  virtual int PixelToSample(int x) const = 0;
  virtual double PaneWorldWidth() const = 0;
  virtual int PanePixelWidth() const = 0;
  // Cursor redraw around an R-point change: erase the cursors, repaint the view with the
  // job code, clear cursors outside the window and redraw them, refresh the readout labels.
  virtual void EraseCursors() = 0;
  virtual void RepaintWithJobCode(int jobCode, int displayCommand) = 0;
  virtual void RedrawCursorsInWindow() = 0;
  virtual void RefreshReadoutEditLabels() = 0;
};
