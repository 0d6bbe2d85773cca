// The bus-master controller while it runs: enabling the directions with their interrupt
// masks, interrupt counts, stop and reset, the interrupt service, positions with their laps,
// and the copies of transfer mode 1 between the packets and the caller's buffer.
#include <cstring>

#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"

namespace {

// Bits set in an EnableMask are status bits the ISR ignores. The ring output mask differs from the
// one-pass mask only in bit 0x02.
constexpr USHORT kInputRunMask = 0x7F8A;
constexpr USHORT kOutputRingRunMask = 0x7FB2;
constexpr USHORT kOutputRunMask = 0x7FB0;
constexpr ULONG kInputWrapBit = BM_STATUS_WRAP;
// Output status occupies the upper 16 bits of the shared status register, so its wrap bit is
// shifted by 16.
constexpr ULONG kOutputWrapBit = BM_STATUS_WRAP << 16;
constexpr ULONG kWrapSuspect = 20000;  // a position this low may follow a wrap not yet counted

bool ValidDirection(USHORT direction) { return direction == BM_DIRECTION_INPUT || direction == BM_DIRECTION_OUTPUT; }

// Copies bytes between the packets (as one run of PacketSize pieces) and a flat buffer.
void PacketCopy(BM_DIRECTION* d, ULONGLONG packetOffset, UCHAR* flat, ULONGLONG bytes, bool toPackets) {
  // Example with PacketSize 102400: offset 250000 is packet 2 at 45200 within it, and the first
  // piece is up to 57200 bytes.
  while (bytes > 0) {
    const ULONG p = static_cast<ULONG>(packetOffset / d->PacketSize);
    const ULONG within = static_cast<ULONG>(packetOffset % d->PacketSize);
    // An offset past the last packet ends the copy early and leaves the rest of the flat buffer
    // untouched.
    if (p >= d->PacketCount) return;
    ULONGLONG piece = d->PacketSize - within;
    if (piece > bytes) piece = bytes;
    UCHAR* packet = static_cast<UCHAR*>(d->Packets[p].VirtualAddress) + within;
    if (toPackets)
      std::memcpy(packet, flat, static_cast<size_t>(piece));
    else
      std::memcpy(flat, packet, static_cast<size_t>(piece));
    flat += piece;
    packetOffset += piece;
    bytes -= piece;
  }
}

}  // namespace

ULONG DrvBmResetCounters(BUS_MASTER* bm, USHORT directions) {
  if (directions == 0 || directions > BM_DIRECTION_BOTH) return BM_BAD_ARGUMENT;
  // Each direction named must have a lent caller buffer; otherwise nothing changes and BM_RUNNING
  // is answered.
  if (((directions & BM_DIRECTION_INPUT) && !bm->In.UserVa) || ((directions & BM_DIRECTION_OUTPUT) && !bm->Out.UserVa))
    return BM_RUNNING;
  KIRQL irql;
  KeAcquireSpinLock(&bm->BmLock, &irql);
  if (directions & BM_DIRECTION_INPUT) {
    bm->In.WrapCount = 0;
    bm->In.KeptStatus = 0;
    bm->In.LastPosition = 0;
    bm->In.EnableMask = kInputRunMask;
  } else {
    bm->In.KeptStatus = 0;
  }
  if (directions & BM_DIRECTION_OUTPUT) {
    bm->Out.WrapCount = 0;
    bm->Out.KeptStatus = 0;
    bm->Out.EnableMask = bm->Out.RingFlag ? kOutputRingRunMask : kOutputRunMask;
  } else {
    bm->Out.KeptStatus = 0;
  }
  // The input mask goes in the low half and the output mask in the high half, matching the
  // register layout.
  const ULONG masks = (static_cast<ULONG>(bm->Out.EnableMask) << 16) | bm->In.EnableMask;
  DrvBmWriteRegister(bm, BM_REG_INT_ENABLE, masks);
  // The status register clears the bits written to it, as the ISR's write-back shows. Writing
  // ~masks clears the pending bits the ISR would not ignore.
  DrvBmWriteRegister(bm, BM_REG_INT_STATUS, ~masks);
  // The OR leaves a direction that is already enabled running.
  DrvBmWriteRegister(bm, BM_REG_ENABLE, DrvBmReadRegister(bm, BM_REG_ENABLE) | directions);
  KeReleaseSpinLock(&bm->BmLock, irql);
  return BM_OK;
}

