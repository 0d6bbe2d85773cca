// CWinApp: the application object, its message loop and document templates; the command
// line; and the global accessors.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/afx_view.h"
#include "platform/base/registry.h"
#include "platform/base/threads.h"

// Standard command and resource ids of the framework.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_SEND_MAIL = 0xE10C;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_EDIT_CLEAR = 0xE120;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_UNTITLED = 0xE001;
// A program's resource.h defines its main resource id as a macro; this one serves a program
// without it, and stays out of the way where that macro came first.
#ifndef IDR_MAINFRAME
constexpr UINT IDR_MAINFRAME = 128;
#endif
constexpr DWORD AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS = 0x3F;

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  virtual ~CCommandLineInfo() = default;
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
};

class CWinApp : public CCmdTarget, public CWinThread, public CWinAppProfile {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  int Run() override;
  virtual BOOL InitApplication() { return TRUE; }
  virtual BOOL OnIdle(LONG count);
  // Offers a message to PreTranslateMessage from its window up to the main window, then to
  // the frame's accelerators (through the frame's own PreTranslateMessage).
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Takes and handles one message; FALSE when WM_QUIT arrived.
  virtual BOOL PumpMessage();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void AddDocTemplate(CDocTemplate* tmpl);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCSTR path);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  void LoadStdProfileSettings(UINT maxMru = 4);
  void EnableTaskbarInteraction(BOOL) {}
  void SetAppID(LPCSTR id) { m_strAppID = id ? id : ""; }
  HCURSOR LoadStandardCursor(LPCSTR name) const { return ::LoadCursor(nullptr, name); }
  HCURSOR LoadCursor(UINT id) const { return ::LoadCursor(nullptr, MAKEINTRESOURCE(id)); }
  HICON LoadIcon(UINT id) const { return ::LoadIcon(nullptr, MAKEINTRESOURCE(id)); }
  HICON LoadStandardIcon(LPCSTR name) const { return ::LoadIcon(nullptr, name); }
  virtual int DoMessageBox(LPCSTR text, UINT type, UINT helpId);

  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  HINSTANCE m_hInstance = nullptr;
  DWORD m_dwRestartManagerSupportFlags = 0;
  CString m_strAppID;
  UINT m_nMaxMru = 0;
  std::vector<std::string> m_args;  // the command line, CP932, without the program name

  afx_msg void OnAppExit();
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();

 protected:
  std::vector<CDocTemplate*> m_templates;
  std::string m_appName, m_exeName, m_cmdLine;
  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCSTR AfxGetAppName();
void AfxPostQuitMessage(int code);
// Platform start-up calls of the programs: nothing to set up here, so they succeed.
BOOL AfxSocketInit(void* data = nullptr);
BOOL AfxOleInit();
void AfxOleTerm(BOOL justRevoke = FALSE);
void AfxEnableControlContainer();
// Runs the application object: the command line, the screen, InitInstance and Run.
int AfxWinMain(int argc, char** argv);
// Hands the open and print-setup commands to the dialog kit (file dialog, print dialog).
void AfxSetFileOpenHandler(std::function<CString()> askPath);
