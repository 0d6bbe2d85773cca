// The Japanese collation comes from ICU's "ja" rules. Windows compares sorted list items
// ignoring case but not kana type or width; ICU's tertiary level holds case, kana type and
// width together, so the comparison is: the secondary level (reading and accents), then
// half-width katakana after their full-width forms (where ICU's rules put them first and
// Windows last), then the tertiary level of the case-folded texts (hiragana before katakana).
#include "platform/controls/locale_collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/base/mbcs.h"

namespace wv::ctl {
namespace {

struct CollatorDeleter {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorDeleter>;

Collator OpenCollator(UCollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  Collator c(ucol_open("ja", &status));
  if (U_FAILURE(status)) return nullptr;
  ucol_setStrength(c.get(), strength);
  return c;
}

// ucol_strcoll is safe on a shared collator from any thread.
const UCollator* Secondary() {
  static const Collator c = OpenCollator(UCOL_SECONDARY);
  return c.get();
}
const UCollator* Tertiary() {
  static const Collator c = OpenCollator(UCOL_TERTIARY);
  return c.get();
}

int Sign(UCollationResult r) { return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0; }

std::u16string FoldCase(const std::u16string& s) {
  std::u16string out(s.size() * 3 + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), s.data(),
                                  static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return s;
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsHalfWidthKatakana(char16_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

int Compare(const UCollator* c, const std::u16string& a, const std::u16string& b) {
  return Sign(ucol_strcoll(c, a.data(), static_cast<int32_t>(a.size()), b.data(), static_cast<int32_t>(b.size())));
}

}  // namespace

int CollateJapanese(std::string_view a, std::string_view b) {
  const std::u16string ua = mbcs::Cp932ToUtf16(a), ub = mbcs::Cp932ToUtf16(b);
  const UCollator* secondary = Secondary();
  const UCollator* tertiary = Tertiary();
  if (!secondary || !tertiary) return mbcs::CompareNoCase(a, b);  // no collation data: byte order
  if (const int r = Compare(secondary, ua, ub)) return r;
  const auto halfWidth = [](const std::u16string& s) { return std::count_if(s.begin(), s.end(), IsHalfWidthKatakana); };
  if (const auto ha = halfWidth(ua), hb = halfWidth(ub); ha != hb) return ha < hb ? -1 : 1;
  return Compare(tertiary, FoldCase(ua), FoldCase(ub));
}

}  // namespace wv::ctl