ULONG DrvBmSetInterruptCount(BUS_MASTER* bm, USHORT direction, ULONG count) {
  if (!ValidDirection(direction) || count == 0 || count > BM_POSITION_MASK) return BM_BAD_ARGUMENT;
  DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_INT_COUNT), count);
  return BM_OK;
}

// The mask takes five bits at most. Bit 0 returns both directions to the idle masks and drops
// their kept status.
ULONG DrvBmSetInterruptMask(BUS_MASTER* bm, ULONG mask, BOOLEAN releaseIdle) {
  if (mask > 31) return BM_BAD_ARGUMENT;
  DrvBmWriteRegister(bm, BM_REG_INT_MASK, mask);
  if (mask & 1) {
    bm->In.EnableMask = BM_IDLE_ENABLE_MASK;
    bm->Out.EnableMask = BM_IDLE_ENABLE_MASK;
    bm->In.KeptStatus = 0;
    bm->Out.KeptStatus = 0;
  }
  if (releaseIdle) {
    const ULONG running = DrvBmReadRegister(bm, BM_REG_ENABLE);
    KIRQL cancelIrql;
    // This takes the cancel spin lock and then BmLock, the same order as the release paths. It
    // lets go of the request of each direction whose enable bit is clear.
    IoAcquireCancelSpinLock(&cancelIrql);
    KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
    for (USHORT direction : {BM_DIRECTION_INPUT, BM_DIRECTION_OUTPUT})
      if (!(running & direction)) DrvBmStopAndComplete(bm, direction);
    KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
    IoReleaseCancelSpinLock(cancelIrql);
  }
  return BM_OK;
}

ULONG DrvBmStopDirection(BUS_MASTER* bm, USHORT directions) {
  if (directions == 0 || directions > BM_DIRECTION_BOTH) return BM_BAD_ARGUMENT;
  DrvBmWriteRegister(bm, BM_REG_ENABLE, DrvBmReadRegister(bm, BM_REG_ENABLE) & ~static_cast<ULONG>(directions));
  return BM_OK;
}

void DrvBmResetDirection(BUS_MASTER* bm, USHORT direction) {
  if (!ValidDirection(direction)) return;
  // Writing 1 and then 0 pulses the direction's program register.
  DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_PROGRAM), 1);
  DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_PROGRAM), 0);
}

void DrvBmReadStatus(BUS_MASTER* bm, USHORT direction, USHORT* status) {
  *status = bm->RegBase && ValidDirection(direction)
                ? READ_PORT_USHORT(KS_PORT_USHORT(bm->RegBase + DrvBmListRegister(direction, BM_REG_LIST_LENGTH)))
                : 0;
}

void DrvBmReadPosition(BUS_MASTER* bm, USHORT direction, ULONG* low, ULONG* high) {
  BM_DIRECTION* d = DrvBmDirection(bm, direction);
  if (!d) {
    *low = *high = 0;
    return;
  }
  const ULONG value = DrvBmReadRegister(bm, DrvBmListRegister(direction, BM_REG_LIST_ADDRESS)) & BM_POSITION_MASK;
  // Near either end of the range a wrap may be pending. It is acknowledged and counted here so the
  // ISR does not count it again.
  if (value == BM_POSITION_MASK || value < kWrapSuspect) {
    const ULONG wrapBit = direction == BM_DIRECTION_INPUT ? kInputWrapBit : kOutputWrapBit;
    if (DrvBmReadRegister(bm, BM_REG_INT_STATUS) & wrapBit) {
      DrvBmWriteRegister(bm, BM_REG_INT_STATUS, wrapBit);
      d->WrapCount = d->WrapCount + 1;
    }
  }
  // The wrap count is shifted 24 bits above the register value: WrapCount 2 and value 0x100 give
  // 0x2000100.
  const ULONGLONG position = (static_cast<ULONGLONG>(d->WrapCount) << 24) + value;
  *low = static_cast<ULONG>(position);
  *high = static_cast<ULONG>(position >> 32);
}

