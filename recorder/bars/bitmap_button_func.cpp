/*
 * Loads the six lamp bitmaps into slots by resource id and prepares the first five button entries,
 * each with its control, green and grey images, and a memory DC compatible with that control. A
 * bitmap that fails to load leaves its slot empty, and Bitmap then returns null. The destructor
 * frees the bitmaps first and then the entries' DCs.
 */
#include "recorder/bars/bitmap_button_func.h"

using namespace wv::bars;

CWvBitmapButtonFunc::CWvBitmapButtonFunc() {
  for (int i = 0; i < kLampBitmapCount; ++i) {
    auto bitmap = std::make_unique<CBitmap>();
    if (bitmap->LoadBitmap(kLampBitmapIds[i])) {
      bitmaps[i].resourceId = kLampBitmapIds[i];
      bitmaps[i].bitmap = std::move(bitmap);
    }
  }
}

CWvBitmapButtonFunc::~CWvBitmapButtonFunc() {
  ReleaseBitmaps();
  ReleaseButtonDCs();
}

void CWvBitmapButtonFunc::AttachRPointButtons(CWnd* const controls[5]) {
  for (int i = 0; i < 5; ++i) {
    Entry& e = entries[i];
    e.control = controls[i];
    e.controlId = controls[i] ? static_cast<UINT>(controls[i]->GetDlgCtrlID()) : 0;
    // A missing control, or one with id 0, still gets a non-zero id (its index plus one). Id 0
    // marks an unused entry, and ReleaseButtonDCs would skip its DC.
    if (e.controlId == 0) e.controlId = static_cast<UINT>(i + 1);
    e.litImage = kLampGreen;
    e.unlitImage = kLampGrey;
    e.memoryDc = std::make_unique<CDC>();
    if (controls[i]) {
      CClientDC dc(controls[i]);
      e.memoryDc->CreateCompatibleDC(&dc);
    } else {
      e.memoryDc->CreateCompatibleDC(nullptr);
    }
  }
}

void CWvBitmapButtonFunc::ReleaseButtonDCs() {
  for (Entry& e : entries) {
    if (e.controlId != 0 && e.memoryDc) e.memoryDc->DeleteDC();
    e = Entry{};
  }
}

void CWvBitmapButtonFunc::ReleaseBitmaps() {
  for (BitmapSlot& slot : bitmaps) {
    if (slot.bitmap) slot.bitmap->DeleteObject();
    slot.bitmap.reset();
    slot.resourceId = 0;
  }
}

CBitmap* CWvBitmapButtonFunc::Bitmap(int slot) const {
  return (slot >= 0 && slot < kLampBitmapCount) ? bitmaps[slot].bitmap.get() : nullptr;
}
