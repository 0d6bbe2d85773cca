// The real colour dialog: the basic colours and the custom colours as swatch grids, the
// red, green and blue numbers, a preview of the colour, and a way to keep it as a custom one.
#include <algorithm>
#include <array>

#include "platform/commdlg/color_swatches.h"
#include "platform/commdlg/dialog_layout.h"
#include "platform/commdlg/real_dialogs.h"

namespace wv::commdlg {
namespace {

// Control ids of the dialog's items, used both in the template and in OnCommand.
enum : int {
  kBasic = 1301,
  kCustom = 1302,
  kPreview = 1303,
  kRed = 1304,
  kRedSpin = 1305,
  kGreen = 1306,
  kGreenSpin = 1307,
  kBlue = 1308,
  kBlueSpin = 1309,
  kAddCustom = 1310
};
constexpr int kColumns = 8;
constexpr int kCustomCount = 16;

// A rounded weighted average per channel: Mix(RGB(255, 0, 0), white, 60) gives red (255*40 +
// 255*60 + 50) / 100 = 255 and green (0*40 + 255*60 + 50) / 100 = 153, so RGB(255, 153, 153).
COLORREF Mix(COLORREF a, COLORREF b, int percentOfB) {
  const auto part = [&](int x, int y) {
    return static_cast<BYTE>((x * (100 - percentOfB) + y * percentOfB + 50) / 100);
  };
  return RGB(part(GetRValue(a), GetRValue(b)), part(GetGValue(a), GetGValue(b)), part(GetBValue(a), GetBValue(b)));
}

// Eight hues in five rows from light tints to dark shades, then a row of greys: 48 colours
// with the pure primaries, black and white among them.
std::array<COLORREF, 48> BasicColors() {
  static constexpr COLORREF kHues[kColumns] = {RGB(255, 0, 0),   RGB(255, 128, 0), RGB(255, 255, 0), RGB(0, 192, 0),
                                               RGB(0, 192, 192), RGB(0, 0, 255),   RGB(128, 0, 255), RGB(255, 0, 255)};
  static constexpr int kToWhite[] = {60, 30, 0};
  static constexpr int kToBlack[] = {35, 60};
  static constexpr BYTE kGreys[kColumns] = {255, 224, 192, 160, 128, 96, 64, 0};
  // Three tint rows, two shade rows and one grey row of eight make 48; the tint at 0 percent is
  // the pure hue.
  std::array<COLORREF, 48> out{};
  int i = 0;
  for (int t : kToWhite)
    for (COLORREF hue : kHues) out[i++] = Mix(hue, RGB(255, 255, 255), t);
  for (int t : kToBlack)
    for (COLORREF hue : kHues) out[i++] = Mix(hue, RGB(0, 0, 0), t);
  for (BYTE g : kGreys) out[i++] = RGB(g, g, g);
  return out;
}

res::DialogTemplate ColorDialogTemplate() {
  using namespace layout;
  // Sizes and positions are in dialog units; the swatch grids are custom controls of the class the
  // swatch file registers.
  res::DialogTemplate t = Frame("色の設定", 250, 158);
  auto swatches = [](int id, int x, int y, int cx, int cy, DWORD style) {
    return Item(kSwatchClass, "", id, x, y, cx, cy, style);
  };
  auto number = [](int id, int y) { return Edit(id, 176, y, 40, ES_NUMBER); };
  t.items = {
      Label("基本色(&B):", 7, 7, 120),
      swatches(kBasic, 7, 17, 128, 78, WS_TABSTOP | WS_GROUP),
      Label("作成した色(&C):", 7, 100, 120),
      swatches(kCustom, 7, 110, 128, 26, WS_TABSTOP | WS_GROUP),
      Label("色", 146, 7, 96),
      swatches(kPreview, 146, 17, 96, 40, 0),
      Label("赤(&R):", 146, 66, 28),
      number(kRed, 64),
      UpDown(kRedSpin),
      Label("緑(&G):", 146, 82, 28),
      number(kGreen, 80),
      UpDown(kGreenSpin),
      Label("青(&U):", 146, 98, 28),
      number(kBlue, 96),
      UpDown(kBlueSpin),
      Button("作成した色に追加(&A)", kAddCustom, 146, 116, 96),
      Button("OK", IDOK, 138, 140, 50, true),
      Button("キャンセル", IDCANCEL, 192, 140, 50),
  };
  return t;
}

class ColorDialog {
 public:
  explicit ColorDialog(CHOOSECOLOR* cc) : cc_(cc) {
    // Without CC_RGBINIT the dialog starts from black whatever rgbResult holds.
    current_ = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : RGB(0, 0, 0);
    custom_.fill(RGB(255, 255, 255));
    // Without a custom colour array the 16 custom swatches start white and nothing is written
    // back.
    if (cc->lpCustColors) std::copy(cc->lpCustColors, cc->lpCustColors + kCustomCount, custom_.begin());
  }

  BOOL Run() {
    RegisterSwatchClass();
    // On cancel the CHOOSECOLOR is left unchanged; only OK copies the colour and custom colours
    // back.
    if (!layout::RunModalWith(ColorDialogTemplate(), cc_->hwndOwner, *this)) return FALSE;
    cc_->rgbResult = current_;
    if (cc_->lpCustColors) std::copy(custom_.begin(), custom_.end(), cc_->lpCustColors);
    return TRUE;
  }

