// The frame and the windows it owns: its modal state, and its caption while one of its bars is
// the active window.
#include <vector>

#include "platform/afx/afx_frame.h"

namespace {

HWND OwnerChainTop(HWND hwnd) { return hwnd ? ::GetAncestor(hwnd, GA_ROOTOWNER) : nullptr; }

// The visible, enabled top-level windows owned (directly or through others) by `frame`.
std::vector<HWND> EnabledOwnedWindows(HWND frame) {
  struct Search {
    HWND frame;
    std::vector<HWND> found;
  } search{frame, {}};
  ::EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (h != s->frame && OwnerChainTop(h) == s->frame && ::IsWindowVisible(h) && ::IsWindowEnabled(h))
          s->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

void CFrameWnd::BeginModalState() {
  if (inModalState_) return;
  inModalState_ = true;
  // The modal window is still hidden when its owner is disabled (it shows once the owner
  // waits), so it is not among the windows disabled here.
  disabledForModal_ = EnabledOwnedWindows(m_hWnd);
  for (HWND h : disabledForModal_) ::EnableWindow(h, FALSE);
}

void CFrameWnd::EndModalState() {
  if (!inModalState_) return;
  inModalState_ = false;
  const std::vector<HWND> windows = std::move(disabledForModal_);
  disabledForModal_.clear();
  for (HWND h : windows)
    if (::IsWindow(h)) ::EnableWindow(h, TRUE);
}

void CFrameWnd::OnEnable(BOOL enable) {
  CWnd::OnEnable(enable);
  if (enable)
    EndModalState();
  else
    BeginModalState();
  DrawCaptionFor(::GetActiveWindow());
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CWnd::OnActivate(state, other, minimized);
  DrawCaptionFor(state == WA_INACTIVE ? other->GetSafeHwnd() : m_hWnd);
}

LRESULT CFrameWnd::OnOwnedActivate(WPARAM nowActive, LPARAM) {
  DrawCaptionFor(reinterpret_cast<HWND>(nowActive));
  return 0;
}

void CFrameWnd::DrawCaptionFor(HWND active) {
  bool drawnActive = active == m_hWnd;
  if (active && active != m_hWnd && OwnerChainTop(active) == m_hWnd && ::IsWindowVisible(active) &&
      ::IsWindowEnabled(active)) {
    const auto style = static_cast<DWORD>(::GetWindowLong(active, GWL_STYLE));
    drawnActive = !(style & WS_CHILD) && (style & WS_CAPTION) != WS_CAPTION;
  }
  drawnActive = drawnActive && IsWindowEnabled();
  CWnd::DefWindowProc(WM_NCACTIVATE, drawnActive ? TRUE : FALSE, 0);
}
