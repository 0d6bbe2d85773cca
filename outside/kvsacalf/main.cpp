// Stand-in of the board maker's calibration program KVsaCalF.exe, started from the system
// directory with a device name as its parameter. It notes what it was started with in
// "kvsacalf-started.txt" of the platform root, opens the board through the analog I/O
// library, tells which board it would calibrate in a box, and ends: 0 when it found the board,
// 1 when it could not open it.
#include <cstdio>
#include <string>

#include "outside/kvsa/kvsa.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/mbcs.h"
#include "platform/base/modules.h"
#include "platform/base/msgbox.h"
#include "platform/screen/screen.h"

namespace {

void Note(const std::string& line) {
  const std::string file = wv::PlatformRoot() + "/kvsacalf-started.txt";
  if (FILE* out = std::fopen(file.c_str(), "a")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}

template <typename Function>
Function Bind(HMODULE library, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(library, name));
}

int Fail(const std::string& text) {
  Note("failed: " + text);
  MessageBox(nullptr, text.c_str(), "KVsaCalF", MB_OK | MB_ICONERROR);
  return 1;
}

}  // namespace

// The screen for this program's boxes: under a display they are real windows, as in every
// other program; without one they go to standard error.
struct ScreenForBoxes {
  ScreenForBoxes() { wv::screen::Start(); }
  ~ScreenForBoxes() { wv::screen::Stop(); }
};

int main(int argc, char** argv) {
  ScreenForBoxes screen;
  std::string deviceName;
  for (int i = 1; i < argc; ++i) deviceName += (i > 1 ? " " : "") + std::string(argv[i]);
  Note("started: " + deviceName);

  HMODULE library = LoadLibrary("KVSA.DLL");
  if (library == nullptr) return Fail("No file : KVSA.DLL");
  auto query = Bind<decltype(&VsaQueryDeviceName)>(library, "VsaQueryDeviceName");
  auto init = Bind<decltype(&VsaInit)>(library, "VsaInit");
  auto exit = Bind<decltype(&VsaExit)>(library, "VsaExit");
  if (!query || !init || !exit) return Fail("KVSA.DLL lacks a function");

  char name[KVSA_NAME_FIELD] = {};
  char model[KVSA_NAME_FIELD] = {};
  bool found = false;
  for (SHORT index = 0; index < 256 && !found && query(index, name, model) == 0; ++index)
    found = wv::mbcs::EqualsNoCase(name, deviceName);
  SHORT id = 0;
  LONG result = found ? init(name, &id) : KVSA_ERR_NO_DEVICE;
  if (result != 0) return Fail(wv::fmt::Format("Cannot open device %s (code=%d)", deviceName.c_str(), result));

  Note(wv::fmt::Format("board: %s %s", name, model));
  MessageBox(nullptr, wv::fmt::Format("Calibration of %s (%s)", name, model).c_str(), "KVsaCalF", MB_OK);
  exit(id);
  return 0;
}
