// TicoraDiag: the timer diagnostic program.
#include "platform/controls/commctrl.h"
#include "timer/diag/ticora_diag_dlg.h"

namespace {

class CTicoraDiagApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    SetRegistryKey("アプリケーション ウィザードで生成されたローカル アプリケーション");
    CTicoraDiagDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;  // no message loop after the dialog: the program ends
  }
};

CTicoraDiagApp theApp;

}  // namespace
