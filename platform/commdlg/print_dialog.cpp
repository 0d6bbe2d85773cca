// The real print dialog: printer, paper, orientation, quality, colour and copies, started
// from the caller's device mode and handed back the same way a scripted answer is.
#include <algorithm>
#include <cstdio>

#include "platform/commdlg/dialog_layout.h"
#include "platform/commdlg/real_dialogs.h"

namespace wv::commdlg {
namespace {

// The template and the handler both address the controls by these ids, so a change here applies to
// both.
enum : int {
  kPrinter = 1201,
  kPaper = 1202,
  kPortrait = 1203,
  kLandscape = 1204,
  kQuality = 1205,
  kColor = 1206,
  kCopies = 1207,
  kCopiesSpin = 1208
};
// Bounds both the spin range set in Init and the check in Read.
constexpr int kMaxCopies = 999;

struct Paper {
  short code;
  const char* name;
};
// The papers offered, in list order. A caller's paper code not in this table is shown as A4 (see
// Init).
constexpr Paper kPapers[] = {
    {DMPAPER_A4, "A4"}, {DMPAPER_A3, "A3"}, {DMPAPER_B4, "B4"}, {DMPAPER_B5, "B5"}, {DMPAPER_LETTER, "レター"}};
// Init adds the caller's own resolution to these when it is positive and missing.
constexpr int kQualities[] = {150, 300, 600, 1200};

// setupOnly changes only the caption; the controls are the same for both captions.
res::DialogTemplate PrintDialogTemplate(bool setupOnly) {
  using namespace layout;
  res::DialogTemplate t = Frame(setupOnly ? "プリンタの設定" : "印刷", 236, 142);
  // Tab order: printer, paper, orientation, quality, colour, copies, OK, Cancel; WS_GROUP
  // closes the radio group so the arrows stay on the two orientations.
  auto qualityLabel = Label("印刷品質(&Q):", 10, 56, 52);
  qualityLabel.style |= WS_GROUP;
  auto ok = Button("OK", IDOK, 122, 120, 50, true);
  ok.style |= WS_GROUP;
  t.items = {
      Label("プリンタ名(&N):", 10, 12, 52),
      DropList(kPrinter, 66, 10, 160, 80),
      Label("用紙サイズ(&Z):", 10, 37, 52),
      DropList(kPaper, 66, 35, 66, 80),
      Item(WC_BUTTON, "印刷の向き", IDC_STATIC, 142, 30, 84, 46, BS_GROUPBOX),
      Item(WC_BUTTON, "縦(&O)", kPortrait, 152, 44, 66, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
      Item(WC_BUTTON, "横(&A)", kLandscape, 152, 58, 66, 10, BS_AUTORADIOBUTTON),
      qualityLabel,
      DropList(kQuality, 66, 54, 66, 80),
      Item(WC_BUTTON, "カラー(&C)", kColor, 66, 74, 66, 10, BS_AUTOCHECKBOX | WS_TABSTOP),
      Label("部数(&P):", 10, 93, 52),
      Edit(kCopies, 66, 91, 40, ES_NUMBER),
      UpDown(kCopiesSpin),
      ok,
      Button("キャンセル", IDCANCEL, 176, 120, 50),
  };
  return t;
}

// Copies the caller's device mode into settings_. Init fills the controls from it, OK runs Read to
// take them back, and Run writes settings_ to the caller only when the modal run succeeds.
class PrintDialog {
 public:
  // A positive nCopies in the caller's record overrides the copies in the device mode.
  explicit PrintDialog(LPPRINTDLG pd) : pd_(pd), settings_(print::FromDevMode(pd->devMode)) {
    if (pd->nCopies > 0) settings_.copies = pd->nCopies;
  }

  BOOL Run() {
    // On a failed or cancelled run the caller's record is left untouched.
    if (!layout::RunModalWith(PrintDialogTemplate((pd_->Flags & PD_PRINTSETUP) != 0), pd_->hwndOwner, *this))
      return FALSE;
    ReturnPrintSettings(pd_, settings_);
    return TRUE;
  }

 private:
  // Lets the modal runner reach the private handlers Init and OnCommand.
  template <typename Handler>
  friend bool layout::RunModalWith(const res::DialogTemplate&, HWND, Handler&);

  // OK ends the dialog only when Read accepts the controls; otherwise the dialog keeps asking. Any
  // other command returns FALSE for default handling.
  INT_PTR OnCommand(int id, int) {
    if (id == IDOK) {
      if (Read()) EndDialog(hwnd_, IDOK);
      return TRUE;
    }
    if (id == IDCANCEL) {
      EndDialog(hwnd_, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  }

  // Adds an item that carries a value; returns its index.
  int AddChoice(int id, const std::string& text, LPARAM value) {
    // The item data carries the value, so reading back never depends on the displayed text.
    const int i =
        static_cast<int>(SendDlgItemMessage(hwnd_, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    SendDlgItemMessage(hwnd_, id, CB_SETITEMDATA, i, value);
    return i;
  }
  // Returns -1 when nothing is selected, because CB_GETCURSEL then reports a negative index.
  LPARAM ChosenValue(int id) const {
    const LRESULT i = SendDlgItemMessage(hwnd_, id, CB_GETCURSEL, 0, 0);
    return i >= 0 ? SendDlgItemMessage(hwnd_, id, CB_GETITEMDATA, i, 0) : -1;
  }

  BOOL Init(HWND h) {
    hwnd_ = h;
    printers_ = print::AvailablePrinters();
    // The caller's printer stays choosable even when it is not installed here.
    if (std::find(printers_.begin(), printers_.end(), settings_.printer) == printers_.end())
      printers_.push_back(settings_.printer);
    for (size_t i = 0; i < printers_.size(); ++i) {
      AddChoice(kPrinter, printers_[i], static_cast<LPARAM>(i));
      if (printers_[i] == settings_.printer) SendDlgItemMessage(h, kPrinter, CB_SETCURSEL, i, 0);
    }
    const bool knownPaper =
        std::any_of(std::begin(kPapers), std::end(kPapers), [&](const Paper& p) { return p.code == settings_.paper; });
    for (const Paper& p : kPapers) {
      const int i = AddChoice(kPaper, p.name, p.code);
      // An unknown paper code selects A4, so pressing OK replaces that code with A4.
      if (p.code == (knownPaper ? settings_.paper : DMPAPER_A4)) SendDlgItemMessage(h, kPaper, CB_SETCURSEL, i, 0);
    }
    std::vector<int> qualities(std::begin(kQualities), std::end(kQualities));
    // For example, a dpi of 200 gives 150, 200, 300, 600, 1200 with 200 selected. A dpi of 0 or
    // below selects nothing, and Read then keeps the old value because ChosenValue is -1.
    if (std::find(qualities.begin(), qualities.end(), settings_.dpi) == qualities.end() && settings_.dpi > 0) {
      qualities.push_back(settings_.dpi);  // the caller's resolution is kept as it is
      std::sort(qualities.begin(), qualities.end());
    }
    for (int dpi : qualities) {
      const int i = AddChoice(kQuality, std::to_string(dpi) + " dpi", dpi);
      if (dpi == settings_.dpi) SendDlgItemMessage(h, kQuality, CB_SETCURSEL, i, 0);
    }
    CheckRadioButton(h, kPortrait, kLandscape, settings_.orientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
    CheckDlgButton(h, kColor, settings_.color ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessage(h, kCopiesSpin, UDM_SETRANGE32, 1, kMaxCopies);
    // Only the shown value is clamped, e.g. 0 shows as 1 and 5000 as 999; Read checks the typed
    // value again.
    SendDlgItemMessage(h, kCopiesSpin, UDM_SETPOS32, 0, std::clamp(settings_.copies, 1, kMaxCopies));
    return TRUE;
  }

  // Takes the controls into the settings; false (with the user told) when the copies are wrong.
  bool Read() {
    BOOL ok = FALSE;
    // Reads the text as unsigned; ok is FALSE when the field does not hold a number, such as when
    // it is empty.
    const UINT copies = GetDlgItemInt(hwnd_, kCopies, &ok, FALSE);
    if (!ok || copies < 1 || copies > kMaxCopies) {
      char text[96];
      std::snprintf(text, sizeof text, "部数には 1 から %d までの数値を指定してください。", kMaxCopies);
      MessageBox(hwnd_, text, "印刷", MB_OK | MB_ICONEXCLAMATION);
      dlg::FocusControl(hwnd_, GetDlgItem(hwnd_, kCopies), true);
      return false;
    }
    const LPARAM printer = ChosenValue(kPrinter);
    // The range check also rejects -1 for "nothing chosen", keeping the caller's printer.
    if (printer >= 0 && printer < static_cast<LPARAM>(printers_.size())) settings_.printer = printers_[printer];
    if (const LPARAM paper = ChosenValue(kPaper); paper > 0) settings_.paper = static_cast<short>(paper);
    if (const LPARAM dpi = ChosenValue(kQuality); dpi > 0) settings_.dpi = static_cast<int>(dpi);
    settings_.orientation =
        IsDlgButtonChecked(hwnd_, kLandscape) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    settings_.color = IsDlgButtonChecked(hwnd_, kColor) == BST_CHECKED;
    settings_.copies = static_cast<int>(copies);
    return true;
  }

  LPPRINTDLG pd_;
  print::PrinterSettings settings_;
  std::vector<std::string> printers_;
  HWND hwnd_ = nullptr;
};

}  // namespace

BOOL RunPrintDialog(LPPRINTDLG pd) { return PrintDialog(pd).Run(); }

// Shared by the real dialog and scripted answers. The output-file asker is registered before the
// hand-back. hDC is cleared when PD_RETURNDC is absent, so the caller never keeps a stale handle.
void ReturnPrintSettings(LPPRINTDLG pd, const print::PrinterSettings& settings) {
  print::SetOutputFileAsker(AskPrintOutputFile);
  pd->devMode = print::ToDevMode(settings);
  pd->nCopies = static_cast<WORD>(settings.copies);
  pd->hDC = (pd->Flags & PD_RETURNDC) ? print::CreatePrinterDC(settings) : nullptr;
}

}  // namespace wv::commdlg
