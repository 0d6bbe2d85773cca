#include "platform/afx/modal_owner.h"

#include "platform/afx/afx_app.h"

namespace wv::afx {

ModalOwner::ModalOwner(HWND parent) {
  HWND h = parent;
  if (!h) {
    CWnd* main = AfxGetMainWnd();
    h = main ? main->GetSafeHwnd() : nullptr;
    if (!h) h = ::GetActiveWindow();  // a program without a main window
  }
  if (!h || !::IsWindow(h)) return;
  // A popup cannot be owned by a child window: its top-level window owns it.
  h = ::GetAncestor(h, GA_ROOT);
  const HWND top = ::GetAncestor(h, GA_ROOTOWNER);
  owner_ = parent ? h : ::GetLastActivePopup(h);
  if (top && top != owner_ && ::IsWindowEnabled(top)) {
    ::EnableWindow(top, FALSE);
    disabledTop_ = top;
  }
}

ModalOwner::~ModalOwner() {
  if (disabledTop_ && ::IsWindow(disabledTop_)) ::EnableWindow(disabledTop_, TRUE);
}

}  // namespace wv::afx
