/*
 * Starts and ends the real recorder inside the test process, and holds the helpers the recorder's
 * tests share. The constructor installs a reported memory status and a UI driver that turns each
 * of its messages into a test failure. Start does what the framework's main() does and pumps once;
 * CloseWithAltF4 and Finish end the program, and the destructor calls Finish again, which the
 * finished flag makes harmless. The free helpers reset and read the settings store, open the
 * waveform job, inject clicks, drive bar popups, script a print to PDF and run shell commands. A
 * global test environment gives the run a platform root of its own unless WV_PLATFORM_ROOT already
 * names one.
 */
#include "recorder/app/tests/recorder_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/base/files.h"
#include "platform/base/registry.h"
#include "platform/base/systime.h"
#include "platform/base/testing/private_root.h"
#include "platform/commdlg/commdlg.h"
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"
#include "recorder/app/tests/ui_helpers.h"
#include "recorder/core/published.h"

namespace {
// Start checks that the application-title string resource matches this.
constexpr char kTitle[] = "SigmontPro";
// StoredDword appends a section name to this prefix to form the key it reads.
constexpr char kProfileKey[] = "Software\\VoDozedu\\SigmontPro\\";

// Run by hand, the program takes a platform root of its own (CTest names one): the recorder's
// tests wait for the kernel host of their root to end and compare the settings store, which other
// programs sharing the default root would keep alive or write to meanwhile.
class RecorderTestRoot : public ::testing::Environment {
 public:
  // A set, non-empty WV_PLATFORM_ROOT wins; otherwise the settings store is reloaded from the new
  // private root, so no test reads a store left in the default root.
  void SetUp() override {
    const char* named = std::getenv("WV_PLATFORM_ROOT");
    if (named != nullptr && *named != '\0') return;
    const std::string root = wv::testing::UsePrivateRootUnlessNamed("wv-recorder-tests");
    wv::Registry::Instance().Reload();
    std::fprintf(stderr, "platform root of this run: %s\n", root.c_str());
  }
};
// Registered during static initialisation, so googletest runs SetUp before the first test;
// googletest owns the environment.
const auto* const recorderTestRoot = ::testing::AddGlobalTestEnvironment(new RecorderTestRoot);
}  // namespace

RecorderRun::RecorderRun(std::uint64_t availableMemory)
    : driver(std::make_unique<wv::uitest::UiDriver>(true, [](const std::string& m) { ADD_FAILURE() << m; })) {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // The total is the free memory plus 64 MiB; the default 120 MiB free reports 184 MiB in total.
  status.ullTotalPhys = availableMemory + (64ull << 20);
  status.ullAvailPhys = availableMemory;
  wv::SetMemoryStatusOverride(&status);
}

RecorderRun::~RecorderRun() {
  // Finish runs before the memory override is removed, so the program ends under the same reported
  // memory it ran with.
  Finish();
  wv::SetMemoryStatusOverride(nullptr);
}

bool RecorderRun::Start() {
  // What the framework's main() does before InitInstance: the title from string 57344.
  app = new CSigmontProApp;
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  EXPECT_STREQ(title, kTitle);
  app->m_pszAppName = kTitle;
  wv::SetAppTitle(kTitle);
  app->SetProfileName(kTitle);
  AfxInstallMessageFilter();
  wv::screen::Start();
  // The run counts as started only when InitInstance succeeded and the first pumping posted no
  // quit.
  const BOOL started = app->InitInstance();
  driver->PumpUntilIdle();
  return started && !driver->QuitReceived();
}

void RecorderRun::CloseWithAltF4() {
  ASSERT_NE(app->m_pMainWnd, nullptr);
  // The program's message loop has had idle time, which frees the framework's temporary objects.
  app->OnIdle(0);
  app->OnIdle(1);
  ::SetForegroundWindow(FrameHwnd());
  // The key goes through the driver, so the frame handles it as a user's Alt+F4; the program
  // should then post its quit.
  driver->PressKey(VK_F4, wv::uitest::kAlt);
  driver->PumpUntilIdle();
  EXPECT_TRUE(driver->QuitReceived());
  Finish();
}

void RecorderRun::Finish() {
  // The flag makes any call after the first do nothing (CloseWithAltF4 followed by the
  // destructor), and a run that never started has nothing to end.
  if (finished || !app) return;
  finished = true;
  if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
  // Pumping lets the window's destruction messages run before ExitInstance.
  driver->PumpUntilIdle();
  app->ExitInstance();
  delete app;
  app = nullptr;
  wv::screen::Stop();
}

