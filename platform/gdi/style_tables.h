// A thin pen's style pattern in the forms the line drawing steps through, made once per thread
// and kept while the same pattern comes again: a grid's lines and a run of marks draw many short
// styled lines with one pen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wv::gdi {

struct StyleTables {
  // Lanes of the masks in `tile`: the widest rows the drawing stores at once.
  static constexpr std::size_t kLanes = 8;
  std::vector<int> pattern;         // on, off, ... lengths in pixels
  std::vector<std::uint8_t> on;     // one flag per pixel (1 on, 0 off)
  std::vector<int> ahead;           // from each place, how many places on keep its flag
  std::vector<int> back;            // from each place, how many places back keep its flag
  std::vector<std::uint32_t> tile;  // `on` as lane masks, repeated to its length and kLanes more
};

// The tables of `pattern` (empty for a solid pen); valid until the thread asks for another
// pattern's.
const StyleTables& StyleTablesFor(const std::vector<int>& pattern);

}  // namespace wv::gdi
