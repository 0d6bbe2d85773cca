// The order of sorted list boxes and combo boxes: the Japanese locale's collation, as
// Windows compares strings for LBS_SORT and CBS_SORT.
#pragma once

#include <string_view>

namespace wv::ctl {

// Compares two CP932 strings: <0, 0 or >0. Case is ignored; kana of one reading sort together
// (hiragana before katakana, full width before half width); kanji come after kana.
int CollateJapanese(std::string_view a, std::string_view b);

}  // namespace wv::ctl