ULONGLONG DrvBmPosition(BUS_MASTER* bm, USHORT direction) {
  ULONG low = 0, high = 0;
  DrvBmReadPosition(bm, direction, &low, &high);
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

ULONG DrvBmIsr(BUS_MASTER* bm, ULONG* inputStatus, ULONG* outputStatus) {
  *inputStatus = *outputStatus = 0;
  if (!bm->RegBase) return 0;
  const ULONG status = DrvBmReadRegister(bm, BM_REG_INT_STATUS);
  // A zero status means the interrupt is not this controller's, so 0 is answered.
  if (status == 0) return 0;
  // The status is acknowledged by writing it back before it is decoded.
  DrvBmWriteRegister(bm, BM_REG_INT_STATUS, status);
  const ULONG in = status & 0x7F & ~static_cast<ULONG>(bm->In.EnableMask);
  const ULONG out = (status >> 16) & 0x7F & ~static_cast<ULONG>(bm->Out.EnableMask);
  if (in & BM_STATUS_DONE) bm->In.DoneCount++;
  if (out & BM_STATUS_DONE) bm->Out.DoneCount++;
  if (in & BM_STATUS_ERROR) bm->In.ErrorCount++;
  for (auto [d, bits] : {std::pair{&bm->In, in}, std::pair{&bm->Out, out}}) {
    LONG kept = d->KeptStatus | static_cast<LONG>(bits);
    // Wraps are counted and removed; other unignored bits accumulate in KeptStatus until
    // DrvBmClearStatus clears them.
    if (kept & BM_STATUS_WRAP) {
      kept &= ~static_cast<LONG>(BM_STATUS_WRAP);
      d->WrapCount = d->WrapCount + 1;
    }
    d->KeptStatus = kept;
  }
  *inputStatus = static_cast<ULONG>(bm->In.KeptStatus);
  *outputStatus = static_cast<ULONG>(bm->Out.KeptStatus);
  // Answers 1 only when some unignored bit was set.
  return (in | out) ? 1 : 0;
}

void DrvBmClearStatus(BUS_MASTER* bm, ULONG inputBits, ULONG outputBits) {
  // Interlocked, because the ISR updates KeptStatus concurrently.
  InterlockedAnd(&bm->In.KeptStatus, ~static_cast<LONG>(inputBits));
  InterlockedAnd(&bm->Out.KeptStatus, ~static_cast<LONG>(outputBits));
}

void DrvBmInputPosition(BUS_MASTER* bm, ULONGLONG position, ULONG* half) {
  BM_DIRECTION* d = &bm->In;
  *half = 0;
  const ULONGLONG count = d->ElementCount;
  if (!d->MappedVa || count == 0 || d->PacketCount == 0) return;
  if (!d->RingFlag && position > count) position = count;  // a one-pass buffer stops at its end
  if (position <= d->LastPosition) return;
  ULONGLONG from = d->LastPosition;
  // More than a buffer's worth since the last call means only the newest count elements remain to
  // copy.
  if (position - from > count) from = position - count;  // older samples were overwritten
  *half = position - d->LastPosition >= count / 2 ? 1 : 0;
  auto* flat = static_cast<UCHAR*>(d->MappedVa);
  const ULONG size = d->ElementSize;
  for (ULONGLONG q = from; q < position;) {
    const ULONGLONG index = q % count;
    ULONGLONG run = count - index;
    if (run > position - q) run = position - q;
    PacketCopy(d, index * size, flat + index * size, run * size, false);
    q += run;
  }
  d->LastPosition = position;
}

ULONG DrvBmQueryPosition(BUS_MASTER* bm, ULONGLONG position, ULONG* half) {
  *half = 0;
  // Only transfer mode 1 copies from packets, so other modes are refused.
  if (bm->BmMode != 1) return BM_BAD_ARGUMENT;
  KIRQL irql;
  KeAcquireSpinLock(&bm->BmLock, &irql);
  DrvBmInputPosition(bm, position, half);
  KeReleaseSpinLock(&bm->BmLock, irql);
  return BM_OK;
}

void DrvBmOutputPosition(BUS_MASTER* bm) {
  BM_DIRECTION* d = &bm->Out;
  if (!d->MappedVa || d->PacketCount == 0) return;
  // Output copies the whole flat buffer into the packets at once.
  PacketCopy(d, 0, static_cast<UCHAR*>(d->MappedVa), static_cast<ULONGLONG>(d->ElementCount) * d->ElementSize, true);
}

void DrvBmFlushInput(BUS_MASTER* bm) {
  BM_DIRECTION* d = &bm->In;
  // Flushing applies only to mode 0 with few map registers and a pending request that holds map
  // registers.
  if (bm->BmMode != 0 || !bm->FewMapRegisters || !bm->Adapter || !d->DataRequest || !d->MapRegisterBase) return;
  PMDL mdl = d->DataRequest->MdlAddress;
  bm->Adapter->DmaOperations->FlushAdapterBuffers(bm->Adapter, mdl, d->MapRegisterBase, MmGetMdlVirtualAddress(mdl),
                                                  d->ElementCount * d->ElementSize, FALSE);
}
