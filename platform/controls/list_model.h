// The items of a list box or of a combo box's list: texts, item data, selection.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

namespace wv::ctl {

struct ListItem {
  std::string text;  // CP932
  LPARAM data = 0;
  bool selected = false;  // multi-selection lists
};

struct ListModel {
  std::vector<ListItem> items;
  bool sorted = false;
  int current = -1;  // LB_GETCURSEL / CB_GETCURSEL
  int top = 0;       // first visible item

  int Add(const std::string& text);                // by sort order when sorted, else at the end
  int Insert(int index, const std::string& text);  // -1 appends
  bool Delete(int index);
  // First item from after `start` (wrapping) whose text begins with (or, exact, equals)
  // `text`, ignoring case; -1 when none.
  int Find(int start, const std::string& text, bool exact) const;
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
  int Count() const { return static_cast<int>(items.size()); }
};

}  // namespace wv::ctl
