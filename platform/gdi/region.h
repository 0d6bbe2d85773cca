// A region as a set of non-overlapping rectangles, with the set operations of CombineRgn.
#pragma once

#include <vector>

#include "platform/base/wintypes.h"

namespace wv::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Complexity() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  bool operator==(const Region& other) const;

  void Offset(int dx, int dy);
  void SetRect(const RECT& r);
  void Clear() { rects_.clear(); }

  static Region Combine(const Region& a, const Region& b, int mode);  // RGN_AND/OR/XOR/DIFF/COPY
  Region Intersect(const RECT& r) const;
  void Union(const RECT& r);

 private:
  std::vector<RECT> rects_;  // disjoint, sorted by top then left
};

}  // namespace wv::gdi
