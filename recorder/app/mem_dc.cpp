/*
 * Keeps a white off-screen bitmap at least as large as the view's client area and composes the
 * main window's caption. CreateForWindow makes the context and bitmap, FollowClientSize only ever
 * enlarges them, and Release puts the first bitmap back before deleting. The caption is the base
 * text with job and detail texts, then the free sample memory and the last file read.
 */
#include "recorder/app/mem_dc.h"
#include "recorder/files/data_file_func.h"

#include <algorithm>

#include "recorder/acquisition/ad_record_func.h"
#include "recorder/core/published.h"
#include "recorder/core/sample_memory.h"

namespace wv::app {
const char kCaptionBase[] = "Sigmont Pro VKM Ver1.1【無償版】";
}

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
}

CWvMemDC::~CWvMemDC() { Release(); }

BOOL CWvMemDC::CreateForWindow(CWnd* window) {
  view = window;
  // The window is kept even when invalid, and UpdateCaption checks it again before use.
  if (!window || !::IsWindow(window->m_hWnd)) return FALSE;
  Release();
  CRect client;
  window->GetClientRect(&client);
  CClientDC dc(window);
  if (!CreateCompatibleDC(&dc)) return FALSE;
  // A zero-sized client area still gets a 1×1 bitmap.
  const int width = std::max<int>(client.Width(), 1);
  const int height = std::max<int>(client.Height(), 1);
  if (!bitmap.CreateCompatibleBitmap(&dc, width, height)) {
    DeleteDC();
    return FALSE;
  }
  // The context's first bitmap is kept by handle so Release can select it back in.
  oldBitmap_ = ::SelectObject(m_hDC, bitmap.m_hObject);
  size_ = CSize(width, height);
  FillSolidRect(CRect(0, 0, width, height), kWhite);
  return TRUE;
}

bool CWvMemDC::FollowClientSize(CWnd* window) {
  if (!window || !::IsWindow(window->m_hWnd) || !m_hDC) return false;
  CRect client;
  window->GetClientRect(&client);
  // The bitmap never shrinks. At 800×600 with a 1000×500 client area, the new bitmap is 1000×600.
  if (client.Width() <= size_.cx && client.Height() <= size_.cy) return false;
  CClientDC dc(window);
  const int width = std::max<int>(client.Width(), size_.cx);
  const int height = std::max<int>(client.Height(), size_.cy);
  ::SelectObject(m_hDC, oldBitmap_);
  bitmap.DeleteObject();
  if (!bitmap.CreateCompatibleBitmap(&dc, width, height)) {
    // A zero size marks that no bitmap is held after the failure.
    size_ = CSize(0, 0);
    return false;
  }
  ::SelectObject(m_hDC, bitmap.m_hObject);
  size_ = CSize(width, height);
  FillSolidRect(CRect(0, 0, width, height), kWhite);
  // The next paint is asked for a white picture.
  clearFlag = 1;
  return true;
}

void CWvMemDC::Release() {
  if (m_hDC) {
    if (oldBitmap_) ::SelectObject(m_hDC, oldBitmap_);
    DeleteDC();
  }
  oldBitmap_ = nullptr;
  if (bitmap.m_hObject) bitmap.DeleteObject();
  size_ = CSize(0, 0);
}

void CWvMemDC::SetCaption(const CString& jobText, const CString& detailText, BOOL takeFileName) {
  caption = wv::app::kCaptionBase;
  // A job text "ECG" adds "    『 ECG 』" after the base caption.
  if (!jobText.IsEmpty()) caption += CString("    『 ") + jobText + " 』";
  if (!detailText.IsEmpty()) caption += CString("    〔 ") + detailText + " 〕";
  if (takeFileName)
    UpdateCaptionWithFile();
  else
    UpdateCaption();
}

void CWvMemDC::UpdateCaptionWithFile() {
  // The data-file object names the file read last.
  if (!g_pADRecord || g_pADRecord->fileLoaded != 1)
    fileName.Empty();
  else if (g_pDataFile)
    fileName = g_pDataFile->GetCurrentFileName().c_str();
  UpdateCaption();
}

CString CWvMemDC::ComposeCaption() const {
  CString memory;
  const double bytes = g_pSampleMem ? static_cast<double>(g_pSampleMem->bufferBytes) : 0.0;
  // The bytes are shown in megabytes: 3145728 bytes print as 3.00.
  memory.Format("   (Available Size=%-6.2fMbye)", bytes / 1024.0 / 1024.0);
  CString text = caption + memory;
  if (!fileName.IsEmpty()) text += CString("  file = ") + fileName;
  return text;
}

void CWvMemDC::UpdateCaption() {
  if (!view || !::IsWindow(view->m_hWnd)) return;
  // The caption goes to the view's owner, or to its parent when there is no owner.
  CWnd* target = view->GetOwner();
  if (!target) target = view->GetParent();
  if (target) target->SetWindowText(ComposeCaption());
}
