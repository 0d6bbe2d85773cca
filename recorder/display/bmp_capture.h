// Pictures of the waveform screen: a capture of the graph area from the screen written as a
// Windows bitmap file, and a copy of the view's graph area put on the clipboard. Both copy
// pixels that are already on the screen; neither draws.
#pragma once

#include <cstdint>

#include "platform/gdi/wingdi.h"

class CWvBmpCaptureFunc {
 public:
  ~CWvBmpCaptureFunc();
  // The view's graph area (the plot rectangle and the time axis below it) read from the screen
  // into an 8-bit capture.
  void CaptureDesktopArea();
  // Reads `rect` of `dc` (a context of `window`, released here) into a device-independent
  // capture of `bits` per pixel (8, 16 or 32; anything else: the device's).
  void CaptureDIB(HWND window, HDC dc, RECT rect, int bits);
  // Writes the capture as a bitmap file, replacing any file of that name; 1 when every byte was
  // written, 0 when the file could not be made or written. The capture's header is freed.
  int WriteBmpFile(const char* path);
  void Release();

  int held = 0;
  RECT rect = {};
  PALETTEENTRY palette[256] = {};
  BITMAPFILEHEADER fileHeader = {};
  BITMAPINFO* info = nullptr;  // 40-byte header and 256 colour entries (1,068 bytes)
  void* pixels = nullptr;      // inside the DIB section
  HBITMAP section = nullptr;
};

class CWvClipboardBitmapFunc {
 public:
  ~CWvClipboardBitmapFunc();
  // Puts the view's graph area on the clipboard as a bitmap (the clipboard owns it then).
  void CopyGraphToClipboard();
  void CaptureGraphArea(HWND view);
  int AllocBlock(std::size_t bytes);
  void Release();

  int bitmapHeld = 0;
  HBITMAP bitmap = nullptr;
  int blockHeld = 0;
  HGLOBAL block = nullptr;
  void* blockAddress = nullptr;
};

// Bytes of one capture: rows of `bits` x width bits padded to 4 bytes, times the height.
std::uint32_t CaptureImageSize(int bits, int width, int height);
