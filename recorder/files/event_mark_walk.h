// The event marks of the live header walked along the rows of an export: each row shows the
// first mark that lies in its frames; marks that a row passes (a second mark of the same row, a
// mark before the row) are skipped, so every later mark still reaches its own row.
#pragma once

#include <algorithm>

#include "recorder/core/wave_header.h"

namespace wv::files {

class WvEventMarkWalk {
 public:
  explicit WvEventMarkWalk(const WvWaveHeader& header)
      : header_(header), count_(std::clamp(header.eventMarkCount, 0, kEventMarkSlots)) {}

  bool HasMarks() const { return count_ > 0; }
  // The number of the mark in frames [from, to), or -1; the walk then moves past `to`.
  int Take(long long from, long long to) {
    while (next_ < count_ && Position(next_) < from) ++next_;
    int number = -1;
    if (next_ < count_ && Position(next_) < to) number = header_.eventMarks[next_].type;
    while (next_ < count_ && Position(next_) < to) ++next_;
    return number;
  }

 private:
  long long Position(int index) const { return header_.eventMarks[index].position; }

  const WvWaveHeader& header_;
  int count_;
  int next_ = 0;
};

}  // namespace wv::files
