#include "outside/kvsa/kvsa_standin.h"

#include "outside/kvsa/board_host.h"
#include "platform/base/mbcs.h"
#include "platform/kernel/kernel_sharing.h"

void VsaStandInConfigure(const char* const* descriptions, int count, BOOL virtualClock) {
  std::vector<std::u16string> boards;
  // Null entries are skipped, and each CP932 description becomes UTF-16.
  for (int i = 0; descriptions != nullptr && i < count; ++i)
    if (descriptions[i] != nullptr) boards.push_back(wv::mbcs::Cp932ToUtf16(descriptions[i]));
  kvsa::ReconfigureBoards(std::move(boards), virtualClock != FALSE);
}

void VsaStandInAdvanceClock(DWORD milliseconds) { kvsa::AdvanceBoardClock(milliseconds); }

unsigned long long VsaStandInHostCalls() { return ks::KernelHostCallsSent(); }
