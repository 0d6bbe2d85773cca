/*
 * Expands a dash pattern into one flag per pixel, the run lengths around each pixel, and 32-bit
 * lane masks. One set of tables per thread is kept and rebuilt only when a different pattern is
 * asked for.
 */
#include "platform/gdi/style_tables.h"

namespace wv::gdi {

const StyleTables& StyleTablesFor(const std::vector<int>& pattern) {
  thread_local StyleTables tables;
  thread_local bool made = false;
  StyleTables& t = tables;
  if (made && t.pattern == pattern) return t;
  made = true;
  t.pattern = pattern;
  t.on.clear();
  for (std::size_t i = 0; i < pattern.size(); ++i)
    t.on.insert(t.on.end(), static_cast<std::size_t>(pattern[i]), i % 2 == 0 ? 1 : 0);
  const int length = static_cast<int>(t.on.size());
  t.ahead.resize(t.on.size());
  t.back.resize(t.on.size());
  // Run lengths do not wrap around the period. For {3,2}, on is 1,1,1,0,0, ahead is 3,2,1,2,1 and
  // back is 1,2,3,1,2.
  for (int i = length - 1; i >= 0; --i) t.ahead[i] = i + 1 < length && t.on[i + 1] == t.on[i] ? t.ahead[i + 1] + 1 : 1;
  for (int i = 0; i < length; ++i) t.back[i] = i > 0 && t.on[i - 1] == t.on[i] ? t.back[i - 1] + 1 : 1;
  t.tile.clear();
  // The extra kLanes entries let an eight-mask load starting at any index below the period stay
  // inside tile.
  if (length > 0)
    for (std::size_t i = 0; i < t.on.size() + StyleTables::kLanes; ++i)
      t.tile.push_back(t.on[i % t.on.size()] ? ~0u : 0u);
  return t;
}

}  // namespace wv::gdi
