// SetUp: installs the recorder and the analog I/O library and makes their shortcuts.
#include "tools/setup/setup_dlg.h"

namespace {

class CSetUpApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    CSetUpDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;  // the program ends with the dialog
  }
};

CSetUpApp theApp;

}  // namespace
