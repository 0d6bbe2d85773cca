/*
 * Keeps one process-wide copy of the registered hooks; FocusView skips the call when no focus hook
 * is set.
 */
#include "recorder/core/view_link.h"

namespace {
WvViewLink g_viewLink;
}

void SetViewLink(const WvViewLink& link) { g_viewLink = link; }
const WvViewLink& GetViewLink() { return g_viewLink; }

void FocusView() {
  if (g_viewLink.focusView) g_viewLink.focusView();
}
