// Puts the editing dialogs and panels in place of the "not available" answers of the work bars
// and the view (called once at start-up).
#pragma once

namespace wv::editing {
void RegisterEditingDialogs();
}  // namespace wv::editing
