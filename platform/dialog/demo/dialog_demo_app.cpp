// A program that shows the all-controls dialog modally and prints what the user entered:
// one "key=value" line (UTF-8) per field on standard output once the dialog ends.
//   WV_DIALOG_LAYOUT      file to write the controls' screen rectangles to when shown
//   WV_DIALOG_SCREENSHOT  PNG file of the screen, taken as the user ends the dialog
#include <cstdio>
#include <cstdlib>

#include "platform/dialog/demo/all_controls_dialog.h"

namespace {

class CDialogDemoApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CWinApp::InitInstance();
    CAllControlsDialog dlg;
    if (const char* layout = std::getenv("WV_DIALOG_LAYOUT")) dlg.layoutPath = layout;
    if (const char* shot = std::getenv("WV_DIALOG_SCREENSHOT")) dlg.screenshotPath = shot;
    m_pMainWnd = &dlg;
    const INT_PTR result = dlg.DoModal();
    m_pMainWnd = nullptr;
    for (const std::string& line : dlg.ResultLines(result)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    // No main window: the program ends here.
    return FALSE;
  }
};

CDialogDemoApp theApp;

}  // namespace
