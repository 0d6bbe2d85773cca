// What one installation changed in the program folder, so that a failed installation leaves
// the machine as it found it: the folder, files and links it made are taken away, and the
// files of an earlier installation, set aside under another name while the new ones are
// copied, are put back. Only a complete installation lets the earlier files go.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

class InstallUndo {
 public:
  InstallUndo() = default;
  InstallUndo(const InstallUndo&) = delete;
  InstallUndo& operator=(const InstallUndo&) = delete;

  void MadeFolder(const std::string& path) { folder_ = path; }
  // Notes `path` as made when it was not there before the step that makes it.
  void MadeFileUnlessThere(const std::string& path, bool wasThere) {
    if (!wasThere) made_.push_back(path);
  }
  // A copy of `path` set aside by an installation that was cut short (killed, or the power gone)
  // is the earlier installation; whatever that run left at `path` is only part of its copy. The
  // copy is kept aside as if this run had set it aside: put back by Undo, let go by Keep.
  void TakeOverEarlier(const std::string& path);
  // Moves the file at `path` out of the way of its replacement (a rename: a full disk cannot
  // stop it) and keeps it until Keep or Undo. A read-only file or a folder stays where it is, so
  // that a copy or link over it is refused as it would be without this. Nothing when a copy of
  // `path` is already kept aside.
  void SetAside(const std::string& path);
  // Takes away what was made and puts the earlier files back.
  void Undo();
  // The installation is complete: the earlier files set aside go.
  void Keep();

 private:
  struct Aside {
    std::string path;
    DWORD attributes;
  };
  bool KeptAside(const std::string& path) const;
  std::string folder_;
  std::vector<std::string> made_;
  std::vector<Aside> asides_;
};
