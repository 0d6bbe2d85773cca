// Counted-text helpers.
#include "platform/kernel/ks_internal.h"

// Stops at the first null or at maxChars, whichever comes first, so text with no terminator in
// range gives maxChars.
SIZE_T KsWideLength(PCWSTR text, SIZE_T maxChars) {
  SIZE_T n = 0;
  while (n < maxChars && text[n]) ++n;
  return n;
}

void RtlInitUnicodeString(PUNICODE_STRING destination, PCWSTR source) {
  if (!source) {
    destination->Length = destination->MaximumLength = 0;
    destination->Buffer = nullptr;
    return;
  }
  // The cap keeps both sizes within a USHORT: 32766 characters are 65532 bytes, plus the
  // terminator gives a MaximumLength of 65534. The buffer is the caller's text itself, not pool
  // memory.
  SIZE_T chars = KsWideLength(source, 32766);
  destination->Length = static_cast<USHORT>(chars * sizeof(WCHAR));
  destination->MaximumLength = static_cast<USHORT>(destination->Length + sizeof(WCHAR));
  destination->Buffer = const_cast<PWSTR>(source);
}

void RtlFreeUnicodeString(PUNICODE_STRING text) {
  if (text->Buffer) ExFreePool(text->Buffer);
  text->Buffer = nullptr;
  text->Length = text->MaximumLength = 0;
}

// Lengths are compared in bytes first, so the loop can read both buffers for a's count. Case
// folding covers only ASCII a to z; every other character must match exactly.
BOOLEAN RtlEqualUnicodeString(PCUNICODE_STRING a, PCUNICODE_STRING b, BOOLEAN caseInsensitive) {
  if (a->Length != b->Length) return FALSE;
  for (USHORT i = 0; i < a->Length / sizeof(WCHAR); ++i) {
    WCHAR x = a->Buffer[i], y = b->Buffer[i];
    if (caseInsensitive) {
      if (x >= u'a' && x <= u'z') x = static_cast<WCHAR>(x - 32);
      if (y >= u'a' && y <= u'z') y = static_cast<WCHAR>(y - 32);
    }
    if (x != y) return FALSE;
  }
  return TRUE;
}

namespace ks::internal {
// A null string or buffer gives an empty result. Length is in bytes, so it is halved into
// characters, and no terminator is needed.
std::u16string FromUnicodeString(PCUNICODE_STRING text) {
  if (!text || !text->Buffer) return {};
  return std::u16string(text->Buffer, text->Length / sizeof(WCHAR));
}
}  // namespace ks::internal
