// The bilingual string table of the library's error codes.
#pragma once

#include <string_view>

#include "platform/base/wintypes.h"

namespace ticoraw {

// Text of `code` in `language`: Japanese when its primary language is Japanese, English
// otherwise. A code outside the table gets the text of the reserved code 55555.
std::string_view ErrorText(LONG code, LANGID language);

// TimGetErrorString: the text in the user's default language into a 256-byte buffer.
LONG GetErrorString(LONG code, char* text);

}  // namespace ticoraw
