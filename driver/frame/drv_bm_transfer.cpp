// The caller's buffer for the bus master: taking the direct-I/O request that lends its
// pages, and the start of a direction (adapter channel, the controller's list of entries,
// programming the controller, the first output data).
#include <cstring>

#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"

namespace {

// Takes a direct-I/O request for a direction. A second request while one is held, or one
// cancelled before its cancel routine was in place, is completed at once.
void Attach(BUS_MASTER* bm, BM_DIRECTION* d, PIRP irp) {
  // Marked pending on every path, the refusals included, before the request is either kept in the
  // direction or completed below.
  IoMarkIrpPending(irp);
  NTSTATUS refusal = STATUS_SUCCESS;
  KIRQL cancelIrql;
  // The system cancel spin lock is taken before BmLock, the same order ReleaseAfterFailure uses;
  // BmLock is taken at DPC level because the cancel lock has already raised the IRQL.
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
  if (d->DataRequest) {
    refusal = STATUS_DEVICE_BUSY;  // the held request would otherwise be lost, never completed
  } else if (irp->Cancel) {
    refusal = STATUS_CANCELLED;
  } else {
    d->DataRequest = irp;
    // Set while both locks are held, so DrvCancelBusMasterIrp cannot run for this request until
    // Attach has finished recording it.
    IoSetCancelRoutine(irp, DrvCancelBusMasterIrp);
    PMDL mdl = irp->MdlAddress;
    // Only transfer mode 1 needs a system address, because it copies between packets and the
    // caller's buffer; if mapping fails MappedVa is null and DrvBmStart later reports
    // BM_NOT_COVERED.
    if (bm->BmMode == 1 && mdl) {
      // An MDL already mapped, or one over nonpaged pool, reuses its system address; any other is
      // mapped anew, cached.
      d->MappedVa = (mdl->MdlFlags & (MDL_MAPPED_TO_SYSTEM_VA | MDL_SOURCE_IS_NONPAGED_POOL))
                        ? MmGetSystemAddressForMdlSafe(mdl, HighPagePriority)
                        : MmMapLockedPagesSpecifyCache(mdl, KernelMode, MmCached, nullptr, FALSE, HighPagePriority);
    }
  }
  KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
  IoReleaseCancelSpinLock(cancelIrql);
  // Refused requests are completed only after both locks are dropped, with no bytes reported.
  if (refusal != STATUS_SUCCESS) {
    irp->IoStatus.Status = refusal;
    irp->IoStatus.Information = 0;
    IoCompleteRequest(irp, IO_NO_INCREMENT);
  }
}

// The enable register's bit 0 is input and bit 1 is output, matching the direction values 1 and 2;
// a read of 2 means output runs and input does not.
BOOLEAN DirectionRunning(const BUS_MASTER* bm, USHORT direction) {
  return (DrvBmReadRegister(bm, BM_REG_ENABLE) & direction) != 0;
}

// Lets the direction go after a failed start: its request is completed.
void ReleaseAfterFailure(BUS_MASTER* bm, USHORT direction) {
  // DrvBmStopAndComplete must be called with both locks held, taken here in the same order as
  // Attach.
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
  DrvBmStopAndComplete(bm, direction);
  KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
  IoReleaseCancelSpinLock(cancelIrql);
}

bool AppendEntry(BM_DIRECTION* d, ULONG capacity, ULONG address, ULONG length) {
  // Returns false when the list is full rather than writing past it; the caller decides whether
  // that is an error.
  if (d->EntryCount >= capacity) return false;
  d->ScatterList[d->EntryCount++] = {address, length};
  return true;
}

ULONG AllocateList(BM_DIRECTION* d, ULONG capacity) {
  // Any list left by an earlier start is freed first; the count restarts at 0 whatever the
  // allocation's outcome.
  if (d->ScatterList) ExFreePoolWithTag(d->ScatterList, VSA_TAG_BUS_MASTER);
  d->EntryCount = 0;
  d->ScatterList = static_cast<BM_SCATTER_ENTRY*>(ExAllocatePoolWithTag(
      NonPagedPool, static_cast<SIZE_T>(capacity) * sizeof(BM_SCATTER_ENTRY), VSA_TAG_BUS_MASTER));
  // BM_NO_MEMORY is non-zero, so the callers' if (ULONG answer = ...) tests pass it straight up.
  return d->ScatterList ? BM_OK : BM_NO_MEMORY;
}

}  // namespace

