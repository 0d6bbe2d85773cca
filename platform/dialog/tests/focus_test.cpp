// The dialog's focus rules as Windows keeps them: where the focus goes when a dialog is
// shown, the selected text of the first edit, the default push button following the focus,
// and the dialog units of the Japanese dialog font.
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/tests/dialog_fixture.h"
#include "platform/screen/screen.h"

namespace wv::dlgtest {
namespace {

// Control ids of the two edits and the push button. The static label before kName has no
// WS_TABSTOP, so kName is the first tab stop and the place focus is expected on show.
constexpr int kName = 101, kNote = 102, kStart = 103;

// A small job-bar-like dialog: two edits, a push button, OK (the default) and Cancel.
res::DialogTemplate BarTemplate(DWORD extraStyle) {
  res::DialogTemplate t;
  // Every caller passes 0, so the dialog has no WS_VISIBLE and stays hidden until the test or
  // RunModal shows it; DS_SETFONT makes pointSize and fontFace apply.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | extraStyle;
  t.caption = "計測";
  t.pointSize = 9;
  t.fontFace = "MS UI Gothic";
  // 200 x 60 dialog units; with 6 x 12 pixel base units this becomes the 300 x 90 pixel client
  // area checked in the font test.
  t.cx = 200;
  t.cy = 60;
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // Item order is tab order: name, note, start, OK, Cancel. The start button carries BS_MULTILINE
  // so the tests can check that taking the default look keeps its other style bits.
  t.items = {
      {WC_STATIC, "名前:", -1, 7, 9, 30, 8, child | SS_LEFT, 0, 0},
      {WC_EDIT, "波形1", kName, 40, 7, 70, 12, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 0},
      {WC_EDIT, "メモ", kNote, 40, 23, 70, 12, child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 0},
      {WC_BUTTON, "開始", kStart, 120, 7, 70, 14, child | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE, 0, 0},
      {WC_BUTTON, "OK", IDOK, 84, 42, 50, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
      {WC_BUTTON, "キャンセル", IDCANCEL, 140, 42, 50, 14, child | WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
  };
  return t;
}

// Returning TRUE from WM_INITDIALOG leaves the choice of focus to the dialog manager; every other
// message returns FALSE so default handling runs.
INT_PTR CALLBACK PlainProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD a = 0, b = 0;
  // EM_GETSEL writes the selection's start and end into the two DWORDs; if nothing is written they
  // stay 0.
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  return {a, b};
}

// BS_TYPEMASK keeps only the button type bits, so BS_MULTILINE and other flags do not affect the
// comparison.
bool IsDefaultLook(HWND button) { return (GetWindowLong(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
bool IsMultiLine(HWND button) { return (GetWindowLong(button, GWL_STYLE) & BS_MULTILINE) != 0; }

using DialogFocusTest = DialogTest;

TEST_F(DialogFocusTest, ModelessDialogShownLaterFocusesItsFirstTabStopWithTheTextSelected) {
  dlg::CreateOptions o;
  o.proc = PlainProc;
  HWND dialog = dlg::CreateFromTemplate(BarTemplate(0), o);  // no WS_VISIBLE: shown by the program
  ASSERT_TRUE(dialog);
  // Pumping before the dialog is shown lets creation finish, so the focus checked below is the one
  // set when the dialog is shown.
  driver_.PumpUntilIdle();
  ShowWindow(dialog, SW_SHOW);
  driver_.PumpUntilIdle();
  EXPECT_EQ(FocusId(), kName);
  // The end offset 5 is the length of the edit's text, so the whole text is selected.
  EXPECT_EQ(Selection(GetDlgItem(dialog, kName)), std::make_pair(DWORD{0}, DWORD{5}));
  EXPECT_TRUE(screen::SaveWindowScreenshot(dialog, ShotPath("dialog_modeless_shown")));
  DestroyWindow(dialog);
}

TEST_F(DialogFocusTest, ModalDialogOpensWithTheFirstEditsTextSelected) {
  // 99 is never a valid result, so a step that never ran fails the equality check instead of
  // matching 0.
  std::pair<DWORD, DWORD> selected{99, 99};
  int focus = 0;
  HWND dialog = nullptr;
  Steps({Do([&] {
    dialog = GetActiveWindow();
    focus = FocusId();
    selected = Selection(GetDlgItem(dialog, kName));
    EXPECT_TRUE(screen::SaveWindowScreenshot(dialog, ShotPath("dialog_modal_opened")));
    // Ending the dialog here is what lets RunModal return; the values are checked only after that.
    EndDialog(dialog, IDCANCEL);
  })});
  dlg::CreateOptions o;
  o.proc = PlainProc;
  HWND hidden = dlg::CreateFromTemplate(BarTemplate(0), o);
  ASSERT_TRUE(hidden);
  dlg::RunModal(hidden);
  EXPECT_EQ(focus, kName);
  EXPECT_EQ(selected, std::make_pair(DWORD{0}, DWORD{5}));  // "波形1": 5 bytes, all selected
}

TEST_F(DialogFocusTest, DefaultFrameFollowsTheFocusedPushButtonAndReturnsToTheDefault) {
  HWND dialog = nullptr, start = nullptr, ok = nullptr;
  int focusAtStart = 0, focusOnButton = 0, focusInEdit = 0;
  // Each flag starts at the opposite of its expected value, so a step that never ran fails.
  bool okDefaultAtStart = false, startDefaultOnButton = true, okDefaultOnButton = true;
  bool okDefaultInEdit = false, startDefaultInEdit = true;
  bool multiLineOnButton = false, multiLineInEdit = false;
  COLORREF cornerOnButton = 0, cornerInEdit = 0;
  LRESULT defId = 0;
  // Reads pixel (0,0) of the button's own DC, where the default frame is drawn.
  const auto corner = [](HWND button) {
    HDC dc = GetDC(button);
    const COLORREF c = GetPixel(dc, 0, 0);  // the default frame is the black line around the button
    ReleaseDC(button, dc);
    return c;
  };
  Steps({Do([&] {
           dialog = GetActiveWindow();
           start = GetDlgItem(dialog, kStart);
           ok = GetDlgItem(dialog, IDOK);
           focusAtStart = FocusId();
           okDefaultAtStart = IsDefaultLook(ok);
           Key(VK_TAB);
           Key(VK_TAB);  // name -> note -> the push button
         }),
         Do([&] {
           focusOnButton = FocusId();
           startDefaultOnButton = IsDefaultLook(start);
           okDefaultOnButton = IsDefaultLook(ok);
           multiLineOnButton = IsMultiLine(start);
           cornerOnButton = corner(start);
           // DM_GETDEFID returns the default id in its low word; it must stay IDOK while the start
           // button only looks default.
           defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
           EXPECT_TRUE(screen::SaveWindowScreenshot(dialog, ShotPath("dialog_default_on_focused_button")));
           // Moving focus from a push button into an edit should return the default look to OK.
           ClickCentre(GetDlgItem(dialog, kNote));
         }),
         Do([&] {
           focusInEdit = FocusId();
           okDefaultInEdit = IsDefaultLook(ok);
           startDefaultInEdit = IsDefaultLook(start);
           multiLineInEdit = IsMultiLine(start);
           cornerInEdit = corner(start);
           EndDialog(dialog, IDCANCEL);
         })});
  dlg::CreateOptions o;
  o.proc = PlainProc;
  HWND hidden = dlg::CreateFromTemplate(BarTemplate(0), o);
  ASSERT_TRUE(hidden);
  dlg::RunModal(hidden);
  EXPECT_EQ(focusAtStart, kName);
  EXPECT_TRUE(okDefaultAtStart);
  // ASSERT stops the test here, because if Tab did not reach the start button the button checks
  // after it mean nothing.
  ASSERT_EQ(focusOnButton, kStart);
  EXPECT_TRUE(startDefaultOnButton);
  EXPECT_FALSE(okDefaultOnButton);
  EXPECT_EQ(cornerOnButton, RGB(0, 0, 0));
  EXPECT_TRUE(multiLineOnButton) << "the default look keeps the button's other styles";
  EXPECT_EQ(LOWORD(defId), IDOK);  // the dialog's default id stays OK
  // Into an edit: OK has its frame back.
  ASSERT_EQ(focusInEdit, kNote);
  EXPECT_TRUE(okDefaultInEdit);
  EXPECT_FALSE(startDefaultInEdit);
  EXPECT_TRUE(multiLineInEdit);
  EXPECT_NE(cornerInEdit, RGB(0, 0, 0));
}

TEST_F(DialogFocusTest, JapaneseDialogFontGivesSixByTwelveBaseUnits) {
  // MS UI Gothic 9 pt, the Japanese dialog font: 6 x 12 pixels, so 4 x 8 dialog units
  // are 6 x 12 pixels and a 200 x 60 template is 300 x 90 pixels of client area.
  dlg::CreateOptions o;
  o.proc = PlainProc;
  HWND dialog = dlg::CreateFromTemplate(BarTemplate(0), o);
  ASSERT_TRUE(dialog);
  // MapDialogRect turns dialog units into pixels using this dialog's font: 4 x 8 units is one
  // base-unit cell.
  RECT r{0, 0, 4, 8};
  MapDialogRect(dialog, &r);
  EXPECT_EQ(r.right, 6);
  EXPECT_EQ(r.bottom, 12);
  RECT client;
  GetClientRect(dialog, &client);
  // Worked through: 200 × 6 / 4 = 300 and 60 × 12 / 8 = 90.
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 90);
  // The base units are packed with the width in the low word and the height in the high word.
  const LONG units = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(units), 6);
  EXPECT_EQ(HIWORD(units), 12);
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace wv::dlgtest

namespace wv::dlgtest {
namespace {

using MessageBoxDialogTest = DialogTest;

TEST_F(MessageBoxDialogTest, MessageBoxIsADialogWithButtonChildrenFoundByItsCaption) {
  HWND found = nullptr;
  std::vector<std::string> classes;
  int focus = 0;
  Steps({Do([&] {
    // "#32770" is the dialog window class, so this finds the message box as a dialog by its
    // caption.
    found = FindWindow("#32770", "記録の確認");
    ASSERT_NE(found, nullptr);
    // Walks the box's children in z-order. Only the IDYES and IDNO children are recorded, so the
    // text and icon controls do not count.
    for (HWND c = GetWindow(found, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassName(c, cls, sizeof cls);
      if (GetDlgCtrlID(c) == IDYES || GetDlgCtrlID(c) == IDNO) classes.push_back(cls);
    }
    focus = FocusId();
    EXPECT_TRUE(screen::SaveWindowScreenshot(found, ShotPath("message_box_dialog")));
    // Clicking No closes the box, so ShowMessageBoxWindow returns IDNO.
    ClickCentre(GetDlgItem(found, IDNO));
  })});
  const int answer =
      win::ShowMessageBoxWindow(nullptr, "記録を保存しますか？", "記録の確認", MB_YESNO | MB_ICONQUESTION);
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(classes, (std::vector<std::string>{"Button", "Button"}));
  EXPECT_EQ(focus, IDYES);  // the default button has the focus
  EXPECT_EQ(answer, IDNO);
  // By the time the call returns, the box window is destroyed.
  EXPECT_FALSE(IsWindow(found));
}

}  // namespace
}  // namespace wv::dlgtest
