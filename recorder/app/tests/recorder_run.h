// Starts the real recorder in this process, headless, as the program's main() would, and ends
// it as a user would; the settings store and the analog I/O library are those of the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/print/winspool.h"
#include "platform/testing/ui_driver.h"
#include "recorder/app/sigmont_app.h"
#include "recorder/app/sigmont_doc.h"
#include "recorder/app/sigmont_view.h"

class RecorderRun {
 public:
  // The machine reports `availableMemory` bytes of free physical memory while the run lives
  // (the sample memory takes what is left after the system's share, at most 640 MB).
  explicit RecorderRun(std::uint64_t availableMemory = kDefaultAvailableMemory);
  static constexpr std::uint64_t kDefaultAvailableMemory = 120ull << 20;
  ~RecorderRun();
  // InitInstance and the first pumping; false when the program refused to start.
  bool Start();
  // Alt+F4 on the main window, then the program's end.
  void CloseWithAltF4();
  // Ends the program if it still runs (without checks) and frees it.
  void Finish();

  CFrameWnd* Frame() const;
  CSigmontProView* View() const;
  CSigmontProDoc* Doc() const;
  HWND FrameHwnd() const;
  wv::uitest::UiDriver& Driver() { return *driver; }
  // Screenshot of the whole screen into the shots folder; returns the path.
  std::string Shot(const std::string& name);

  std::unique_ptr<wv::uitest::UiDriver> driver;
  CSigmontProApp* app = nullptr;
  bool finished = false;
};

// An empty settings store (its file removed) for a test that starts from nothing.
void ResetSettingsStore();
// The settings store file (Linux path).
std::string SettingsStoreFile();
// The value of a store key under the recorder's profile.
std::optional<DWORD> StoredDword(const char* section, const char* name);

// Clicks a bar's button and chooses text item n of the popup it opens with the keys (the Down
// key stops on greyed items too, as on Windows). `thenWhenIdle` registers the idle actions that
// answer what the item opens; they run after the popup's.
void ChooseFromBarPopup(wv::uitest::UiDriver& driver, HWND bar, int buttonId, int n,
                        const std::function<void()>& thenWhenIdle = {});
// A fresh program in the waveform-display job: an empty settings store and data folder C:\data,
// no scripted file dialogs, 表示 > 波形表示 chosen. Call it inside ASSERT_NO_FATAL_FAILURE.
void StartInWaveDisplay(RecorderRun& run);
// Clicks a control through the input queue only: whatever loop runs next takes the click.
void InjectClick(HWND control);
// The visible top-level window that holds a control of this id.
HWND WindowWithControl(int id);
// What a shell command writes to its standard output (empty when it cannot run).
std::string CommandOutput(const std::string& command);
// Answers the next print as the user would print to the PDF printer: the print dialog with
// `settings`, then the printer's save dialog with page.pdf in `folder` (made anew, empty).
// Returns the Linux path the page is to be written to.
std::string ExpectPrintToFolder(const std::filesystem::path& folder, const wv::print::PrinterSettings& settings);
