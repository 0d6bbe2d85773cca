// A second program on the analog I/O library, for the tests of the shared kernel: it opens
// the first board and reports on standard output what the library answered.
//
//   kvsa_test_client hold       open, report, keep the board until standard input closes
//   kvsa_test_client acquire    open, start sampling, report, keep sampling until killed
//   kvsa_test_client open-exit  open, report, exit
//   kvsa_test_client detect     open and reset the board and read what it offers, as the
//                               recorder does at its start; report the reset's answer; keep
//                               the board until standard input closes
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "outside/kvsa/kvsa.h"

namespace {

SHORT OpenFirst(LONG* result) {
  char name[KVSA_NAME_FIELD] = {};
  char model[KVSA_NAME_FIELD] = {};
  SHORT id = 0;
  *result = VsaQueryDeviceName(0, name, model);
  if (*result == KVSA_OK) *result = VsaInit(name, &id);
  return id;
}

void Report(const char* what, LONG result) {
  std::printf("%s %ld\n", what, static_cast<long>(result));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  LONG result = 0;
  SHORT id = OpenFirst(&result);
  if (std::strcmp(command, "acquire") == 0 && result == KVSA_OK) {
    VsaSetAiChannels(id, 4);
    VsaSetAiSamplingClock(id, 1000.0f);
    VsaSetAiStopTimes(id, 2147483647);
    VsaResetAiMemory(id);
    result = VsaStartAi(id);
  }
  Report("open", result);
  if (std::strcmp(command, "detect") == 0 && result == KVSA_OK) {
    SHORT channels = 0, bits = 0, range = 0;
    Report("reset", VsaResetDevice(id));
    VsaGetAiMaxChannels(id, &channels);
    VsaGetAiResolution(id, &bits);
    VsaGetAiRange(id, 0, &range);
  }
  if (std::strcmp(command, "open-exit") == 0) return result == KVSA_OK ? VsaExit(id) : 0;
  if (std::strcmp(command, "acquire") == 0) {
    for (;;) pause();
  }
  char line[16];
  while (read(0, line, sizeof line) > 0) {}
  Report("exit", result == KVSA_OK ? VsaExit(id) : 0);
  return 0;
}
