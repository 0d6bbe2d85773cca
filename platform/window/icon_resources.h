// The pictures behind icon resources, for code that must know whether a program has an icon.
#pragma once

#include <memory>

#include "platform/gdi/raster.h"
#include "platform/window/winuser.h"

namespace wv::win {

// The picture of icon resource `id`; null when none was registered.
std::shared_ptr<gdi::Raster> IconPicture(UINT id);

}  // namespace wv::win