// Each accessor returns null as soon as the app, frame or view along the chain is missing.
CFrameWnd* RecorderRun::Frame() const { return app ? static_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr; }
CSigmontProView* RecorderRun::View() const {
  return Frame() ? static_cast<CSigmontProView*>(Frame()->GetActiveView()) : nullptr;
}
CSigmontProDoc* RecorderRun::Doc() const { return View() ? View()->GetDocument() : nullptr; }
HWND RecorderRun::FrameHwnd() const { return Frame() ? Frame()->m_hWnd : nullptr; }

std::string RecorderRun::Shot(const std::string& name) {
  // A folder named by WV_SHOT_DIR takes the shots of a run that wants to look at them.
  const char* chosen = std::getenv("WV_SHOT_DIR");
  // An empty WV_SHOT_DIR counts as unset, and the shots go to WV_RECORDER_SHOTS.
  const std::string folder = chosen && *chosen ? chosen : WV_RECORDER_SHOTS;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name + ".png";
  wv::apptest::ScreenShot(*driver, path);
  return path;
}

void ResetSettingsStore() {
  std::filesystem::remove(wv::Registry::Instance().FilePath());
  // The reload makes the in-memory store match the removed, empty file.
  wv::Registry::Instance().Reload();
}

std::string SettingsStoreFile() { return wv::Registry::Instance().FilePath(); }

std::optional<DWORD> StoredDword(const char* section, const char* name) {
  return wv::Registry::Instance().GetDword(wv::Hive::CurrentUser, std::string(kProfileKey) + section, name);
}

void StartInWaveDisplay(RecorderRun& run) {
  ResetSettingsStore();
  // Only the data folder's Linux counterpart is removed; a following Start begins with no data
  // files.
  std::filesystem::remove_all(*wv::ToLinuxPath("C:\\data"));
  ASSERT_TRUE(run.Start());
  // Reset after Start, so no file dialog the test expects is taken by the program's start.
  wv::commdlg::ResetScript();
  ASSERT_TRUE(run.Driver().ChooseMenu(run.FrameHwnd(), {2, 0}));  // 表示 > 波形表示
  run.Driver().PumpUntilIdle();
}

void InjectClick(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  // GetWindowRect gives screen coordinates, so the click lands at the control's centre on screen.
  const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  wv::win::InjectMouseMove(p);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, true);
  wv::win::InjectMouseButton(p, wv::win::MouseButton::Left, false);
}

HWND WindowWithControl(int id) {
  for (HWND w : wv::uitest::UiDriver::TopLevelWindows())
    if (::IsWindowVisible(w) && wv::uitest::UiDriver::FindControl(w, id)) return w;
  return nullptr;
}

void ChooseFromBarPopup(wv::uitest::UiDriver& driver, HWND bar, int buttonId, int n,
                        const std::function<void()>& thenWhenIdle) {
  // Item n takes n + 1 Down presses: for n = 0, one press.
  const int downs = n + 1;
  driver.WhenIdle([downs] {
    // Returning false leaves the action waiting until the popup's window exists, so the keys reach
    // the popup's own loop.
    if (!wv::win::OpenPopupMenuWindow()) return false;
    for (int i = 0; i < downs; ++i) {
      wv::win::InjectKey(VK_DOWN, true);
      wv::win::InjectKey(VK_DOWN, false);
    }
    wv::win::InjectKey(VK_RETURN, true);
    wv::win::InjectKey(VK_RETURN, false);
    wv::win::InjectKey(VK_ESCAPE, true);  // closes the popup should Enter have met a greyed item
    wv::win::InjectKey(VK_ESCAPE, false);
    return true;
  });
  // Registered after the popup's action, so these answer what the chosen item opens.
  if (thenWhenIdle) thenWhenIdle();
  driver.ClickControl(wv::uitest::UiDriver::FindControl(bar, buttonId));
  // The click opens the popup, and pumping runs the idle actions that pick the item.
  driver.PumpUntilIdle();
}

std::string ExpectPrintToFolder(const std::filesystem::path& folder, const wv::print::PrinterSettings& settings) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path page = folder / "page.pdf";
  // Queued in the order they come: the print dialog, then the printer's save dialog.
  wv::commdlg::ExpectPrint(settings);
  wv::commdlg::ExpectFile(wv::ToWindowsPath(page.string()));
  return page.string();
}

std::string CommandOutput(const std::string& command) {
  std::string out;
  // When the command cannot start, the empty string is returned; output is appended in chunks of
  // up to 255 bytes.
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}
