/*
 * Keeps a region as a list of rectangles and answers bounds, complexity, point tests and rectangle
 * tests by scanning that list. Combine implements every set operation on a grid cut along all
 * edges of both inputs. It keeps each grid cell by testing one corner of it, joins kept cells into
 * horizontal runs, and stacks bands whose runs match into taller rectangles. Equality compares the
 * lists rectangle by rectangle, so it depends on both sides having been built and sorted the same
 * way.
 */
#include "platform/gdi/region.h"

#include <algorithm>

#include "platform/gdi/wingdi.h"

namespace wv::gdi {
namespace {

// Only rectangles with positive width and height count; {5,5,5,9} has no width and is rejected.
bool ValidRect(const RECT& r) { return r.left < r.right && r.top < r.bottom; }

// The test is half-open: left and top edges are inside, right and bottom edges are not, which is
// what lets Combine decide a whole grid cell from its top-left corner.
bool InAny(const std::vector<RECT>& rects, int x, int y) {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Maps membership in a and in b to membership in the result. Any other mode keeps a's membership.
bool Decide(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

}  // namespace

Region::Region(const RECT& r) { SetRect(r); }

// Clearing first means an invalid rectangle leaves the region empty rather than unchanged.
void Region::SetRect(const RECT& r) {
  rects_.clear();
  if (ValidRect(r)) rects_.push_back(r);
}

// An empty region reports an all-zero box. Otherwise the box is the smallest one covering every
// rectangle.
RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int Region::Complexity() const {
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const { return InAny(rects_, x, y); }

// Only overlaps with positive area count. For {0,0,10,10} and q {10,0,20,10}, max(0,10)=10 is not
// below min(10,20)=10, so edges that merely touch return false.
bool Region::Intersects(const RECT& q) const {
  for (const RECT& r : rects_)
    if (std::max(r.left, q.left) < std::min(r.right, q.right) && std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      return true;
  return false;
}

bool Region::operator==(const Region& other) const {
  // Both sides are built by the same normalisation, so equal sets give equal lists.
  if (rects_.size() != other.rects_.size()) return false;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const RECT &a = rects_[i], &b = other.rects_[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

// Set operations on a grid of all edges: every grid cell is wholly in or out of each input,
// so deciding one point per cell decides the cell. Cells are merged into horizontal runs per
// band, and equal runs of adjacent bands into one rectangle.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  Region out;
  // Copy, and the cases where one side is empty, return an input as it stands without rebuilding
  // it on the grid.
  if (mode == RGN_COPY) return a;
  if (mode == RGN_AND && (a.Empty() || b.Empty())) return out;
  if (mode == RGN_DIFF && b.Empty()) return a;
  if (mode == RGN_OR || mode == RGN_XOR) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
  }
  std::vector<LONG> xs, ys;
  for (const auto* reg : {&a, &b})
    for (const RECT& r : reg->rects_) {
      xs.push_back(r.left);
      xs.push_back(r.right);
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  // Sorted, duplicate-free edges form the grid: n distinct x values give n-1 columns.
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<RECT> open;  // runs of the previous band, extended downward while equal
  for (std::size_t yi = 0; yi + 1 < ys.size(); ++yi) {
    std::vector<RECT> runs;
    // The top-left corner of each cell lies inside an input rectangle exactly when the whole cell
    // does. For DIFF of {0,0,10,10} and {5,5,15,15}, band y=0 keeps x 0..10 and band y=5 keeps x
    // 0..5. These give {0,0,10,5} and {0,5,5,10}, a COMPLEXREGION.
    const int cy = ys[yi];
    for (std::size_t xi = 0; xi + 1 < xs.size(); ++xi) {
      const int cx = xs[xi];
      if (!Decide(InAny(a.rects_, cx, cy), InAny(b.rects_, cx, cy), mode)) continue;
      // A kept cell that starts where the previous run ends widens that run instead of adding a
      // rectangle.
      if (!runs.empty() && runs.back().right == xs[xi])
        runs.back().right = xs[xi + 1];
      else
        runs.push_back(RECT{xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]});
    }
    // A band continues the open rectangles only if it has the same number of runs, with equal left
    // and right edges, starting right where they end.
    bool same = runs.size() == open.size();
    for (std::size_t i = 0; same && i < runs.size(); ++i)
      same = runs[i].left == open[i].left && runs[i].right == open[i].right && open[i].bottom == runs[i].top;
    if (same) {
      for (RECT& r : open) r.bottom = ys[yi + 1];
    } else {
      // When the runs change, the finished rectangles are flushed and this band's runs become the
      // new open set.
      out.rects_.insert(out.rects_.end(), open.begin(), open.end());
      open = std::move(runs);
    }
  }
  // The last open set is never flushed inside the loop.
  out.rects_.insert(out.rects_.end(), open.begin(), open.end());
  // Restores the top-then-left order declared for rects_, which operator== depends on.
  std::sort(out.rects_.begin(), out.rects_.end(),
            [](const RECT& p, const RECT& q) { return p.top != q.top ? p.top < q.top : p.left < q.left; });
  return out;
}

// Each rectangle is clipped on its own and keeps its place in the list; pieces left with no area
// are dropped.
Region Region::Intersect(const RECT& r) const {
  Region out;
  for (const RECT& s : rects_) {
    RECT i{std::max(s.left, r.left), std::max(s.top, r.top), std::min(s.right, r.right), std::min(s.bottom, r.bottom)};
    if (ValidRect(i)) out.rects_.push_back(i);
  }
  return out;
}

// If r already lies inside a single existing rectangle, the region is unchanged and the full grid
// combine is skipped.
void Region::Union(const RECT& r) {
  if (!ValidRect(r)) return;
  for (const RECT& s : rects_)
    if (r.left >= s.left && r.right <= s.right && r.top >= s.top && r.bottom <= s.bottom) return;
  *this = Combine(*this, Region(r), RGN_OR);
}

}  // namespace wv::gdi
