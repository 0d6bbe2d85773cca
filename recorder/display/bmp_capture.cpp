/*
 * Captures screen pixels for the two bitmap features declared in the header, with no drawing of
 * its own. The bitmap-file path runs CaptureDesktopArea or CaptureDIB to fill `info`, `section`
 * and `fileHeader`, then WriteBmpFile writes them out and frees the header. The clipboard path
 * runs CopyGraphToClipboard, which opens the clipboard, has CaptureGraphArea build a
 * device-dependent bitmap over a locked global block, and hands that bitmap to the clipboard. Both
 * paths release every device context they are given or take.
 */
#include "recorder/display/bmp_capture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/afx/afx_wnd.h"
#include "platform/base/file_replace.h"
#include "platform/base/files.h"
#include "platform/base/msgbox.h"
#include "platform/clipboard/clipboard.h"
#include "platform/window/winuser.h"
#include "recorder/core/published.h"
#include "recorder/display/wave_graph.h"

namespace {
// The header plus a full 256-entry colour table, so the same block serves 8-bit captures and the
// smaller ones alike.
constexpr int kInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);  // 1,068
constexpr int kBelowPlot = 56;  // the time axis, its caption and the elapsed time under the plot
constexpr DWORD kFileHeaderBytes = 14;
constexpr DWORD kInfoHeaderBytes = 40;

RGBQUAD* ColourTable(BITMAPINFO* info) {
  return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER));
}
// Without a device context the capture falls back to 32 bits per pixel.
int DeviceBits(HDC dc) { return dc ? ::GetDeviceCaps(dc, BITSPIXEL) : 32; }
}  // namespace

// Each row is padded to a multiple of 4 bytes: 8 bits x 101 pixels is 808 bits, (808 + 31) / 8 =
// 104, already a multiple of 4; 32 bits x 3 pixels gives 127 / 8 = 15, masked down to 12.
std::uint32_t CaptureImageSize(int bits, int width, int height) {
  return static_cast<std::uint32_t>(((bits * width + 31) / 8) & ~3) * static_cast<std::uint32_t>(height);
}

// ---- Bitmap file ------------------------------------------------------------------------------

CWvBmpCaptureFunc::~CWvBmpCaptureFunc() {
  // The DIB section outlives Release, which frees only the header, so it is deleted here or by the
  // next capture.
  Release();
  if (section) ::DeleteObject(section);
}

// Frees the header block only; `pixels` and `section` stay valid until the next capture or the
// destructor.
void CWvBmpCaptureFunc::Release() {
  if (!held) return;
  std::free(info);
  info = nullptr;
  held = 0;
}

void CWvBmpCaptureFunc::CaptureDesktopArea() {
  HWND view = g_pWaveGraph ? g_pWaveGraph->view : nullptr;
  if (!view) return;
  // The plot rectangle is relative to the view window; the screen is read at the view's place,
  // and the area under the plot is taken down to the view's bottom edge, never beyond it.
  RECT r = g_pWaveGraph->GetPlotRect();
  // Example: a plot rect {10, 20, 410, 320} becomes {10, 20, 410, 376}, and with the view at (100,
  // 50) on the screen it becomes {110, 70, 510, 426} before it is clipped to the window.
  r.bottom += kBelowPlot;
  RECT window{};
  ::GetWindowRect(view, &window);
  ::OffsetRect(&r, window.left, window.top);
  RECT onScreen{};
  // With no overlap nothing is captured and any earlier capture is kept as it was.
  if (!::IntersectRect(&onScreen, &r, &window)) return;
  HWND desktop = ::GetDesktopWindow();
  // The desktop context uses screen coordinates, so the clipped rectangle is read in place.
  CaptureDIB(desktop, ::GetDC(desktop), onScreen, 8);
}

void CWvBmpCaptureFunc::CaptureDIB(HWND window, HDC dc, RECT area, int bits) {
  // An earlier capture's header and section are dropped first, so only one capture is held at a
  // time.
  if (held) Release();
  if (section) {
    ::DeleteObject(section);
    section = nullptr;
    pixels = nullptr;
  }
  rect = area;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (bits != 8 && bits != 16 && bits != 32) bits = DeviceBits(dc);
  info = static_cast<BITMAPINFO*>(std::calloc(1, kInfoBytes));
  // On a failed allocation `held` stays 0, so WriteBmpFile writes nothing, but the context is
  // still released as the contract requires.
  if (!info) {
    if (dc) ::ReleaseDC(window, dc);
    return;
  }
  BITMAPINFOHEADER& h = info->bmiHeader;
  h.biSize = kInfoHeaderBytes;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bits);
  h.biSizeImage = CaptureImageSize(bits, width, height);
  // The colour table is filled only when the system palette can be read; otherwise the entries
  // stay zero from calloc.
  if (bits <= 8 && dc && ::GetSystemPaletteEntries(dc, 0, 256, palette) > 0) {
    RGBQUAD* colours = ColourTable(info);
    for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{palette[i].peBlue, palette[i].peGreen, palette[i].peRed, 0};
  }
  section = ::CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (section && dc) {
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, section);
    ::BitBlt(memory, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
  }
  if (dc) ::ReleaseDC(window, dc);
  // Pixels start right after the headers and the colour table: 14 + 40 + (4 << 8) = 1078 bytes for
  // 8 bits, and 54 for 16 or 32 bits.
  const DWORD offset = kFileHeaderBytes + kInfoHeaderBytes + (bits <= 8 ? 4u << bits : 0u);
  fileHeader = BITMAPFILEHEADER{};
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfOffBits = offset;
  fileHeader.bfSize = offset + h.biSizeImage;
  held = 1;
}

