// One source for the four board library stand-ins; STANDIN_PREFIX names the library's exports.
#include "outside/timerboards/timer_board_standin.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#ifndef STANDIN_PREFIX
#error "STANDIN_PREFIX must name the library's function prefix"
#endif

// Two-level pasting lets STANDIN_PREFIX expand before ## joins it, so the export's name is the
// prefix's value followed by the name, and not the word STANDIN_PREFIX itself.
#define STANDIN_JOIN2(a, b) a##b
#define STANDIN_JOIN(a, b) STANDIN_JOIN2(a, b)
// C linkage and default visibility keep each export's name unmangled and visible, so the timer
// library can bind it by the joined name.
#define STANDIN_EXPORT(type, name) \
  extern "C" __attribute__((visibility("default"))) type STANDIN_JOIN(STANDIN_PREFIX, name)
// Two levels here as well, so the string holds the prefix's expansion and not the macro's own
// name.
#define STANDIN_TEXT2(x) #x
#define STANDIN_TEXT(x) STANDIN_TEXT2(x)

namespace {

// The single control block for this library; every export and every test reads and writes this
// object.
TimerBoardStandIn g_state;

// Until a test says otherwise the library finds no board, as on a machine without one.
void ResetState() {
  const char* prefix = STANDIN_TEXT(STANDIN_PREFIX);
  g_state.initAnswer = STANDIN_NO_DEVICE;
  // The device name is the prefix followed by "00", upper-cased in the loop below: a prefix ab
  // becomes AB00.
  std::snprintf(g_state.deviceName, sizeof g_state.deviceName, "%s00", prefix);
  for (char* c = g_state.deviceName; *c != '\0'; ++c)
    *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  std::snprintf(g_state.productName, sizeof g_state.productName, "%s counter stand-in", prefix);
  g_state.periodNs = 1000;
  g_state.count = 0;
  g_state.countStep = 0;
  g_state.readAnswer = 0;
  g_state.bound = false;
  g_state.initCalls = 0;
  g_state.exitCalls = 0;
  g_state.reads = 0;
  g_state.readsWhileUnbound = 0;
}

// Runs ResetState while the library's statics are initialised, so the block already says "no
// board" before any export can be called.
[[maybe_unused]] const bool g_initialised = (ResetState(), true);

}  // namespace

STANDIN_EXPORT(LONG, TimInit)(char* deviceName, char* productName, DWORD* periodNs) {
  ++g_state.initCalls;
  if (deviceName == nullptr || productName == nullptr || periodNs == nullptr) return STANDIN_BAD_BUFFER;
  if (LONG answer = g_state.initAnswer; answer != 0) return answer;
  // An empty name asks for whatever board is there; otherwise the name must match deviceName,
  // ignoring case.
  if (deviceName[0] != '\0' && strcasecmp(deviceName, g_state.deviceName) != 0) return STANDIN_NO_DEVICE;
  // Both copies write the full 256 bytes of each field, so the caller's buffers must each hold at
  // least that much.
  std::memcpy(deviceName, g_state.deviceName, sizeof g_state.deviceName);
  std::memcpy(productName, g_state.productName, sizeof g_state.productName);
  *periodNs = g_state.periodNs;
  g_state.bound = true;
  return 0;
}

STANDIN_EXPORT(LONG, TimExit)() {
  ++g_state.exitCalls;
  g_state.bound = false;
  return 0;
}

STANDIN_EXPORT(LONG, TimReadCount)(DWORD* count) {
  ++g_state.reads;
  // Counts reads made before a successful TimInit or after TimExit, without refusing them.
  if (!g_state.bound) ++g_state.readsWhileUnbound;
  if (count == nullptr) return STANDIN_BAD_BUFFER;
  if (LONG answer = g_state.readAnswer; answer != 0) return answer;
  *count = g_state.count.fetch_add(g_state.countStep);
  return 0;
}

// Every call returns the address of the same block, so changes a test makes there are seen by the
// next export call.
STANDIN_EXPORT(TimerBoardStandIn*, StandInControl)() { return &g_state; }

STANDIN_EXPORT(void, StandInReset)() { ResetState(); }
