// The application object: start-up, the message loop with pre-translation, idle time,
// document templates and the command line.
#include <cstring>
#include <mutex>

#include "platform/afx/afx_app.h"
#include "platform/afx/modal_owner.h"
#include "platform/screen/screen.h"
#include "platform/window/window_system.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

namespace {
// Set by the constructor and cleared by the destructor; AfxGetApp and the other accessors below
// read it, and they return null or an empty name while it is null.
CWinApp* theApp = nullptr;
std::mutex openMutex;
// Read and written only under openMutex.
std::function<CString()> fileOpenHandler;
}  // namespace

namespace {
// An application box is owned by the main window's last active popup, with the main window
// disabled too, as every modal window of the framework is.
int RunAppMessageBox(const char* text, const char* caption, UINT type) {
  wv::afx::ModalOwner owner(nullptr);
  return ::MessageBox(owner.Owner(), text, caption, type);
}
}  // namespace

void AfxSetFileOpenHandler(std::function<CString()> askPath) {
  std::lock_guard lock(openMutex);
  fileOpenHandler = std::move(askPath);
}

CWinApp::CWinApp(LPCSTR appName) {
  theApp = this;
  // From here on, the application's message boxes are run by RunAppMessageBox.
  wv::SetAppMessageBoxRunner(&RunAppMessageBox);
  if (appName) {
    m_appName = appName;
    // m_pszAppName points into the member string, so it stays valid for as long as the application
    // object lives.
    m_pszAppName = m_appName.c_str();
  }
}

CWinApp::~CWinApp() {
  // The application owns every template handed to AddDocTemplate and deletes them here.
  for (CDocTemplate* t : m_templates) delete t;
  m_templates.clear();
  if (theApp == this) theApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
  AfxDeleteTempGdiObjects();
  return 0;
}

BOOL CWinApp::OnIdle(LONG count) {
  // The first idle call after messages run out updates the command UI and asks for more idle time;
  // the next one deletes temporary GDI objects and ends idle processing.
  if (count == 0) {
    // Keep the menu bar's enabled states current, as the framework does at idle time.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd))
      m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return TRUE;
  }
  AfxDeleteTempGdiObjects();
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
  HWND stop = nullptr;
  // stop starts as null, so the walk is not cut short at any window.
  return CWnd::WalkPreTranslateTree(stop, msg);
}

