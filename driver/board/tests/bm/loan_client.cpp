// A second program for the bus-master tests: it lends its own memory to a board through the
// shared kernel host of a platform root and reports what the bus master left in it.
//
//   driver_bm_loan_client <platform root> <interface link> <words>
//
// It prints "lent <address in hexadecimal>" once the loan pends, then answers one command a
// line on standard input: "show" prints the words in hexadecimal on one line, "end" waits
// for the loan to come back and prints "ended <status in hexadecimal>".
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/kvsa_types.h"
#include "platform/base/files.h"
#include "platform/base/mbcs.h"
#include "platform/kernel/kernel_sharing.h"
#include "platform/kernel/user_io.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  wv::SetPlatformRoot(argv[1]);
  ks::UseSharedKernelHost({});  // the test serves the root: no host is started from here
  const std::size_t words = std::strtoul(argv[3], nullptr, 10);
  std::vector<std::uint32_t> memory(words, 0xEEEEEEEEu);
  KS_HANDLE handle = KsCreateFile(wv::mbcs::Utf8ToUtf16(argv[2]), static_cast<ULONG>(getpid()));
  if (!handle) {
    std::printf("open-failed %lu\n", static_cast<unsigned long>(KsGetLastError()));
    return 1;
  }
  KS_OVERLAPPED loan;
  KsDeviceIoControl(handle, IOCTL_VSA_AI_ATTACH_USER_BUFFER, nullptr, 0, memory.data(),
                    static_cast<ULONG>(words * sizeof(std::uint32_t)), nullptr, &loan);
  std::printf("lent %llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(memory.data())));
  std::fflush(stdout);
  char line[64];
  while (std::fgets(line, sizeof line, stdin)) {
    if (std::strncmp(line, "show", 4) == 0) {
      for (std::uint32_t word : memory) std::printf("%x ", word);
      std::printf("\n");
    } else if (std::strncmp(line, "end", 3) == 0) {
      ULONG bytes = 0;
      KsGetOverlappedResult(handle, &loan, &bytes, TRUE);
      std::printf("ended %lx\n", static_cast<unsigned long>(loan.Internal));
    }
    std::fflush(stdout);
  }
  KsCloseHandle(handle);
  return 0;
}
