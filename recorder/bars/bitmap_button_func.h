// The lamp images of the R-point editing page: six 21 x 21 bitmaps loaded from the program's
// resources and ten button entries, each with its control and a memory device context.
#pragma once

#include <array>
#include <memory>

#include "platform/afx/afxwin.h"

namespace wv::bars {
inline constexpr int kBitmapButtonEntries = 10;
inline constexpr int kLampBitmapCount = 6;
// Resource ids of the lamps, in slot order: grey, red, green, blue, yellow, light blue.
inline constexpr UINT kLampBitmapIds[kLampBitmapCount] = {316, 319, 320, 318, 315, 317};
enum Lamp : int { kLampGrey = 0, kLampRed = 1, kLampGreen = 2, kLampBlue = 3, kLampYellow = 4, kLampLightBlue = 5 };
}  // namespace wv::bars

class CWvBitmapButtonFunc {
 public:
  struct Entry {
    UINT controlId = 0;  // non-zero while the entry is in use
    CWnd* control = nullptr;
    std::unique_ptr<CDC> memoryDc;
    int litImage = 0;
    int unlitImage = 0;
    int thirdImage = 0;
  };
  struct BitmapSlot {
    UINT resourceId = 0;
    std::unique_ptr<CBitmap> bitmap;
  };

  // Loads the six lamps.
  CWvBitmapButtonFunc();
  ~CWvBitmapButtonFunc();
  CWvBitmapButtonFunc(const CWvBitmapButtonFunc&) = delete;
  CWvBitmapButtonFunc& operator=(const CWvBitmapButtonFunc&) = delete;

  // Entries 0 to 4 for the five lamp controls of the R-point editing page (green lit, grey unlit).
  void AttachRPointButtons(CWnd* const controls[5]);
  void ReleaseButtonDCs();
  void ReleaseBitmaps();
  // The loaded bitmap of a slot, or null.
  CBitmap* Bitmap(int slot) const;

  std::array<Entry, wv::bars::kBitmapButtonEntries> entries;
  std::array<BitmapSlot, wv::bars::kLampBitmapCount> bitmaps;
};
