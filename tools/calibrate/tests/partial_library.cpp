// Every function of the analog I/O library's list answering 0; the version script keeps
// VsaGetAiTransferLap (a "1.10" function) from being exported.
#include "outside/kvsa/kvsa.h"

#define PARTIAL_DEFINE(kind, version, name, parameters) \
  LONG name parameters { return 0; }
KVSA_FUNCTIONS(PARTIAL_DEFINE)
