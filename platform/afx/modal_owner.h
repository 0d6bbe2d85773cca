// Who owns a modal window of the framework (a message box, a dialog, a property sheet), and
// which top-level window stays disabled while it is up.
#pragma once

#include "platform/window/winuser.h"

namespace wv::afx {

// While it lives, a modal window's owner is chosen and the top-level window of the owner
// chain is disabled as well, so that neither it nor its caption buttons take input until the
// modal window ends:
// - the owner is `parent`'s top-level window; without a parent, the main window's last active
//   popup (the dialog or box already open in front of it, if any);
// - the top-level window is the root of the owner's chain of owners; it is disabled when it is
//   enabled and is not the owner itself (the modal loop disables its owner on its own).
class ModalOwner {
 public:
  explicit ModalOwner(HWND parent);
  ~ModalOwner();
  ModalOwner(const ModalOwner&) = delete;
  ModalOwner& operator=(const ModalOwner&) = delete;

  HWND Owner() const { return owner_; }

 private:
  HWND owner_ = nullptr;
  HWND disabledTop_ = nullptr;
};

}  // namespace wv::afx
