// The view's off-screen drawing context: a memory device context with a bitmap of the client
// size, the flag that asks the next paint for a white picture, and the main window's caption.
#pragma once

#include "platform/afx/afxwin.h"

namespace wv::app {
extern const char kCaptionBase[];  // "Sigmont Pro VKM Ver1.1【無償版】"
}

class CWvMemDC : public CDC {
 public:
  CWvMemDC() = default;
  ~CWvMemDC() override;

  // A memory context and bitmap compatible with the view's window, of its client size, white.
  BOOL CreateForWindow(CWnd* view);
  // Makes the bitmap again when the client area has grown past it (the picture starts white).
  bool FollowClientSize(CWnd* view);
  void Release();
  CSize BitmapSize() const { return size_; }

  void SetCaption(const CString& jobText, const CString& detailText, BOOL takeFileName);
  void UpdateCaptionWithFile();
  void UpdateCaption();
  // The window text UpdateCaption sets (for the caption and the tests).
  CString ComposeCaption() const;

  CBitmap bitmap;
  int clearFlag = 0;
  CString fileName;
  CString caption;
  CWnd* view = nullptr;

 private:
  // The memory context's first bitmap, by handle: a wrapper object the framework hands out for
  // it lives only until the next idle time.
  HGDIOBJ oldBitmap_ = nullptr;
  CSize size_{0, 0};
};
