// Store fixtures: the profile sections a writer produced, dumped in writing order, compared
// byte for byte with a file kept beside the tests. With WV_UPDATE_STORE_FIXTURES=1 in the
// environment the comparison writes the file instead (for a deliberate change of the format).
#pragma once

#include <memory>
#include <string>
#include <vector>

class CWinAppProfile;

namespace wv::testing {

// The recorder's profile ("VoDozedu", "SigmontPro") installed for the store, empty at the start
// and removed again at the end.
class ScopedStoreProfile {
 public:
  ScopedStoreProfile();
  ~ScopedStoreProfile();
  ScopedStoreProfile(const ScopedStoreProfile&) = delete;
  ScopedStoreProfile& operator=(const ScopedStoreProfile&) = delete;
  static void Clear();  // removes every stored section
  CWinAppProfile& Profile() { return *profile_; }

 private:
  std::unique_ptr<CWinAppProfile> profile_;
};

// Every value of the given sections in creation order: "[section]" lines, then
// "key"=dword:xxxxxxxx or "key"="text" with bytes outside printable ASCII as \xNN.
std::string DumpProfileSections(CWinAppProfile& profile, const std::vector<std::string>& sections);

// Empty when `text` equals the file's content, else a description of the first difference.
std::string CompareWithStoreFixture(const std::string& path, const std::string& text);

}  // namespace wv::testing
