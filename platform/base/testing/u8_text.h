// UTF-8 text in tests: narrow literals are compiled to CP932, so a test that needs the UTF-8
// bytes (Linux paths, the settings-store file) writes a u8 literal and takes it as a string.
#pragma once

#include <string>

namespace wv::testing {

inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace wv::testing