void DrvBmAttachAiIrp(BUS_MASTER* bm, PIRP irp) { Attach(bm, &bm->In, irp); }
void DrvBmAttachAoIrp(BUS_MASTER* bm, PIRP irp) { Attach(bm, &bm->Out, irp); }

IO_ALLOCATION_ACTION DrvBmOnChannelAllocated(PDEVICE_OBJECT, PIRP, PVOID mapRegisterBase, PVOID context) {
  auto* d = static_cast<BM_DIRECTION*>(context);
  // A start that stopped waiting no longer wants the registers: give them all back.
  if (InterlockedCompareExchange(&d->ChannelAbandoned, 2, 0) == 1) return DeallocateObject;
  d->MapRegisterBase = mapRegisterBase;
  KeSetEvent(&d->ChannelAllocated, IO_NO_INCREMENT, FALSE);
  return DeallocateObjectKeepRegisters;
}

ULONG DrvBmAllocateChannel(BM_DIRECTION* d, PDEVICE_OBJECT deviceObject, PDMA_ADAPTER adapter, PMDL mdl) {
  const ULONGLONG bytes = static_cast<ULONGLONG>(d->ElementCount) * d->ElementSize;
  // One map register per page the transfer spans: 8192 bytes starting 0x800 into a page span 3
  // pages, so 3 registers.
  const ULONG registers = ADDRESS_AND_SIZE_TO_SPAN_PAGES(MmGetMdlVirtualAddress(mdl), bytes);
  // Reset before the request, so the callback's values and the event below belong to this grant
  // only.
  d->MapRegisterBase = nullptr;
  d->MapRegisterCount = registers;
  d->ChannelAbandoned = 0;
  KeClearEvent(&d->ChannelAllocated);
  KIRQL irql;
  // AllocateAdapterChannel must be called at DISPATCH_LEVEL; the IRQL is raised for that call
  // only.
  KeRaiseIrql(DISPATCH_LEVEL, &irql);
  NTSTATUS status =
      adapter->DmaOperations->AllocateAdapterChannel(adapter, deviceObject, registers, DrvBmOnChannelAllocated, d);
  KeLowerIrql(irql);
  if (!NT_SUCCESS(status)) {
    // The count is cleared so the record shows no registers held.
    d->MapRegisterCount = 0;
    return BM_CHANNEL_REFUSED;
  }
  // The registers may be held by the other direction for as long as its caller likes; the
  // start waits a bounded while and then gives up (the late grant is handed back).
  LARGE_INTEGER timeout;
  // Negative means relative: 5,000,000 × 100 ns is 0.5 s.
  timeout.QuadPart = -kBmChannelWait;
  // Gives up only if it wins the exchange 0 to 1; if the callback set 2 between the timeout and
  // this exchange, the grant is kept and BM_OK is returned.
  if (KeWaitForSingleObject(&d->ChannelAllocated, Executive, KernelMode, FALSE, &timeout) == STATUS_TIMEOUT &&
      InterlockedCompareExchange(&d->ChannelAbandoned, 1, 0) == 0) {
    d->MapRegisterCount = 0;
    return BM_CHANNEL_REFUSED;
  }
  return BM_OK;
}

