// The settings store's file as the disk hands it over: whatever parses must save to text that
// parses to the same tree, and every refusal names its line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/registry_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  wv::reg::Tree tree;
  std::string error;
  if (!wv::reg::Parse(text, tree, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string saved = wv::reg::Serialize(tree);
  wv::reg::Tree again;
  if (!wv::reg::Parse(saved, again, error)) std::abort();  // the store would be lost at the next start
  if (wv::reg::Serialize(again) != saved) std::abort();    // a save and load changed the settings
  return 0;
}
