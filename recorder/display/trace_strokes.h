// The figures that draw a trace. A trace's x never decreases, so within one pixel column its
// polyline covers one run of pixels, often several times over (a decimated trace has two to
// three points a column). Two pixel-exact ways to draw it without going over the same pixels:
// - one polyline through each column's entry, lowest, highest and exit point;
// - one vertical stroke per column, the joins between neighbouring columns split as the line
//   drawing splits them (each pixel drawn once, but one figure per column).
// The cheaper of the two is chosen for each trace: strokes for tall noisy columns, the
// polyline for smooth signals.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/base/wintypes.h"

// Makes room without zeroing it: the strokes are written in place over room made for the most a
// trace can need, which would otherwise be cleared first for every trace.
template <class T>
struct WvRoomAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = WvRoomAllocator<U>;
  };
  WvRoomAllocator() = default;
  template <class U>
  WvRoomAllocator(const WvRoomAllocator<U>&) {}
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
};

struct WvTraceStrokes {
  std::vector<POINT, WvRoomAllocator<POINT>> points;
  std::vector<DWORD, WvRoomAllocator<DWORD>> counts;  // points of each figure, for PolyPolyline
  void Clear() {
    points.clear();
    counts.clear();
  }
};

// Figures of the polyline through `points` (x never decreasing), appended to `out`; they draw
// the polyline's pixels (its end point included).
void BuildTraceStrokes(const POINT* points, int count, WvTraceStrokes& out);
