/*
 * Makes a window's picture lazily: Resize only records the size and narrows the kept top-left
 * region, while Get builds a white raster at the current size, copies the kept region from the old
 * one and adds the old raster's version to the retired count.
 */
#include "platform/window/window_picture.h"

#include <algorithm>
#include <cstring>

namespace wv::win {

namespace {
constexpr std::uint32_t kBlankPixel = 0x00FFFFFF;
}

void WindowPictureStore::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  keptWidth_ = std::min(keptWidth_, width_);
  keptHeight_ = std::min(keptHeight_, height_);
}

const std::shared_ptr<gdi::Raster>& WindowPictureStore::Get() {
  if (raster_ && raster_->Width() == width_ && raster_->Height() == height_ && keptWidth_ == width_ &&
      keptHeight_ == height_)
    return raster_;
  auto made = std::make_shared<gdi::Raster>(width_, height_, kBlankPixel);
  if (raster_) {
    for (int y = 0; y < keptHeight_; ++y)
      std::memcpy(made->Row(y), raster_->Row(y), static_cast<std::size_t>(keptWidth_) * sizeof(std::uint32_t));
    retiredVersions_ += raster_->Version();
  }
  // Counting the remake itself changes Version even when nothing has been drawn yet.
  ++retiredVersions_;
  raster_ = std::move(made);
  keptWidth_ = width_;
  keptHeight_ = height_;
  return raster_;
}

}  // namespace wv::win