 private:
  // RunModalWith calls the private Init and OnCommand of this handler.
  template <typename Handler>
  friend bool layout::RunModalWith(const res::DialogTemplate&, HWND, Handler&);

  LRESULT Send(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendDlgItemMessage(hwnd_, id, msg, wParam, lParam);
  }

  BOOL Init(HWND h) {
    hwnd_ = h;
    const auto basic = BasicColors();
    Send(kBasic, SWM_SETCOLUMNS, kColumns);
    Send(kBasic, SWM_SETCOLORS, basic.size(), reinterpret_cast<LPARAM>(basic.data()));
    Send(kCustom, SWM_SETCOLUMNS, kColumns);
    Send(kCustom, SWM_SETCOLORS, custom_.size(), reinterpret_cast<LPARAM>(custom_.data()));
    Send(kPreview, SWM_SETCOLUMNS, 1);
    // The spins hold 0 to 255 and the edits at most three digits, though typed values above 255
    // are still clamped by Number.
    for (int spin : {kRedSpin, kGreenSpin, kBlueSpin}) Send(spin, UDM_SETRANGE32, 0, 255);
    for (int edit : {kRed, kGreen, kBlue}) Send(edit, EM_LIMITTEXT, 3);
    ShowColor(true);
    return TRUE;
  }

  // Shows current_ in the numbers and the preview; frames the swatch that has it unless
  // the user just picked one.
  void ShowColor(bool frameMatches) {
    // The flag stops EN_CHANGE from the edits, sent while the three numbers are being set, from
    // rebuilding current_ from half-updated values.
    updating_ = true;
    Send(kRedSpin, UDM_SETPOS32, 0, GetRValue(current_));
    Send(kGreenSpin, UDM_SETPOS32, 0, GetGValue(current_));
    Send(kBlueSpin, UDM_SETPOS32, 0, GetBValue(current_));
    updating_ = false;
    ShowPreview(frameMatches);
  }

  void ShowPreview(bool frameMatches) {
    Send(kPreview, SWM_SETCOLORS, 1, reinterpret_cast<LPARAM>(&current_));
    if (!frameMatches) return;
    // Only one swatch is framed: the basic one of this colour, else the custom one.
    const LRESULT basic = Send(kBasic, SWM_FINDCOLOR, 0, current_);
    Send(kBasic, SWM_SETSEL, basic);
    Send(kCustom, SWM_SETSEL, basic >= 0 ? -1 : Send(kCustom, SWM_FINDCOLOR, 0, current_));
  }

  int Number(int id) const {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(hwnd_, id, &ok, FALSE);
    // An unreadable edit counts as 0 and anything above 255 as 255, so current_ is always a valid
    // colour.
    return ok ? static_cast<int>(std::min<UINT>(v, 255)) : 0;
  }

  void PickedSwatch(int grid, int otherGrid) {
    // A click outside every swatch leaves the selection at -1 and changes nothing.
    const LRESULT i = Send(grid, SWM_GETSEL);
    if (i < 0) return;
    current_ = static_cast<COLORREF>(Send(grid, SWM_GETCOLOR, i));
    Send(otherGrid, SWM_SETSEL, static_cast<WPARAM>(-1));
    // Framing by colour is skipped so the clicked swatch stays framed even when the same colour
    // exists in the other grid.
    ShowColor(false);
  }

  INT_PTR OnCommand(int id, int code) {
    switch (id) {
      case kBasic:
        if (code == SWN_SELCHANGE) PickedSwatch(kBasic, kCustom);
        return TRUE;
      case kCustom:
        if (code == SWN_SELCHANGE) PickedSwatch(kCustom, kBasic);
        return TRUE;
      case kRed:
      case kGreen:
      case kBlue:
        if (code == EN_CHANGE && !updating_) {
          current_ = RGB(Number(kRed), Number(kGreen), Number(kBlue));
          ShowPreview(true);
        }
        return TRUE;
      case kAddCustom:
        // Custom slots are filled in turn, wrapping from 15 back to 0, so the seventeenth add
        // overwrites the first.
        custom_[nextCustom_] = current_;
        Send(kCustom, SWM_SETCOLOR, nextCustom_, current_);
        Send(kBasic, SWM_SETSEL, static_cast<WPARAM>(-1));
        Send(kCustom, SWM_SETSEL, nextCustom_);
        nextCustom_ = (nextCustom_ + 1) % kCustomCount;
        return TRUE;
      case IDOK: EndDialog(hwnd_, IDOK); return TRUE;
      case IDCANCEL: EndDialog(hwnd_, IDCANCEL); return TRUE;
      default: return FALSE;
    }
  }

  CHOOSECOLOR* cc_;
  HWND hwnd_ = nullptr;
  COLORREF current_ = 0;
  std::array<COLORREF, kCustomCount> custom_{};
  int nextCustom_ = 0;
  bool updating_ = false;
};

}  // namespace

// Returns TRUE only when the user pressed OK.
BOOL RunColorDialog(CHOOSECOLOR* cc) { return ColorDialog(cc).Run(); }

}  // namespace wv::commdlg
