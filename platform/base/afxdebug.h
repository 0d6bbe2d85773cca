// The MFC debugging macros. ASSERT and VERIFY check in debug builds (VERIFY always evaluates
// its expression); TRACE prints to standard error when WV_TRACE=1 is set.
#pragma once

#include <cassert>

#include "platform/base/format.h"

namespace wv {
bool TraceEnabled();
void TraceText(const std::string& text);
}  // namespace wv

#ifndef ASSERT
#define ASSERT(x) assert(x)
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(x) ((void)(x))
#else
#define VERIFY(x) assert(x)
#endif
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#endif
#define TRACE(...)                                                             \
  do {                                                                         \
    if (::wv::TraceEnabled()) ::wv::TraceText(::wv::fmt::Format(__VA_ARGS__)); \
  } while (0)
#define TRACE0(s) TRACE(s)
#define TRACE1(s, a) TRACE(s, a)
#define TRACE2(s, a, b) TRACE(s, a, b)
#define TRACE3(s, a, b, c) TRACE(s, a, b, c)
