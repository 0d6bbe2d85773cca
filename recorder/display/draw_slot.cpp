#include "recorder/display/draw_slot.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CWvDrawSlot::SetDevice(int left, int top, int right, int bottom, const Mapping& m) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::max(right, 0);
  bottom = std::max(bottom, 0);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  right = std::min(right, m.screenWidth);
  bottom = std::min(bottom, m.screenHeight);
  logicalLeft = left;
  logicalTop = top;
  logicalRight = right;
  logicalBottom = bottom;
  logicalWidth = right - left == 0 ? 1 : right - left;
  logicalHeight = bottom - top == 0 ? 1 : bottom - top;
  deviceLeft = m.originX + static_cast<int>(left * m.ratioX);
  deviceRight = m.originX + static_cast<int>(right * m.ratioX);
  deviceTop = m.originY + static_cast<int>(top * m.ratioY);
  deviceBottom = m.originY + static_cast<int>(bottom * m.ratioY);
  deviceWidth = std::abs(deviceRight - deviceLeft);
  if (deviceWidth == 0) deviceWidth = 1;
  deviceHeight = std::abs(deviceBottom - deviceTop);
  if (deviceHeight == 0) deviceHeight = 1;
  RecomputeFactors();
}

void CWvDrawSlot::SetWorld(double x0, double y0, double x1, double y1) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  worldXMin = x0;
  worldXMax = x1;
  worldYMin = y0;
  worldYMax = y1;
  worldXSpan = std::fabs(x1 - x0);
  if (worldXSpan == 0.0) worldXSpan = 1.0;
  worldYSpan = std::fabs(y1 - y0);
  if (worldYSpan == 0.0) worldYSpan = 1.0;
  RecomputeFactors();
}

void CWvDrawSlot::RecomputeFactors() {
  deviceXFactor = worldXSpan != 0.0 ? deviceWidth / worldXSpan : 0.0;
  deviceYFactor = worldYSpan != 0.0 ? deviceHeight / worldYSpan : 0.0;
  logicalXFactor = worldXSpan != 0.0 ? logicalWidth / worldXSpan : 0.0;
  logicalYFactor = worldYSpan != 0.0 ? logicalHeight / worldYSpan : 0.0;
}

void CWvDrawSlot::SetPen(int style, int width, COLORREF colour) {
  if (pen && style == penStyle && width == penWidth && colour == penColour) return;
  DeletePen();
  penStyle = style;
  penWidth = width;
  penColour = colour;
  pen = ::CreatePen(style, width, colour);
}

void CWvDrawSlot::DeletePen() {
  if (pen) ::DeleteObject(pen);
  pen = nullptr;
}
