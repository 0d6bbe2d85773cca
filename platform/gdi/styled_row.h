// A run across one row of a thin pen's style pattern (a dotted or dashed grid line), eight
// pixels at a time: a dotted line's dots and gaps are one to three pixels each, and stepping it
// a run at a time waits on every run's length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/style_tables.h"

namespace wv::gdi {

// Pixels row[0 .. n) from left to right, the first at place `index` of the pattern (not
// empty): the dashes in `pen`, the gaps in `*gap`, or left alone when `gap` is null.
void StyleRow(std::uint32_t* row, int n, const StyleTables& style, std::size_t index, std::uint32_t pen,
              const std::uint32_t* gap);

}  // namespace wv::gdi
