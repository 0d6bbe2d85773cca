/*
 * Backs TRACE: whether tracing is on is decided once per process, and text goes to standard error
 * as UTF-8.
 */
#include "platform/base/afxdebug.h"

#include "platform/base/mbcs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace wv {

bool TraceEnabled() {
  static const bool enabled = [] {
    const char* v = std::getenv("WV_TRACE");
    // Only the exact value "1" enables tracing.
    return v != nullptr && std::strcmp(v, "1") == 0;
  }();
  return enabled;
}

void TraceText(const std::string& text) { std::fputs(mbcs::Cp932ToUtf8(text).c_str(), stderr); }

}  // namespace wv
