// A window's picture, made when something first draws into it or shows it, at the window's
// size of that moment. Sizes a window passes through before it is painted (while a frame and
// its bars are created and laid out) cost no raster; what a made picture shows afterwards is
// what a picture remade at every size would show: the part inside every size since, the rest
// white.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/raster.h"

namespace wv::win {

class WindowPictureStore {
 public:
  // The window's size changed.
  void Resize(int width, int height);
  // The picture at the window's size, made now when it is missing or of an older size.
  const std::shared_ptr<gdi::Raster>& Get();
  // Grows with every drawing into the picture and every picture made: a compositor that sees
  // the same figure has nothing new to show.
  std::uint64_t Version() const { return retiredVersions_ + (raster_ ? raster_->Version() : 0); }

 private:
  int width_ = 1, height_ = 1;
  int keptWidth_ = 0, keptHeight_ = 0;  // the part of raster_ inside every size since it was made
  std::shared_ptr<gdi::Raster> raster_;
  std::uint64_t retiredVersions_ = 0;  // the versions of the pictures replaced, and one for each
};

}  // namespace wv::win
