// One drawing slot: a rectangle on the device with its own world coordinates and pen. Every
// drawing of the waveform screen and of the analysis graphs goes through a numbered slot.
// World y grows upward: the world minimum lies on the slot's bottom edge.
#pragma once

#include <cstdint>

#include "platform/gdi/wingdi.h"

struct CWvDrawSlot {
  // Last point drawn (device pixels), set by every move or line in world coordinates.
  int lastX = 0;
  int lastY = 0;
  double worldXMin = 0.0;
  double worldXMax = 1.0;
  double worldYMin = 0.0;
  double worldYMax = 1.0;
  double worldXSpan = 1.0;  // |max - min|, 1.0 when that is 0
  double worldYSpan = 1.0;
  int deviceLeft = 0;
  int deviceRight = 1;
  int deviceTop = 0;
  int deviceBottom = 1;
  int deviceWidth = 1;  // |right - left|, 1 when 0
  int deviceHeight = 1;
  int logicalWidth = 1;  // right - left of the logical rectangle, 1 when equal
  int logicalHeight = 1;
  int logicalLeft = 0;
  int logicalTop = 0;
  int logicalRight = 1;
  int logicalBottom = 1;
  double deviceXFactor = 0.0;  // device pixels per world unit, 0 when the span is 0
  double deviceYFactor = 0.0;
  double logicalXFactor = 0.0;
  double logicalYFactor = 0.0;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  HPEN pen = nullptr;
  COLORREF penColour = 0;

  // Device x and y of a world point (truncation toward zero, as the drawing has always done).
  int DeviceX(double x) const { return deviceLeft + static_cast<int>((x - worldXMin) * deviceXFactor); }
  int DeviceY(double y) const { return deviceBottom - static_cast<int>((y - worldYMin) * deviceYFactor); }
  // The device points of a trace: sample k at world x = k * perPoint and y = values[k], y kept
  // within [top, bottom]. The points DeviceX and DeviceY give, four at a time.
  void DeviceTrace(const std::int16_t* values, int count, int perPoint, int top, int bottom, POINT* out) const;
  RECT LogicalRect() const { return RECT{logicalLeft, logicalTop, logicalRight, logicalBottom}; }
  RECT DeviceRect() const { return RECT{deviceLeft, deviceTop, deviceRight, deviceBottom}; }

  // Screen size, print ratios and origin the device rectangle is computed with.
  struct Mapping {
    int screenWidth;
    int screenHeight;
    double ratioX;
    double ratioY;
    int originX;
    int originY;
  };
  // Logical and device rectangles from a rectangle in screen pixels (clamped to the screen).
  void SetDevice(int left, int top, int right, int bottom, const Mapping& m);
  // World rectangle, each pair ordered; spans of 0 count as 1.
  void SetWorld(double x0, double y0, double x1, double y1);
  void RecomputeFactors();
  // (Re)creates the pen when style, width or colour differ or there is none yet.
  void SetPen(int style, int width, COLORREF colour);
  void DeletePen();
};
