// Registers the runners of the display-condition dialogs with the program's dialog table.
#pragma once

namespace wv::bars {
void RegisterDisplayDialogs();
}  // namespace wv::bars
