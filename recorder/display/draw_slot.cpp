/*
 * Maps between a slot's world coordinates, its logical screen rectangle and its device rectangle,
 * and turns 16-bit sample traces into device points. SetDevice and SetWorld each store one side of
 * the mapping and then call RecomputeFactors, so the four scale factors always follow whichever
 * side changed last. DeviceTrace produces the same truncated points that DeviceX and DeviceY give,
 * four samples at a time, using AVX2 when the processor reports it and the same lane code
 * otherwise. SetPen and DeletePen manage the slot's single GDI pen.
 */
#include "recorder/display/draw_slot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/base/cpu_features.h"

void CWvDrawSlot::SetDevice(int left, int top, int right, int bottom, const Mapping& m) {
  // Negative coordinates are raised to 0 before the pairs are ordered, and only then is the far
  // edge capped at the screen size.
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
  // Device edges are the origin plus the truncated scaled edge: left 100 with ratioX 2.5 and
  // originX 30 gives 280.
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
  // A zero span becomes 1 so the factors below never divide by zero; a flat world range then maps
  // to one unit.
  if (worldXSpan == 0.0) worldXSpan = 1.0;
  worldYSpan = std::fabs(y1 - y0);
  if (worldYSpan == 0.0) worldYSpan = 1.0;
  RecomputeFactors();
}

void CWvDrawSlot::RecomputeFactors() {
  // The setters never store a zero span, so the 0.0 branch only applies when a span field is
  // written directly. Example: a 400-pixel device width over world 0..10 gives 40 pixels per unit,
  // so DeviceX(2.5) is deviceLeft + 100.
  deviceXFactor = worldXSpan != 0.0 ? deviceWidth / worldXSpan : 0.0;
  deviceYFactor = worldYSpan != 0.0 ? deviceHeight / worldYSpan : 0.0;
  logicalXFactor = worldXSpan != 0.0 ? logicalWidth / worldXSpan : 0.0;
  logicalYFactor = worldYSpan != 0.0 ? logicalHeight / worldYSpan : 0.0;
}

void CWvDrawSlot::SetPen(int style, int width, COLORREF colour) {
  // An existing identical pen is kept, so repeated calls create no new GDI objects; a failed
  // CreatePen leaves `pen` null and the next call tries again.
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

namespace {

// The same operations in the same order as DeviceX and DeviceY, on four lanes: the same
// truncated results. Points [0, whole) of the trace, `whole` a multiple of four.
__attribute__((always_inline)) inline void DeviceTraceLanes(const CWvDrawSlot& s, const std::int16_t* values, int whole,
                                                            int perPoint, int top, int bottom, POINT* out) {
  using Doubles = double __attribute__((vector_size(32)));
  using Ints = std::int32_t __attribute__((vector_size(16)));
  constexpr int kLanes = 4;
  const Doubles xMin = Doubles{} + s.worldXMin, xFactor = Doubles{} + s.deviceXFactor;
  const Doubles yMin = Doubles{} + s.worldYMin, yFactor = Doubles{} + s.deviceYFactor;
  const Doubles step = Doubles{} + static_cast<double>(perPoint);
  const Ints left = Ints{} + s.deviceLeft, base = Ints{} + s.deviceBottom, low = Ints{} + top, high = Ints{} + bottom;
  // Lane j holds sample index i + j; k advances by 4 with i, so the products match the scalar i *
  // perPoint.
  Doubles k{0.0, 1.0, 2.0, 3.0};
  for (int i = 0; i < whole; i += kLanes, k += kLanes) {
    // Converting double to int truncates toward zero, as static_cast does in DeviceX, so the
    // vector and scalar paths agree to the pixel.
    const Ints x = left + __builtin_convertvector((k * step - xMin) * xFactor, Ints);
    const Ints v{values[i], values[i + 1], values[i + 2], values[i + 3]};
    const Ints y = base - __builtin_convertvector((__builtin_convertvector(v, Doubles) - yMin) * yFactor, Ints);
    // std::clamp's order: below the lower bound, else above the upper one.
    const Ints capped = high < y ? high : y;
    const Ints kept = y < low ? low : capped;
    // Interleaves x and y into x0, y0, x1, y1; a POINT is two 32-bit values, so each 16-byte
    // vector fills two consecutive POINTs.
    const Ints first = __builtin_shufflevector(x, kept, 0, 4, 1, 5);
    const Ints second = __builtin_shufflevector(x, kept, 2, 6, 3, 7);
    std::memcpy(out + i, &first, sizeof first);
    std::memcpy(out + i + 2, &second, sizeof second);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four doubles in one register (no fused multiply-add: the products round as above).
__attribute__((target("avx2"))) void DeviceTraceAvx2(const CWvDrawSlot& s, const std::int16_t* values, int whole,
                                                     int perPoint, int top, int bottom, POINT* out) {
  DeviceTraceLanes(s, values, whole, perPoint, top, bottom, out);
}
#endif

}  // namespace

void CWvDrawSlot::DeviceTrace(const std::int16_t* values, int count, int perPoint, int top, int bottom,
                              POINT* out) const {
  // Example: with a count of 10, the lanes produce points 0 through 7, and the loop below computes
  // points 8 and 9 one at a time.
  const int whole = count / 4 * 4;
#if defined(__x86_64__) && defined(__GNUC__)
  // The AVX2 build of the same lanes is chosen at run time, so the program still runs on
  // processors without it.
  if (wv::HasAvx2())
    DeviceTraceAvx2(*this, values, whole, perPoint, top, bottom, out);
  else
#endif
    DeviceTraceLanes(*this, values, whole, perPoint, top, bottom, out);
  // `out` must have room for `count` points, and std::clamp requires top <= bottom.
  for (int i = whole; i < count; ++i)
    out[i] = POINT{DeviceX(static_cast<double>(i) * perPoint), std::clamp(DeviceY(values[i]), top, bottom)};
}
