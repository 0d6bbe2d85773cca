// The clipboard of the process (CF_TEXT, CF_BITMAP and CF_DIB) and the movable global memory
// blocks that carry clipboard text and packed DIBs. While the program is shown on a display the
// clipboard is the desktop's too (desktop_link.h).
#pragma once

#include <optional>
#include <string>

#include "platform/base/wintypes.h"
#include "platform/gdi/wingdi.h"

// ---- Global memory ----
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Returns nullptr on success, the handle when it was not a valid block.
HGLOBAL GlobalFree(HGLOBAL memory);

// ---- Clipboard ----
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
// Fails while another window of another thread holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Needs the clipboard open; the caller becomes its owner.
BOOL EmptyClipboard();
// The clipboard takes the handle (a global block of CP932 text with its terminating zero, a
// bitmap, or a global block holding a packed DIB: its header, colour table and pixels) and frees
// it when emptied. Needs the clipboard open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own handle (the caller must not free it). Needs the clipboard open. A bitmap
// is made from a DIB and a DIB from a bitmap when only the other is there.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
int CountClipboardFormats();

namespace wv::clip {

// Conveniences over the calls above for an open clipboard.
bool SetText(const std::string& cp932);
std::optional<std::string> GetText();

}  // namespace wv::clip
