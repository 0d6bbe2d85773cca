// The exports that have no driver behaviour here: they exist, so a program that binds the
// whole library finds them, and answer that the function is not supported.
#include "outside/kvsa/kvsa.h"

#define KVSA_DEFINE_DRIVEN(version, name, parameters)
#define KVSA_DEFINE_UNSUPPORTED(version, name, parameters) \
  LONG name parameters { return KVSA_ERR_NOT_SUPPORTED; }
#define KVSA_DEFINE(kind, version, name, parameters) KVSA_DEFINE_##kind(version, name, parameters)
KVSA_FUNCTIONS(KVSA_DEFINE)