ULONG DrvBmBuildScatterList(BUS_MASTER* bm, BM_DIRECTION* d, BOOLEAN writeToDevice) {
  PMDL mdl = d->DataRequest->MdlAddress;
  const ULONGLONG bytes = static_cast<ULONGLONG>(d->ElementCount) * d->ElementSize;
  // A page-aligned 16 MiB buffer spans 4096 pages; the list is capped at BM_MAX_ENTRIES (0x4000).
  const ULONG capacity = ADDRESS_AND_SIZE_TO_SPAN_PAGES(MmGetMdlVirtualAddress(mdl), bytes);
  if (ULONG answer = AllocateList(d, capacity < BM_MAX_ENTRIES ? capacity : BM_MAX_ENTRIES)) return answer;
  const ULONG limit = capacity < BM_MAX_ENTRIES ? capacity : BM_MAX_ENTRIES;
  auto* current = static_cast<char*>(MmGetMdlVirtualAddress(mdl));
  ULONGLONG left = bytes;
  while (left > 0) {
    // MapTransfer takes a 32-bit length; for more than that, 0xFFFFF000 (a whole number of pages)
    // is asked for.
    ULONG length = left > 0xFFFFFFFFu ? 0xFFFFF000u : static_cast<ULONG>(left);
    PHYSICAL_ADDRESS logical =
        bm->Adapter->DmaOperations->MapTransfer(bm->Adapter, mdl, d->MapRegisterBase, current, &length, writeToDevice);
    // MapTransfer returns in length how much it mapped; 0 stops the loop with bytes left, which
    // ends as BM_NOT_COVERED.
    if (length == 0) break;
    // Each mapped piece is cut at the 4 KiB boundaries of its bus addresses.
    ULONG address = logical.LowPart, rest = length;
    while (rest > 0) {
      // A piece runs to the next 4 KiB bus boundary at most: address 0x12345E00 with 0x1000 left
      // gives 0x200, then 0xE00 from 0x12346000.
      const ULONG piece = rest < BM_ENTRY_BYTES - (address & (BM_ENTRY_BYTES - 1))
                              ? rest
                              : BM_ENTRY_BYTES - (address & (BM_ENTRY_BYTES - 1));
      // More pieces than the list holds fail the build with the list part filled.
      if (!AppendEntry(d, limit, address, piece)) return BM_NOT_COVERED;
      address += piece;
      rest -= piece;
    }
    current += length;
    left -= length;
  }
  return left == 0 ? BM_OK : BM_NOT_COVERED;
}

ULONG DrvBmBuildPacketList(BM_DIRECTION* d) {
  const ULONGLONG bytes = static_cast<ULONGLONG>(d->ElementCount) * d->ElementSize;
  // The packets together must hold the whole transfer: 4 packets of 10000 bytes cover up to 40000.
  if (static_cast<ULONGLONG>(d->PacketSize) * d->PacketCount < bytes) return BM_NOT_COVERED;
  const ULONG pagesPerPacket = static_cast<ULONG>(BYTES_TO_PAGES(d->PacketSize));
  // Each packet can end in a partial page, adding at most one entry beyond the transfer's page
  // count.
  const ULONG capacity = static_cast<ULONG>(BYTES_TO_PAGES(bytes)) + d->PacketCount;
  if (ULONG answer = AllocateList(d, capacity)) return answer;
  ULONGLONG covered = 0;
  d->PacketsUsed = 0;
  for (ULONG p = 0; p < d->PacketCount && covered < bytes; ++p) {
    d->PacketsUsed = p + 1;
    for (ULONG k = 0; k < pagesPerPacket && covered < bytes; ++k) {
      // Example with 10000 bytes and 6000-byte packets: packet 0 gives 4096 and 1904, packet 1
      // gives 4096 cut to 4000, and PacketsUsed ends at 2.
      ULONG length = d->PacketSize - k * BM_ENTRY_BYTES;
      if (length > BM_ENTRY_BYTES) length = BM_ENTRY_BYTES;
      if (covered + length > bytes) length = static_cast<ULONG>(bytes - covered);
      // A packet's common buffer is one contiguous logical range, so page k starts k × 4096 bytes
      // past its base.
      AppendEntry(d, capacity, d->Packets[p].LogicalAddress.LowPart + k * BM_ENTRY_BYTES, length);
      covered += length;
    }
  }
  return BM_OK;
}

ULONG DrvBmProgramController(BUS_MASTER* bm, USHORT direction) {
  BM_DIRECTION* d = DrvBmDirection(bm, direction);
  if (d->EntryCount > BM_MAX_ENTRIES) return BM_CHANNEL_REFUSED;
  // Entries are only written between program set to 1 and back to 0.
  DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_PROGRAM), 1);
  for (ULONG i = 0; i < d->EntryCount; ++i) {
    ULONG length = d->ScatterList[i].Length;
    // Entry lengths never exceed 4096, so the flags sit above them: 4096 | BM_ENTRY_LAST gives
    // 0x9000; a ring start marks the last entry with BM_ENTRY_LAST_LOOP instead.
    if (i + 1 == d->EntryCount) length |= d->RingFlag ? BM_ENTRY_LAST_LOOP : BM_ENTRY_LAST;
    DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_LIST_LENGTH), length);
    DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_LIST_ADDRESS), d->ScatterList[i].Address);
  }
  DrvBmWriteRegister(bm, DrvBmListRegister(direction, BM_REG_PROGRAM), 0);
  return BM_OK;
}

