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
  // Moves the file at `path` out of the way of its replacement (a rename: a full disk cannot
  // stop it) and keeps it until Keep or Undo. A read-only file or a folder stays where it is, so
  // that a copy or link over it is refused as it would be without this.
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
  std::string folder_;
  std::vector<std::string> made_;
  std::vector<Aside> asides_;
};
