// The in-memory tree of the settings store and its text form (registry_text.cpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/registry.h"

namespace wv::reg {

// Names compare case-insensitively and keep the spelling they were created with.
struct KeyNode {
  std::string name;
  std::vector<std::pair<std::string, RegValue>> values;      // in creation order
  std::map<std::string, std::unique_ptr<KeyNode>> children;  // by upper-case name

  KeyNode* Child(std::string_view childName) const;
  KeyNode* AddChild(std::string_view childName);
  RegValue* FindValue(std::string_view valueName);
  void SetValue(std::string_view valueName, RegValue value);
  bool DeleteValue(std::string_view valueName);
};

struct Tree {
  KeyNode currentUser{"HKEY_CURRENT_USER", {}, {}};
  KeyNode localMachine{"HKEY_LOCAL_MACHINE", {}, {}};
  KeyNode& Root(Hive hive) { return hive == Hive::CurrentUser ? currentUser : localMachine; }
  const KeyNode& Root(Hive hive) const { return hive == Hive::CurrentUser ? currentUser : localMachine; }
};

// Windows allows 512 levels of keys; deeper paths are refused (and a file that has them).
constexpr std::size_t kMaxKeyDepth = 512;

// "Software\\A\\\\B\\" -> {"Software", "A", "B"}; empty components are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path);
std::string UpperName(std::string_view name);

// A key name that can be stored and opened again: not empty, and not ending inside a
// double-byte character (its lead byte would swallow the '\\' of any sub-key path).
bool IsStorableKeyName(std::string_view name);

// Keys whose changes are never saved (HKEY_LOCAL_MACHINE\HARDWARE).
bool IsVolatilePath(Hive hive, const std::vector<std::string>& components);

// The text form. Parse fills `tree` and returns true, or returns false with a UTF-8 message
// that names the line. Volatile keys are neither written nor read.
std::string Serialize(const Tree& tree);
bool Parse(std::string_view text, Tree& tree, std::string& error);

}  // namespace wv::reg
