// Resource scripts as a build hands them over: every script ends either compiled or with the
// compiler's own error naming a file and line; nothing else may escape.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/resource/compiler/rc_script.h"

namespace {
// A folder of its own, so includes and image names resolve to nothing the fuzzer did not make.
const std::string& ScriptPath() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("wv_rc_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "fuzz.rc").string();
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const wv::rc::Script script = wv::rc::CompileText(text, ScriptPath());
    (void)script;
  } catch (const wv::rc::ScriptError& e) {
    if (std::string(e.what()).find("): error: ") == std::string::npos) std::abort();
  }
  // Any other exception escapes, and the engine reports it as a fault.
  return 0;
}
