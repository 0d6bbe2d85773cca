// One table per profile section: every key with how it is stored, its default (stated here
// and nowhere else), how a value read reaches its field and which value is written. Reading
// and writing walk the same table, so the two directions list the same keys in the same
// order and cannot drift apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wv::store {

// How a key is kept in the profile: an integer value, a real as "%f" text, a text, or an
// integer as "%d" text.
enum class Stored { Int, Real, Text, IntText };

// A value on its way between the profile and a field; the member the key's kind names is used.
struct Value {
  int i = 0;
  double r = 0.0;
  std::string s;
};

template <class Target>
struct Key {
  const char* name;  // the key, or a format with one %02d for the numbered keys 01..count
  Stored stored;
  int intDefault = 0;            // Int keys
  const char* textDefault = "";  // Real, Text and IntText keys, as the text stored
  // Applies a value read (the default when the key is missing), normalising it.
  void (*read)(Target& target, int index, const Value& value) = nullptr;
  // Fills the value to write.
  void (*write)(const Target& target, int index, Value& value) = nullptr;
  int (*indexedDefault)(int index) = nullptr;  // Int keys whose default differs per entry
};

// Keys handled entry by entry: for each entry 0..count-1, every key of the run in turn.
template <class Target>
struct Run {
  int count;
  std::vector<Key<Target>> keys;
};

template <class Target>
using Table = std::vector<Run<Target>>;

// The key of entry `index`: numbered names carry the 1-based entry with two digits.
std::string KeyName(const char* name, int index);
Value ReadValue(std::string_view section, const std::string& key, Stored stored, int intDefault,
                const char* textDefault);
void WriteValue(std::string_view section, const std::string& key, Stored stored, const Value& value);

// One key of a table as the tests see it: its name and its default, as stored.
struct KeyDefault {
  std::string key;
  Stored stored;
  std::string defaultText;  // Int keys: the decimal number
};

template <class Target>
int DefaultInt(const Key<Target>& key, int index) {
  return key.indexedDefault ? key.indexedDefault(index) : key.intDefault;
}

template <class Target>
void ReadSection(std::string_view section, const Table<Target>& table, Target& target) {
  for (const Run<Target>& run : table) {
    for (int i = 0; i < run.count; ++i) {
      for (const Key<Target>& key : run.keys) {
        key.read(target, i, ReadValue(section, KeyName(key.name, i), key.stored, DefaultInt(key, i), key.textDefault));
      }
    }
  }
}

template <class Target>
void WriteSection(std::string_view section, const Table<Target>& table, const Target& target) {
  for (const Run<Target>& run : table) {
    for (int i = 0; i < run.count; ++i) {
      for (const Key<Target>& key : run.keys) {
        Value value;
        key.write(target, i, value);
        WriteValue(section, KeyName(key.name, i), key.stored, value);
      }
    }
  }
}

template <class Target>
std::vector<KeyDefault> DescribeSection(const Table<Target>& table) {
  std::vector<KeyDefault> keys;
  for (const Run<Target>& run : table) {
    for (int i = 0; i < run.count; ++i) {
      for (const Key<Target>& key : run.keys) {
        keys.push_back({KeyName(key.name, i), key.stored,
                        key.stored == Stored::Int ? std::to_string(DefaultInt(key, i)) : key.textDefault});
      }
    }
  }
  return keys;
}

// Every section of the store with the keys of its table, in writing order (the recorder's
// sections, then those that the analysis engine registers).
struct SectionKeys {
  std::string section;
  std::vector<KeyDefault> keys;
};
std::vector<SectionKeys> DescribeRecorderSections();

}  // namespace wv::store
