// Copying the family blocks between the system buffer and the driver's 64-bit layout.
//
// A 64-bit caller's block is the driver's layout byte for byte. A 32-bit caller's block
// has every pointer-width field 4 bytes wide and the fields behind it moved up; each layout
// is described below as runs of fields that move together. Pointers from a 32-bit caller
// are widened with their sign on the way in and never written back.
#include <cstring>

#include "driver/frame/drv_frame.h"

namespace {

struct Run {
  USHORT offset32;
  USHORT offset64;
  USHORT bytes;
  bool pointer;  // a 4-byte pointer in the 32-bit layout, 8 bytes in the 64-bit one
};

struct Layout {
  const Run* runs;
  int count;
  ULONG size64;
  ULONG size32;
  ULONG resultOffset32;
  ULONG resultOffset64;
  bool resultCopiedIn;
};

constexpr Run kAiRuns[] = {
    {0, 0, 8, false},      {8, 8, 4, true},        {12, 16, 1148, false}, {1160, 1164, 4, true},
    {1164, 1172, 4, true}, {1168, 1180, 4, false}, {1172, 1184, 4, true}, {1176, 1192, 1056, false},
};
constexpr Run kAoRuns[] = {
    {0, 0, 8, false},      {8, 8, 4, true},         {12, 16, 1104, false}, {1116, 1120, 4, true},
    {1120, 1128, 4, true}, {1124, 1136, 12, false}, {1136, 1148, 4, true}, {1140, 1156, 1048, false},
};
constexpr Run kCntRuns[] = {
    {0, 0, 20, false}, {20, 20, 4, true},  {24, 28, 4, true}, {28, 36, 4, false},
    {32, 40, 4, true}, {36, 48, 4, false}, {40, 52, 4, true}, {44, 60, 1060, false},
};
constexpr Run kTmRuns[] = {
    {0, 0, 16, false},
    {16, 16, 4, true},
    {20, 24, 4, true},
    {24, 32, 1052, false},
};

constexpr Layout kAi = {kAiRuns, 8, VSA_AI_BLOCK_SIZE, VSA_AI_BLOCK32_SIZE, 1084, 1088, false};
constexpr Layout kAo = {kAoRuns, 8, VSA_AO_BLOCK_SIZE, VSA_AO_BLOCK32_SIZE, 1068, 1072, false};
constexpr Layout kCnt = {kCntRuns, 8, VSA_CNT_BLOCK_SIZE, VSA_CNT_BLOCK32_SIZE, 0, 0, false};
constexpr Layout kTm = {kTmRuns, 4, VSA_TM_BLOCK_SIZE, VSA_TM_BLOCK32_SIZE, 0, 0, true};

constexpr ULONG Covered(const Run* runs, int count) {
  ULONG total = 0;
  for (int i = 0; i < count; ++i) total += runs[i].bytes;
  return total;
}
static_assert(Covered(kAiRuns, 8) == VSA_AI_BLOCK32_SIZE);
static_assert(Covered(kAoRuns, 8) == VSA_AO_BLOCK32_SIZE);
static_assert(Covered(kCntRuns, 8) == VSA_CNT_BLOCK32_SIZE);
static_assert(Covered(kTmRuns, 4) == VSA_TM_BLOCK32_SIZE);
static_assert(offsetof(AI_PARAM_BLOCK32, Result) == 1084 && offsetof(AI_PARAM_BLOCK, Result) == 1088);
static_assert(offsetof(AO_PARAM_BLOCK32, Result) == 1068 && offsetof(AO_PARAM_BLOCK, Result) == 1072);

ULONG CopyIn(const Layout& layout, void* block, PIRP irp) {
  auto* to = static_cast<UCHAR*>(block);
  const auto* from = static_cast<const UCHAR*>(irp->AssociatedIrp.SystemBuffer);
  if (!IoIs32bitProcess(irp)) {
    std::memcpy(to, from, layout.size64);
    return layout.size64;
  }
  for (int i = 0; i < layout.count; ++i) {
    const Run& run = layout.runs[i];
    if (run.pointer) {
      LONG narrow;
      std::memcpy(&narrow, from + run.offset32, 4);
      LONGLONG wide = narrow;  // widened with its sign
      std::memcpy(to + run.offset64, &wide, 8);
    } else {
      std::memcpy(to + run.offset64, from + run.offset32, run.bytes);
    }
  }
  // The result of these blocks is the driver's to write: it starts at 0, not at what came in.
  if (!layout.resultCopiedIn) std::memset(to + layout.resultOffset64, 0, 4);
  return layout.size32;
}

ULONG CopyOut(const Layout& layout, const void* block, PIRP irp) {
  const auto* from = static_cast<const UCHAR*>(block);
  auto* to = static_cast<UCHAR*>(irp->AssociatedIrp.SystemBuffer);
  if (!IoIs32bitProcess(irp)) {
    std::memcpy(to, from, layout.size64);
    return layout.size64;
  }
  for (int i = 0; i < layout.count; ++i) {
    const Run& run = layout.runs[i];
    if (!run.pointer) std::memcpy(to + run.offset32, from + run.offset64, run.bytes);
  }
  return layout.size32;
}

}  // namespace

ULONG DrvCopyInAiBlock(PAI_PARAM_BLOCK block, PIRP irp) { return CopyIn(kAi, block, irp); }
ULONG DrvCopyInAoBlock(PAO_PARAM_BLOCK block, PIRP irp) { return CopyIn(kAo, block, irp); }
ULONG DrvCopyInCntBlock(PCNT_PARAM_BLOCK block, PIRP irp) { return CopyIn(kCnt, block, irp); }
ULONG DrvCopyInTmBlock(PTM_PARAM_BLOCK block, PIRP irp) { return CopyIn(kTm, block, irp); }
ULONG DrvCopyOutAiBlock(PAI_PARAM_BLOCK block, PIRP irp) { return CopyOut(kAi, block, irp); }
ULONG DrvCopyOutAoBlock(PAO_PARAM_BLOCK block, PIRP irp) { return CopyOut(kAo, block, irp); }
ULONG DrvCopyOutCntBlock(PCNT_PARAM_BLOCK block, PIRP irp) { return CopyOut(kCnt, block, irp); }
ULONG DrvCopyOutTmBlock(PTM_PARAM_BLOCK block, PIRP irp) { return CopyOut(kTm, block, irp); }

ULONG DrvAiBlockSize(PIRP irp) { return IoIs32bitProcess(irp) ? kAi.size32 : kAi.size64; }
ULONG DrvAoBlockSize(PIRP irp) { return IoIs32bitProcess(irp) ? kAo.size32 : kAo.size64; }
ULONG DrvCntBlockSize(PIRP irp) { return IoIs32bitProcess(irp) ? kCnt.size32 : kCnt.size64; }
ULONG DrvTmBlockSize(PIRP irp) { return IoIs32bitProcess(irp) ? kTm.size32 : kTm.size64; }
