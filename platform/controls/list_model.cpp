/*
 * Keeps list items in a vector and keeps the current and top indices consistent across inserts and
 * deletes. Sorted Add finds a position by Japanese collation and then goes through Insert. Find
 * searches case-insensitively in wrapping order.
 */
#include "platform/controls/list_model.h"

#include "platform/base/mbcs.h"
#include "platform/controls/locale_collation.h"

namespace wv::ctl {

int ListModel::Add(const std::string& text) {
  if (!sorted) return Insert(-1, text);
  int at = 0;
  while (at < Count() && CollateJapanese(items[at].text, text) <= 0) ++at;
  return Insert(at, text);
}

int ListModel::Insert(int index, const std::string& text) {
  if (index < 0 || index > Count()) index = Count();
  items.insert(items.begin() + index, ListItem{text, 0, false});
  // Shifting keeps current on the same item. A current of -1 is never shifted, because index is at
  // least 0 here.
  if (current >= index) ++current;
  return index;
}

bool ListModel::Delete(int index) {
  if (!Valid(index)) return false;
  items.erase(items.begin() + index);
  if (current == index)
    current = -1;
  else if (current > index)
    --current;
  // top is clamped to the last item, or to 0 when the list is empty.
  if (top >= Count()) top = std::max(0, Count() - 1);
  return true;
}

int ListModel::Find(int start, const std::string& text, bool exact) const {
  const int n = Count();
  // Visits each item once, beginning after start and ending at start itself. An empty list skips
  // the loop, which also avoids a modulo by zero.
  for (int step = 1; step <= n; ++step) {
    const int i = ((start < 0 ? -1 : start) + step) % n;
    const std::string& t = items[i].text;
    if (exact ? mbcs::EqualsNoCase(t, text)
              : (t.size() >= text.size() && mbcs::EqualsNoCase(std::string_view(t).substr(0, text.size()), text)))
      return i;
  }
  return -1;
}

}  // namespace wv::ctl
