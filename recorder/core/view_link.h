// What the core asks of the view and the graph engine, reached through hooks they register at
// start-up (the view and the engine come later and depend on this library, not the reverse).
#pragma once

#include <cstdint>

struct WvViewLink {
  // Gives the keyboard focus to the view before a question or a long operation.
  void (*focusView)() = nullptr;
  // Sets the graph engine's display window to start 0, end n, width n.
  void (*setDisplayWindow)(std::int64_t samples) = nullptr;
};

void SetViewLink(const WvViewLink& link);
const WvViewLink& GetViewLink();
// Calls the focus hook when one is registered.
void FocusView();
