// The clipboard of the process (CF_TEXT and CF_BITMAP) and the movable global memory blocks
// that carry clipboard text.
#pragma once

#include <functional>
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
// The clipboard takes the handle (a global block of CP932 text with its terminating zero,
// or a bitmap) and frees it when emptied. Needs the clipboard open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's own handle (the caller must not free it). Needs the clipboard open.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
int CountClipboardFormats();

namespace wv::clip {

// Conveniences over the calls above for an open clipboard.
bool SetText(const std::string& cp932);
std::optional<std::string> GetText();
// Called with the CP932 text whenever text is put on the clipboard (the screen's presenter
// hands it to the desktop); nullptr removes the hook.
void SetTextListener(std::function<void(const std::string& cp932)> listener);

}  // namespace wv::clip
