/*
 * Turns profile sections into comparable text and checks that text against stored fixture files.
 * ScopedStoreProfile empties the profile's registry tree, installs its profile as the settings
 * profile for the test's lifetime, then detaches and empties it again. DumpProfileSections walks
 * the requested sections in order and prints each value as a dword line or an escaped text line.
 * CompareWithStoreFixture either rewrites the fixture when the update variable is "1" or reports
 * the first line where the fixture and the dump part.
 */
#include "recorder/core/tests/store_fixture_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/registry.h"
#include "recorder/core/settings_profile.h"

namespace wv::testing {

namespace {

// Stops at the first zero byte, so a terminator and anything behind it never reach the dump;
// backslash and quote go out as \xNN so the quoted text has no ambiguous characters.
std::string Escaped(const std::vector<BYTE>& data) {
  std::string out;
  for (std::size_t i = 0; i < data.size() && data[i] != 0; ++i) {
    const BYTE b = data[i];
    if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"') {
      out += static_cast<char>(b);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace

// Clearing before installing keeps values from an earlier run out of the profile the test reads.
ScopedStoreProfile::ScopedStoreProfile() : profile_(std::make_unique<CWinAppProfile>()) {
  Clear();
  profile_->SetRegistryKey("VoDozedu");
  profile_->SetProfileName("SigmontPro");
  SetSettingsProfile(profile_.get());
}

ScopedStoreProfile::~ScopedStoreProfile() {
  SetSettingsProfile(nullptr);
  Clear();
}

void ScopedStoreProfile::Clear() { Registry::Instance().DeleteTree(Hive::CurrentUser, "Software\\VoDozedu"); }

// A REG_DWORD of exactly four bytes is assembled from its bytes in little-endian order; every
// other value, including a dword of another size, is printed as escaped text.
std::string DumpProfileSections(CWinAppProfile& profile, const std::vector<std::string>& sections) {
  Registry& registry = Registry::Instance();
  std::string out;
  for (const std::string& section : sections) {
    const std::string path(profile.SectionPath(section.c_str()).GetString());
    out += "[" + section + "]\n";
    for (const std::string& name : registry.ValueNames(Hive::CurrentUser, path)) {
      const auto value = registry.GetValue(Hive::CurrentUser, path, name);
      if (!value) continue;
      out += "\"" + name + "\"=";
      if (value->type == REG_DWORD && value->data.size() == 4) {
        DWORD v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | value->data[static_cast<std::size_t>(i)];
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<unsigned>(v));
        out += hex;
      } else {
        out += "\"" + Escaped(value->data) + "\"";
      }
      out += "\n";
    }
  }
  return out;
}

// In update mode the file is overwritten and the comparison passes.
std::string CompareWithStoreFixture(const std::string& path, const std::string& text) {
  const char* update = std::getenv("WV_UPDATE_STORE_FIXTURES");
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << text;
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return "missing fixture " + path;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string expected = buffer.str();
  if (expected == text) return {};
  // Lines are compared in step; if every line matches but the texts differ, only the line endings
  // or a final newline can differ, which the "same lines" message reports.
  std::istringstream want(expected), got(text);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(want, a));
    const bool moreB = static_cast<bool>(std::getline(got, b));
    if (!moreA && !moreB) return path + ": same lines, different bytes";
    if (a != b || moreA != moreB) {
      return path + " line " + std::to_string(line) + ": expected <" + (moreA ? a : "end") + "> written <" +
             (moreB ? b : "end") + ">";
    }
  }
}

}  // namespace wv::testing
