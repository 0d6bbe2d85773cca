// A library that reports 300 devices "DEV000" to "DEV299" of the model "Demo Device" and
// counts the enumeration calls; every other function of the list answers 0.
#define VsaQueryDeviceName UnusedQueryDeviceName
#include <cstdio>

#include "outside/kvsa/kvsa.h"

#define MANY_DEFINE(kind, version, name, parameters) \
  LONG name parameters { return 0; }
KVSA_FUNCTIONS(MANY_DEFINE)
#undef VsaQueryDeviceName

namespace {
int g_queries = 0;
}

extern "C" __attribute__((visibility("default"))) LONG VsaQueryDeviceName(SHORT index, LPSTR deviceName,
                                                                          LPSTR boardModel) {
  ++g_queries;
  if (index < 0 || index >= 300) return KVSA_ERR_NO_DEVICE;
  std::snprintf(deviceName, 64, "DEV%03d", index);
  std::snprintf(boardModel, 64, "Demo Device");
  return 0;
}

extern "C" __attribute__((visibility("default"))) int ManyDevicesQueries() { return g_queries; }