ULONG DrvBmStart(BUS_MASTER* bm, ULONG ownerTag, USHORT direction, ULONG elementSize, PVOID callerAddress, ULONG count,
                 USHORT ringFlag) {
  BM_DIRECTION* d = DrvBmDirection(bm, direction);
  // Only 2- and 4-byte elements are accepted.
  if (!d || !callerAddress || count == 0 || (elementSize != 2 && elementSize != 4)) return BM_BAD_ARGUMENT;
  if (!DrvBmInUse(bm)) return BM_BAD_ARGUMENT;  // no register range or no adapter
  // A running direction is left untouched and its request is not completed.
  if (DirectionRunning(bm, direction)) return BM_RUNNING;
  const bool output = direction == BM_DIRECTION_OUTPUT;
  // The caller's pages come with the direct-I/O request; without one there is nothing to map.
  KIRQL irql;
  KeAcquireSpinLock(&bm->BmLock, &irql);
  PIRP request = d->DataRequest;
  PMDL mdl = request ? request->MdlAddress : nullptr;
  const ULONGLONG bytes = static_cast<ULONGLONG>(count) * elementSize;
  // Covered when the MDL holds count × size bytes (1000 4-byte elements need 4000), and in mode 1
  // when a system address exists.
  const bool covered = mdl && bytes <= MmGetMdlByteCount(mdl) && (bm->BmMode == 0 || d->MappedVa);
  // Set already here because DrvBmAllocateChannel sizes the registers from them.
  d->ElementCount = count;
  d->ElementSize = elementSize;
  KeReleaseSpinLock(&bm->BmLock, irql);
  // Without a request there is nothing to complete, so the direction is not released.
  if (!request) return BM_BAD_ARGUMENT;
  if (!covered) {
    ReleaseAfterFailure(bm, direction);
    return BM_NOT_COVERED;
  }

  if (bm->BmMode == 0) {
    if (d->MapRegisterBase) {  // a second start on the same buffer maps it anew
      // FreeMapRegisters is called at DISPATCH_LEVEL, the level it requires.
      KeRaiseIrql(DISPATCH_LEVEL, &irql);
      bm->Adapter->DmaOperations->FreeMapRegisters(bm->Adapter, d->MapRegisterBase, d->MapRegisterCount);
      KeLowerIrql(irql);
      d->MapRegisterBase = nullptr;
    }
    if (DrvBmAllocateChannel(d, bm->DeviceObject, bm->Adapter, mdl) != BM_OK) {
      ReleaseAfterFailure(bm, direction);
      return BM_CHANNEL_REFUSED;
    }
  }

  // Recorded under BmLock after the channel wait, which may have taken up to 0.5 s.
  KeAcquireSpinLock(&bm->BmLock, &irql);
  d->UserVa = callerAddress;
  d->RingFlag = ringFlag ? 1 : 0;
  d->ElementCount = count;
  d->ElementSize = elementSize;
  KeReleaseSpinLock(&bm->BmLock, irql);

  if (bm->BmMode == 1) {
    if (ULONG answer = DrvBmBuildPacketList(d)) return answer;
  } else if (ULONG answer = DrvBmBuildScatterList(bm, d, output ? TRUE : FALSE)) {
    ReleaseAfterFailure(bm, direction);
    return answer;
  }
  if (ULONG answer = DrvBmProgramController(bm, direction)) {
    ReleaseAfterFailure(bm, direction);
    return answer;
  }
  if (output) {
    // Mode 0 flushes the caller's pages before the output starts; mode 1 calls DrvBmOutputPosition
    // instead.
    if (bm->BmMode == 0)
      bm->Adapter->DmaOperations->FlushAdapterBuffers(bm->Adapter, mdl, d->MapRegisterBase, MmGetMdlVirtualAddress(mdl),
                                                      static_cast<ULONG>(bytes), TRUE);
    else
      DrvBmOutputPosition(bm);
  }
  // The owner is recorded only once every step has succeeded.
  d->OwnerTag = ownerTag;
  return BM_OK;
}
