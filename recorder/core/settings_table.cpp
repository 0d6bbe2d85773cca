/*
 * Builds profile key names and moves single values between the profile and a Value, choosing the
 * profile call by the key's Stored kind; the header's table walks call these once for each entry
 * and key.
 */
#include "recorder/core/settings_table.h"

#include <cstdio>
#include <cstring>

#include "recorder/core/settings_profile.h"

namespace wv::store {

std::string KeyName(const char* name, int index) {
  if (!std::strchr(name, '%')) return name;
  char key[64];
  // The entry is 1-based, so a format such as X%02d with index 4 gives X05.
  std::snprintf(key, sizeof key, name, index + 1);
  return key;
}

Value ReadValue(std::string_view section, const std::string& key, Stored stored, int intDefault,
                const char* textDefault) {
  Value value;
  // Only the member that the kind names is filled; Int keys fall back on intDefault, the others on
  // textDefault.
  switch (stored) {
    case Stored::Int: value.i = ReadInt(section, key, intDefault); break;
    case Stored::Real: value.r = ReadReal(section, key, textDefault); break;
    case Stored::Text: value.s = ReadText(section, key, textDefault); break;
    case Stored::IntText: value.i = ReadIntText(section, key, textDefault); break;
  }
  return value;
}

void WriteValue(std::string_view section, const std::string& key, Stored stored, const Value& value) {
  switch (stored) {
    case Stored::Int: WriteInt(section, key, value.i); break;
    case Stored::Real: WriteReal(section, key, value.r); break;
    case Stored::Text: WriteText(section, key, value.s); break;
    case Stored::IntText: WriteIntText(section, key, value.i); break;
  }
}

}  // namespace wv::store