int CWvBmpCaptureFunc::WriteBmpFile(const char* path) {
  // Called again after a successful write, this returns 0, because the write released the header.
  if (!held || !info) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  int written = 0;
  try {
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary;
    // An earlier picture of that name is replaced only by a complete one.
    wv::SaveReplacing<CFile>(path, flags, [&](CFile& file) {
      file.Write(&fileHeader, kFileHeaderBytes);
      file.Write(&h, kInfoHeaderBytes);
      if (h.biBitCount <= 8) file.Write(ColourTable(info), 4u << h.biBitCount);
      // The headers and table end exactly at bfOffBits, so the seek leaves the file position where
      // it already is.
      file.Seek(fileHeader.bfOffBits, CFile::begin);
      ::GdiFlush();
      if (pixels) {
        file.Write(pixels, h.biSizeImage);
      } else {
        // No pixels could be captured: the rows are written blank so the file stays whole.
        std::string blank(h.biSizeImage, '\0');
        file.Write(blank.data(), h.biSizeImage);
      }
      return true;
    });
    // Reached only when SaveReplacing returned without throwing a CException; that function's own
    // result is not examined.
    written = 1;
  } catch (CException* e) {
    e->Delete();
  }
  // The header is freed whether or not the write succeeded.
  Release();
  return written;
}

// ---- Clipboard --------------------------------------------------------------------------------

CWvClipboardBitmapFunc::~CWvClipboardBitmapFunc() { Release(); }

// The global block is freed only while this object still holds it.
void CWvClipboardBitmapFunc::Release() {
  if (blockHeld && block) {
    ::GlobalUnlock(block);
    ::GlobalFree(block);
  }
  block = nullptr;
  blockAddress = nullptr;
  blockHeld = 0;
  // The bitmap belongs to the clipboard once it was handed over.
  bitmap = nullptr;
  bitmapHeld = 0;
}

int CWvClipboardBitmapFunc::AllocBlock(std::size_t bytes) {
  if (blockHeld && block) {
    ::GlobalUnlock(block);
    ::GlobalFree(block);
  }
  // A moveable block is locked at once so its address can seed CreateBitmap; if either step fails,
  // nothing is held and 0 is returned.
  block = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  blockAddress = block ? ::GlobalLock(block) : nullptr;
  if (!block || !blockAddress) {
    if (block) ::GlobalFree(block);
    block = nullptr;
    blockAddress = nullptr;
    blockHeld = 0;
    return 0;
  }
  blockHeld = 1;
  return 1;
}

void CWvClipboardBitmapFunc::CaptureGraphArea(HWND view) {
  if (!g_pWaveGraph || !view) return;
  const RECT r = g_pWaveGraph->GetViewClientRect();
  // An inverted client rectangle yields a 0 x 0 capture rather than a negative size.
  const int width = std::max<int>(r.right - r.left, 0);
  const int height = std::max<int>(r.bottom - r.top, 0);
  HDC dc = ::GetDC(view);
  const int b = DeviceBits(dc);
  // Only the block size is rounded to 8, 16 or 32 bits; a 24-bit device gets a 32-bit-row block,
  // while CreateBitmap below still uses the device's own depth.
  const int depth = b == 8 ? 8 : (b == 16 ? 16 : 32);
  if (!AllocBlock(CaptureImageSize(depth, width, height))) {
    if (dc) ::ReleaseDC(view, dc);
    ::MessageBox(view, "グローバルメモリ確保エラー", nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  if (bitmapHeld) bitmapHeld = 0;  // the clipboard owns the previous one
  HBITMAP made = ::CreateBitmap(width, height, 1, b, blockAddress);
  if (!made) {
    if (dc) ::ReleaseDC(view, dc);
    return;
  }
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, made);
  ::BitBlt(memory, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  if (dc) ::ReleaseDC(view, dc);
  bitmap = made;
  bitmapHeld = 1;
}

void CWvClipboardBitmapFunc::CopyGraphToClipboard() {
  HWND view = g_pWaveGraph ? g_pWaveGraph->view : nullptr;
  if (!view || !::OpenClipboard(view)) return;
  // Clearing `bitmap` first means a failed capture leaves nothing to hand over, so the clipboard
  // is emptied only when a new bitmap exists; it is closed in every case once opened.
  bitmap = nullptr;
  CaptureGraphArea(view);
  if (bitmap) {
    ::EmptyClipboard();
    ::SetClipboardData(CF_BITMAP, bitmap);
  }
  ::CloseClipboard();
}