BOOL CWinApp::PumpMessage() {
  MSG msg;
  if (!::GetMessage(&msg, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

int CWinApp::Run() {
  for (;;) {
    LONG idleCount = 0;
    MSG peek;
    // idleCount starts again at 0 after each message. While the queue stays empty, OnIdle(0)
    // returns TRUE and OnIdle(1) returns FALSE, so there are at most two idle calls before
    // PumpMessage blocks in GetMessage.
    while (!::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {}
    // Run returns only after WM_QUIT, and it returns the code from ExitInstance.
    if (!PumpMessage()) return ExitInstance();
  }
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  if (tmpl) m_templates.push_back(tmpl);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // A position is the 1-based index of the next template, stored in the pointer value, so that
  // null can mark the end.
  return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  const auto i = reinterpret_cast<std::uintptr_t>(pos);
  if (i == 0 || i > m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  // With two templates, position 1 yields the first template and moves to 2; position 2 yields the
  // second template and sets the position to null.
  pos = i < m_templates.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return m_templates[i - 1];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR path) {
  // Only the first template opens files, both here and in OnFileNew.
  return m_templates.empty() ? nullptr : m_templates.front()->OpenDocumentFile(path);
}

BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  if (flag) {
    // Flags are compared case-sensitively, and unknown ones are ignored. The last argument is not
    // used.
    if (!std::strcmp(param, "p"))
      m_nShellCommand = FilePrint;
    else if (!std::strcmp(param, "pt"))
      m_nShellCommand = FilePrintTo;
    else if (!std::strcmp(param, "dde"))
      m_nShellCommand = FileDDE;
    else if (!std::strcmp(param, "Embedding"))
      m_bRunEmbedded = TRUE;
    else if (!std::strcmp(param, "Automation"))
      m_bRunAutomated = TRUE;
    return;
  }
  // Only the first plain argument becomes the file name. It turns FileNew into FileOpen, but a
  // print command set earlier by a flag stays.
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (std::size_t i = 0; i < m_args.size(); ++i) {
    const char* a = m_args[i].c_str();
    // One leading '/' or '-' marks a flag and is stripped: "-p" and "/p" both arrive as "p".
    const bool flag = a[0] == '/' || a[0] == '-';
    info.ParseParam(flag ? a + 1 : a, flag, i + 1 == m_args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    // A new file counts as a success only if a main window came into being.
    case CCommandLineInfo::FileNew: OnFileNew(); return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(info.m_strFileName) != nullptr;
    // The print, DDE and registration commands are not acted on; they report success.
    default: return TRUE;
  }
}

void CWinApp::LoadStdProfileSettings(UINT maxMru) { m_nMaxMru = maxMru; }

int CWinApp::DoMessageBox(LPCSTR text, UINT type, UINT) {
  return ::MessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, text, wv::AppTitle().c_str(), type);
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  // The handler is copied under the lock and called outside it, so the lock is not held while the
  // handler runs and the handler may replace itself.
  std::function<CString()> ask;
  {
    std::lock_guard lock(openMutex);
    ask = fileOpenHandler;
  }
  if (!ask) return;
  const CString path = ask();
  if (!path.IsEmpty()) OpenDocumentFile(path);
}

void CWinApp::OnFilePrintSetup() {}

CWinApp* AfxGetApp() { return theApp; }
CWnd* AfxGetMainWnd() {
  // The current thread's own main window takes precedence over the application's.
  if (CWinThread* t = AfxGetThread(); t && t->m_pMainWnd) return t->m_pMainWnd;
  return theApp ? theApp->m_pMainWnd : nullptr;
}
HINSTANCE AfxGetInstanceHandle() { return theApp ? theApp->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }
LPCSTR AfxGetAppName() { return theApp ? theApp->m_pszAppName : ""; }
void AfxPostQuitMessage(int code) { ::PostQuitMessage(code); }
BOOL AfxSocketInit(void*) { return TRUE; }
BOOL AfxOleInit() { return TRUE; }
void AfxOleTerm(BOOL) {}
void AfxEnableControlContainer() {}

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  wv::SetCurrentWinThread(app);
  app->m_nThreadID = ::GetCurrentThreadId();
  // The program name, the command line (converted to CP932) and the titles.
  std::string exe = argc > 0 ? argv[0] : "";
  const std::size_t slash = exe.find_last_of('/');
  // Keeps only the part after the last '/': "/usr/bin/app" becomes "app".
  if (slash != std::string::npos) exe = exe.substr(slash + 1);
  app->m_args.clear();
  std::string line;
  for (int i = 1; i < argc; ++i) {
    app->m_args.push_back(wv::mbcs::Utf8ToCp932(argv[i]));
    if (!line.empty()) line += ' ';
    line += app->m_args.back();
  }
  // Static, so that m_pszExeName, m_lpCmdLine and m_pszAppName still point at live strings after
  // this function's locals are gone.
  static std::string exeName, cmdLine, appName;
  exeName = exe;
  cmdLine = line;
  app->m_pszExeName = exeName.c_str();
  app->m_lpCmdLine = cmdLine.data();
  // The application name is taken from the constructor's argument, then from the AFX_IDS_APP_TITLE
  // string, then from the executable's name.
  if (!app->m_pszAppName) {
    CString title;
    title.LoadString(AFX_IDS_APP_TITLE);
    appName = title.IsEmpty() ? exeName : std::string(static_cast<const char*>(title));
    app->m_pszAppName = appName.c_str();
  }
  wv::SetAppTitle(app->m_pszAppName);
  app->SetProfileName(app->m_pszAppName);
  AfxInstallMessageFilter();
  wv::screen::Start();
  int code;
  // If either start-up step fails, a main window that exists is destroyed and ExitInstance
  // supplies the exit code without running the loop.
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  // The screen is stopped whichever path was taken, after Run or ExitInstance has returned.
  wv::screen::Stop();
  wv::SetCurrentWinThread(nullptr);
  return code;
}
