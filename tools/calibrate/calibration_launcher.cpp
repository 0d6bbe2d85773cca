/*
 * Binds the analog I/O library's functions at run time and looks for the device whose name equals
 * the command line, ignoring case. When that device's board model has a calibration program, it
 * starts the program from the system directory with the command line. A run stops at the first
 * step that fails, and that failure is told in a message box. The outcome records the shell's
 * answer and the started process.
 */
#include "tools/calibrate/calibration_launcher.h"

#include "platform/base/cstring.h"
#include "platform/base/files.h"
#include "platform/base/format.h"
#include "platform/base/mbcs.h"
#include "platform/base/msgbox.h"
#include "platform/screen/screen.h"
#include "tools/calibrate/calibration_models.h"
#include "tools/calibrate/kvsa_binding.h"
#include "tools/calibrate/shell_start.h"

namespace {

constexpr UINT IDS_NO_DEVICE = 1;
constexpr UINT IDS_NO_CALIBRATION = 2;
constexpr UINT IDS_START_FAILED = 3;
constexpr LANGID kEnglish = 1033;
constexpr LANGID kJapanese = 1041;
constexpr int kMaxDevices = 256;
constexpr const char* kCalibrationProgram = "KVsaCalF.exe";

// Each message is registered once per language id, English and Japanese, under the same string id.
void RegisterStrings() {
  wv::RegisterString(IDS_NO_DEVICE, "Can't find any devices.", kEnglish);
  wv::RegisterString(IDS_NO_DEVICE, "利用可能なデバイスが見つかりません。", kJapanese);
  wv::RegisterString(IDS_NO_CALIBRATION, "Calibration program does not selected device.", kEnglish);
  wv::RegisterString(IDS_NO_CALIBRATION, "このデバイスは、ソフトウェア調整に対応していません。", kJapanese);
  wv::RegisterString(IDS_START_FAILED, "Faile to execute the calibration program. (code=%d)\n\n File name : %s",
                     kEnglish);
  wv::RegisterString(IDS_START_FAILED, "調整プログラムを起動できません。 (コード = %d)\n\nプログラム：%s", kJapanese);
}

std::string LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return std::string(text.GetString());
}

// The launcher has no window of its own: under a display the screen comes up with its first
// box, so that the box is a real window there as in every other program.
void Tell(const std::string& text) {
  wv::screen::Start();
  MessageBox(nullptr, text.c_str(), "KVsaCal", MB_OK);
}

}  // namespace

LauncherOutcome RunCalibrationLauncher(const std::string& commandLine, const LauncherOptions& options) {
  RegisterStrings();
  LauncherOutcome outcome;

  KvsaFunctions kvsa;
  // The table binds each function of kvsa from the library file; when binding fails, the binder's
  // message is shown and nothing else runs.
  std::vector<FUNCTION_BIND_ROW> table = KvsaBindingTable(kvsa, options.libraryFile);
  std::string bindMessage;
  if (!BindLibraryTable(table.data(), &bindMessage)) {
    Tell(bindMessage);
    return outcome;
  }

  char deviceName[256] = {};
  char boardModel[256] = {};
  bool found = false;
  for (int index = 0; index < kMaxDevices && !found; ++index) {
    // Devices are queried by index until the library returns non-zero or 256 have been tried.
    // boardModel keeps the model of the last device queried, which is the matching one when found
    // is true.
    if (kvsa.VsaQueryDeviceName(static_cast<SHORT>(index), deviceName, boardModel) != 0) break;
    found = wv::mbcs::EqualsNoCase(deviceName, commandLine);
  }
  if (!found) {
    Tell(LoadText(IDS_NO_DEVICE));
    return outcome;
  }
  if (!HasCalibrationProgram(boardModel)) {
    Tell(LoadText(IDS_NO_CALIBRATION));
    return outcome;
  }

  char systemDirectory[MAX_PATH] = {};
  GetSystemDirectory(systemDirectory, MAX_PATH);
  const std::string path = wv::fmt::Format("%s\\%s", systemDirectory, kCalibrationProgram);
  ShellStartResult started = ShellOpenProgram(path, commandLine);
  outcome.shellResult = started.code;
  outcome.process = started.process;
  // The failure box shows the shell's code and the full path that was tried.
  if (started.code < 32) Tell(wv::fmt::Format(LoadText(IDS_START_FAILED), started.code, path.c_str()));
  return outcome;
}
