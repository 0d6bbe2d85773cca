/*
 * Sets up the MFC application. InitInstance starts common controls, sockets and OLE, and stops on
 * the first failure. It then sets the profile key and the recent-file list, registers the
 * application as the settings profile, and creates the single-document template. Finally it
 * processes the command line and shows the main frame maximized. ExitInstance undoes OLE and the
 * profile registration.
 */
#include "recorder/app/sigmont_app.h"

#include "platform/controls/commctrl.h"
#include "recorder/app/main_frame.h"
#include "recorder/app/resource.h"
#include "recorder/app/sigmont_doc.h"
#include "recorder/app/sigmont_view.h"
#include "recorder/core/settings_profile.h"

namespace {
constexpr char kRegistryKey[] = "VoDozedu";
// Length of the recent-file list read by LoadStdProfileSettings.
constexpr UINT kRecentFiles = 4;
}  // namespace

BEGIN_MESSAGE_MAP(CSigmontProApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CSigmontProApp::OnAppAbout)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CSigmontProApp::CSigmontProApp() {
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_ALL_ASPECTS;
  SetAppID("SigmontPro.AppID.NoVersion");
}

BOOL CSigmontProApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  // Returning FALSE here ends the program before any window is made.
  if (!AfxSocketInit()) {
    AfxMessageBox(IDS_SOCKETS_INIT_FAILED, MB_OK);
    return FALSE;
  }
  if (!AfxOleInit()) {
    AfxMessageBox(IDS_OLE_INIT_FAILED, MB_OK);
    return FALSE;
  }
  AfxEnableControlContainer();
  EnableTaskbarInteraction(FALSE);
  // This must precede LoadStdProfileSettings and SetSettingsProfile so that profile reads and
  // writes go under this key.
  SetRegistryKey(kRegistryKey);
  LoadStdProfileSettings(kRecentFiles);
  // The settings store reads and writes the sections through this profile.
  SetSettingsProfile(this);
  auto* tmpl = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CSigmontProDoc), RUNTIME_CLASS(CMainFrame),
                                      RUNTIME_CLASS(CSigmontProView));
  AddDocTemplate(tmpl);
  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  // The shell command can succeed and still leave no usable main window.
  if (!m_pMainWnd || !::IsWindow(m_pMainWnd->m_hWnd)) return FALSE;
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  return TRUE;
}

int CSigmontProApp::ExitInstance() {
  AfxOleTerm(FALSE);
  // The profile is cleared only while it is still this application.
  if (GetSettingsProfile() == this) SetSettingsProfile(nullptr);
  return CWinApp::ExitInstance();
}

void CSigmontProApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

CAboutDlg::CAboutDlg() : CDialogEx(IDD_ABOUTBOX) {}
