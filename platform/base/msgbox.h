// Message boxes and the wait cursor.
//
// MessageBox/AfxMessageBox go, in this order, to:
//   1. the scripted answerer, while a wv::ScriptedMessageBoxes lives (tests): the box's text
//      must be the next expected text; its answer is returned. A box that was not expected is
//      reported to the script's failure handler with its text and answered with the default
//      button.
//   2. the presenter installed by the window layer (wv::SetMessageBoxPresenter), which shows a
//      real box when there is a screen. It is not used when WV_HEADLESS=1 is set.
//   3. standard error: the caption and the text are printed and the default button is taken,
//      so a program without a screen stays usable from a terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// text and caption are CP932; a null caption is "Error" as in Windows.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The caption is the application title (wv::SetAppTitle).
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string of that id in the string table (empty when absent).
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = (UINT)-1);
BOOL MessageBeep(UINT type);

namespace wv {

// The buttons of a box of this type (MB_OKCANCEL ...), left to right.
std::vector<int> MessageBoxButtons(UINT type);
// The button a box of this type takes by default (MB_DEFBUTTONn among its buttons).
int DefaultButton(UINT type);
// True when the answer is one of the buttons of a box of this type.
bool IsButtonOf(UINT type, int answer);

// The application title used as the caption of AfxMessageBox (CP932).
void SetAppTitle(std::string_view titleCp932);
std::string AppTitle();

// The window layer's presenter: shows a real box and returns the button pressed.
using MessageBoxPresenter = int (*)(HWND owner, const char* textCp932, const char* captionCp932, UINT type);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The class framework's runner of application boxes (AfxMessageBox): it picks the box's owner
// and keeps the program's top-level window disabled while the box is up. Without one the box
// has no owner.
using AppMessageBoxRunner = int (*)(const char* textCp932, const char* captionCp932, UINT type);
void SetAppMessageBoxRunner(AppMessageBoxRunner runner);

// One box as it was shown.
struct ShownMessageBox {
  std::string text;     // CP932
  std::string caption;  // CP932
  UINT type = 0;
  int answer = 0;
  bool expected = false;
};

// The scripted answerer for tests. Installs itself for the whole process while it lives (one
// at a time). Expected boxes are consumed in order. Texts are CP932 (narrow literals are).
class ScriptedMessageBoxes {
 public:
  // Called with a UTF-8 description of each unexpected box; the default prints it to
  // standard error. A test makes it fail the test (see testing/scripted_msgbox.h).
  using FailureHandler = std::function<void(const std::string& messageUtf8)>;

  ScriptedMessageBoxes();
  explicit ScriptedMessageBoxes(FailureHandler onFailure);
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // The next box must show exactly this text; it is answered with `answer`.
  void Expect(std::string_view textCp932, int answer);
  // The next box must contain this text.
  void ExpectContaining(std::string_view partCp932, int answer);
  // The next box must show exactly this text; it comes up as a real modal window (through the
  // on-screen presenter), which the test answers through the input queue.
  void ExpectOnScreen(std::string_view textCp932);
  // What shows the boxes expected on screen (the window layer's box; the test driver sets it).
  void SetOnScreenPresenter(MessageBoxPresenter presenter);
  // Every box shown so far, expected or not.
  std::vector<ShownMessageBox> Shown() const;
  // Expected boxes that have not been shown yet (UTF-8 descriptions).
  std::vector<std::string> Pending() const;
  // Reports every pending expectation to the failure handler (the destructor does too).
  void VerifyAllShown();

  // Used by MessageBox.
  int Answer(HWND owner, const char* textCp932, const char* captionCp932, UINT type);

 private:
  struct Impl;
  Impl* impl_;
};

// The current depth of CWaitCursor objects (0: the normal cursor).
int WaitCursorDepth();
// Called with the new depth whenever it changes (the window layer shows the cursor).
void SetWaitCursorHook(void (*hook)(int depth));

}  // namespace wv

// Shows the wait cursor for its lifetime; nested objects count.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  // Shows the wait cursor again after something changed it (a box was shown).
  void Restore();
};
