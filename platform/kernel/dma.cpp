// The system DMA adapter of the stand-in and the bus a device model masters.
//
// Map registers are a pool per adapter (the grant); each allocation reserves a run of
// logical pages, and MapTransfer points those pages at the caller's pages. Common buffers
// are page-aligned memory with logical pages of their own. A device model writes and reads
// through the logical pages; the copies go through the cross-process memory calls on this
// process, so a page that went away answers an error instead of a fault.
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// Each bug check in this file passes a different value as its last parameter, so a stop shows
// which check fired.
constexpr ULONG kDmaViolation = 0xE6;                  // DRIVER_VERIFIER_DMA_VIOLATION
constexpr std::uint32_t kFirstLogicalPage = 0x100;     // logical addresses start at 1 MiB
// ReservePages needs candidate + count to stay at or below this, so the highest page handed out is
// 0xFFFFE and its address 0xFFFFE000 still fits in 32 bits.
constexpr std::uint32_t kLogicalPages = 0x100000 - 1;  // and end below 4 GiB

struct KsAdapter;

// One allocation of map registers; its address is the mapRegisterBase the driver gets back, and
// pages firstPage through firstPage + count - 1 are the ones MapTransfer fills.
struct KsMapRegisters {
  KsAdapter* adapter;
  ULONG count;
  std::uint32_t firstPage;  // logical page of register 0
};

// A queued AllocateAdapterChannel request; ServeWaiters grants these strictly in arrival order.
struct Waiter {
  PDEVICE_OBJECT device;
  ULONG count;
  PDRIVER_CONTROL routine;
  PVOID context;
};

struct KsAdapter : DMA_ADAPTER {
  ULONG limit = 0;  // most registers one allocation may ask; also the pool's size
  // Registers not held by any allocation; ServeWaiters takes from it and FreeRegistersLocked gives
  // back.
  ULONG free = 0;
  // Set when a routine is granted; cleared when it returns anything but KeepObject, or by
  // FreeAdapterChannel.
  bool channelBusy = false;
  KsMapRegisters* channelRegisters = nullptr;  // kept with the channel (KeepObject)
  std::deque<Waiter> waiters;
  // Live allocations; RegistersOf checks membership so a stale base stops instead of being
  // dereferenced.
  std::set<KsMapRegisters*> registers;
  std::map<PVOID, std::pair<ULONG, std::uint32_t>> commonBuffers;  // address -> length, first page
};

// A page the bus reaches: its address in the process that owns it.
struct BusPage {
  int process;
  char* address;
};

struct Bus {
  std::mutex mutex;
  // Only mapped pages appear here; a reserved page with no entry makes BusMove fail.
  std::map<std::uint32_t, BusPage> pages;           // logical page -> the memory behind it
  std::map<std::uint32_t, std::uint32_t> reserved;  // first logical page -> count
  std::set<KsAdapter*> adapters;
  // Zero means no cap on the registers an adapter gets (see IoGetDmaAdapter).
  ULONG grant = 0;
  bool available = true;
  // Raised by MmMapLockedPagesSpecifyCache and lowered by MmUnmapLockedPages.
  int systemMappings = 0;
  ULONG flushesToDevice = 0, flushesFromDevice = 0;
};

Bus& TheBus() {
  // Built on first use.
  static Bus bus;
  return bus;
}

// A run of free logical pages (first fit), or 0 when none is left. Bus lock held.
std::uint32_t ReservePages(Bus& bus, ULONG count) {
  std::uint32_t candidate = kFirstLogicalPage;
  // reserved is ordered by first page, so this walks the gaps in order: with {0x100:2, 0x105:1}
  // and count 3, candidate becomes 0x102, then 0x105 >= 0x102 + 3 ends the walk and 0x102 is
  // taken.
  for (const auto& [first, length] : bus.reserved) {
    if (first >= candidate + count) break;
    candidate = std::max(candidate, first + length);
  }
  // A count of zero also answers 0, so callers ask for at least one page.
  if (count == 0 || candidate + count > kLogicalPages) return 0;
  bus.reserved[candidate] = count;
  return candidate;
}

// Drops the reservation and every page mapping inside it; an unknown first page is ignored.
void ReleasePages(Bus& bus, std::uint32_t first) {
  auto it = bus.reserved.find(first);
  if (it == bus.reserved.end()) return;
  for (std::uint32_t page = first; page < first + it->second; ++page) bus.pages.erase(page);
  bus.reserved.erase(it);
}

KsAdapter* AdapterOf(PDMA_ADAPTER adapter) {
  auto* ks = static_cast<KsAdapter*>(adapter);
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  // A pointer not among the live adapters stops here instead of being used. The lock covers only
  // the check.
  if (!TheBus().adapters.count(ks)) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(adapter), 0, 0, 1);
  return ks;
}

KsMapRegisters* RegistersOf(KsAdapter* adapter, PVOID base) {
  auto* registers = static_cast<KsMapRegisters*>(base);
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  if (!adapter->registers.count(registers)) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(base), 0, 0, 2);
  return registers;
}

// Bus lock held by the caller. The registers object is deleted, so any pointer kept to it, such as
// channelRegisters, must be cleared by the caller.
void FreeRegistersLocked(Bus& bus, KsAdapter* adapter, KsMapRegisters* registers) {
  ReleasePages(bus, registers->firstPage);
  adapter->free += registers->count;
  adapter->registers.erase(registers);
  delete registers;
}

// Grants waiting allocations while the channel and the registers allow, in order. Each
// routine runs at DISPATCH_LEVEL without the bus lock.
void ServeWaiters(KsAdapter* adapter) {
  Bus& bus = TheBus();
  for (;;) {
    Waiter waiter;
    KsMapRegisters* registers;
    {
      std::lock_guard<std::mutex> lock(bus.mutex);
      // Stops at the first waiter that cannot be served, so a later, smaller request waits behind
      // it.
      if (adapter->channelBusy || adapter->waiters.empty() || adapter->waiters.front().count > adapter->free) return;
      waiter = adapter->waiters.front();
      adapter->waiters.pop_front();
      // A zero-register request still reserves one page because ReservePages refuses zero; the
      // release goes by first page and frees the whole run.
      const std::uint32_t first = ReservePages(bus, waiter.count ? waiter.count : 1);
      if (first == 0) KeBugCheckEx(kDmaViolation, 0, 0, 0, 3);  // logical space exhausted
      registers = new KsMapRegisters{adapter, waiter.count, first};
      adapter->free -= waiter.count;
      adapter->registers.insert(registers);
      // Marked under the lock so another ServeWaiters cannot grant a second waiter while this
      // routine runs.
      adapter->channelBusy = true;
    }
    KIRQL old;
    KeRaiseIrql(DISPATCH_LEVEL, &old);
    // Called without the bus lock so the routine can call back into the adapter (MapTransfer and
    // the others take it). No IRP is passed.
    const IO_ALLOCATION_ACTION action = waiter.routine(waiter.device, nullptr, registers, waiter.context);
    {
      std::lock_guard<std::mutex> lock(bus.mutex);
      // KeepObject keeps the channel and the registers until FreeAdapterChannel. DeallocateObject
      // frees both. DeallocateObjectKeepRegisters frees only the channel, and the registers stay
      // until FreeMapRegisters.
      if (action == KeepObject) {
        adapter->channelRegisters = registers;
      } else {
        adapter->channelBusy = false;
        if (action == DeallocateObject) FreeRegistersLocked(bus, adapter, registers);
      }
    }
    KeLowerIrql(old);
  }
}

void PutDmaAdapter(PDMA_ADAPTER adapter) {
  KsAdapter* ks = AdapterOf(adapter);
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  // What the driver left behind goes with the adapter (the checks of DmaOutstanding see it
  // before the adapter is put).
  for (KsMapRegisters* registers : std::set<KsMapRegisters*>(ks->registers)) FreeRegistersLocked(bus, ks, registers);
  for (auto& [address, buffer] : ks->commonBuffers) {
    ReleasePages(bus, buffer.second);
    std::free(address);
  }
  bus.adapters.erase(ks);
  delete ks;
}

PVOID AllocateCommonBuffer(PDMA_ADAPTER adapter, ULONG length, PHYSICAL_ADDRESS* logicalAddress, BOOLEAN) {
  KsAdapter* ks = AdapterOf(adapter);
  // A zero length answers null and reserves nothing.
  if (length == 0) return nullptr;
  // A length of 5000 gives 2 pages, so 8192 bytes are allocated; a whole number of pages also
  // meets aligned_alloc's rule that the size be a multiple of the alignment.
  const ULONG pages = static_cast<ULONG>(BYTES_TO_PAGES(length));
  void* memory = std::aligned_alloc(PAGE_SIZE, static_cast<std::size_t>(pages) * PAGE_SIZE);
  if (!memory) return nullptr;
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  const std::uint32_t first = ReservePages(bus, pages);
  // The memory was allocated before the lock was taken, so it is freed here when no logical run is
  // left.
  if (first == 0) {
    std::free(memory);
    return nullptr;
  }
  for (ULONG page = 0; page < pages; ++page)
    bus.pages[first + page] = {getpid(), static_cast<char*>(memory) + page * PAGE_SIZE};
  ks->commonBuffers[memory] = {length, first};
  // The logical address is the first page shifted by PAGE_SHIFT: page 0x100 gives 0x100000.
  logicalAddress->QuadPart = static_cast<LONGLONG>(first) << PAGE_SHIFT;
  return memory;
}

void FreeCommonBuffer(PDMA_ADAPTER adapter, ULONG, PHYSICAL_ADDRESS, PVOID virtualAddress, BOOLEAN) {
  KsAdapter* ks = AdapterOf(adapter);
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  auto it = ks->commonBuffers.find(virtualAddress);
  // The buffer is found by its virtual address alone; the length and logical address arguments are
  // not checked.
  if (it == ks->commonBuffers.end()) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(virtualAddress), 0, 0, 4);
  ReleasePages(bus, it->second.second);
  ks->commonBuffers.erase(it);
  std::free(virtualAddress);
}

NTSTATUS AllocateAdapterChannel(PDMA_ADAPTER adapter, PDEVICE_OBJECT deviceObject, ULONG numberOfMapRegisters,
                                PDRIVER_CONTROL executionRoutine, PVOID context) {
  if (KeGetCurrentIrql() != DISPATCH_LEVEL) KeBugCheckEx(IRQL_NOT_LESS_OR_EQUAL, KeGetCurrentIrql(), 0, 0, 10);
  KsAdapter* ks = AdapterOf(adapter);
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    // A request above the limit could never be served, so it fails without queueing. Any other
    // request is queued and may run inside this call, and success is answered either way.
    if (numberOfMapRegisters > ks->limit) return STATUS_INSUFFICIENT_RESOURCES;
    ks->waiters.push_back({deviceObject, numberOfMapRegisters, executionRoutine, context});
  }
  ServeWaiters(ks);
  return STATUS_SUCCESS;
}

BOOLEAN FlushAdapterBuffers(PDMA_ADAPTER adapter, PMDL mdl, PVOID mapRegisterBase, PVOID, ULONG,
                            BOOLEAN writeToDevice) {
  KsAdapter* ks = AdapterOf(adapter);
  // Only checks its arguments and counts the flush for DmaOutstanding. BusMove copies straight to
  // the pages, so there is nothing to flush. A null base skips the register check.
  if (!mdl) KeBugCheckEx(kDmaViolation, 0, 0, 0, 5);
  if (mapRegisterBase) (void)RegistersOf(ks, mapRegisterBase);
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  (writeToDevice ? TheBus().flushesToDevice : TheBus().flushesFromDevice)++;
  return TRUE;
}

void FreeAdapterChannel(PDMA_ADAPTER adapter) {
  KsAdapter* ks = AdapterOf(adapter);
  {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    if (!ks->channelBusy) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(adapter), 0, 0, 6);
    // Frees the registers a routine kept with KeepObject, then lets the next waiter in.
    if (ks->channelRegisters) FreeRegistersLocked(bus, ks, ks->channelRegisters);
    ks->channelRegisters = nullptr;
    ks->channelBusy = false;
  }
  ServeWaiters(ks);
}

void FreeMapRegisters(PDMA_ADAPTER adapter, PVOID mapRegisterBase, ULONG numberOfMapRegisters) {
  KsAdapter* ks = AdapterOf(adapter);
  KsMapRegisters* registers = RegistersOf(ks, mapRegisterBase);
  {
    Bus& bus = TheBus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    // The count must match the allocation. Registers kept with the channel are freed only through
    // FreeAdapterChannel.
    if (registers->count != numberOfMapRegisters || registers == ks->channelRegisters)
      KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(mapRegisterBase), numberOfMapRegisters, 0, 7);
    FreeRegistersLocked(bus, ks, registers);
  }
  ServeWaiters(ks);
}

PHYSICAL_ADDRESS MapTransfer(PDMA_ADAPTER adapter, PMDL mdl, PVOID mapRegisterBase, PVOID currentVa, PULONG length,
                             BOOLEAN) {
  KsAdapter* ks = AdapterOf(adapter);
  KsMapRegisters* registers = RegistersOf(ks, mapRegisterBase);
  char* start = static_cast<char*>(MmGetMdlVirtualAddress(mdl));
  char* current = static_cast<char*>(currentVa);
  const ULONG byteCount = MmGetMdlByteCount(mdl);
  if (current < start || current >= start + byteCount)
    KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(currentVa), 0, 0, 8);
  // index is the page of current counted from the MDL's first page. With start 0x10800 and current
  // 0x11200, index is 1.
  const ULONG index = static_cast<ULONG>(
      (reinterpret_cast<ULONG_PTR>(PAGE_ALIGN(current)) - reinterpret_cast<ULONG_PTR>(PAGE_ALIGN(start))) >>
      PAGE_SHIFT);
  if (index >= registers->count) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(currentVa), index, 0, 9);
  const ULONG_PTR remaining = static_cast<ULONG_PTR>(start + byteCount - current);
  // Continuing with 3 registers and byteCount 0x3000: remaining is 0x2600 and covered is 2 *
  // 0x1000 - 0x200 = 0x1E00, so a request of 0x4000 shrinks to 0x1E00.
  const ULONG_PTR covered = static_cast<ULONG_PTR>(registers->count - index) * PAGE_SIZE - BYTE_OFFSET(current);
  ULONG mapped = *length;
  if (mapped > remaining) mapped = static_cast<ULONG>(remaining);
  if (mapped > covered) mapped = static_cast<ULONG>(covered);
  *length = mapped;
  char* page = static_cast<char*>(PAGE_ALIGN(current));
  // That example spans (0x200 + 0x1E00 + 0xFFF) >> 12 = 2 pages.
  const ULONG pages = ADDRESS_AND_SIZE_TO_SPAN_PAGES(current, mapped);
  // Pages are recorded with the MDL's owning process so the bus copies reach that process. Mapping
  // the same register again replaces the earlier entry.
  const int process = ks::internal::MdlProcess(mdl);
  {
    std::lock_guard<std::mutex> lock(TheBus().mutex);
    for (ULONG k = 0; k < pages; ++k)
      TheBus().pages[registers->firstPage + index + k] = {process, page + k * PAGE_SIZE};
  }
  PHYSICAL_ADDRESS logical;
  // The logical address keeps current's offset within its page.
  logical.QuadPart = (static_cast<LONGLONG>(registers->firstPage + index) << PAGE_SHIFT) + BYTE_OFFSET(current);
  return logical;
}

ULONG GetDmaAlignment(PDMA_ADAPTER) { return 1; }
ULONG ReadDmaCounter(PDMA_ADAPTER) { return 0; }

// A scatter/gather list remembers its map registers behind its elements.
struct KsListContext {
  PDMA_ADAPTER adapter;
  PMDL mdl;
  PVOID currentVa;
  ULONG length;
  ULONG registers;
  BOOLEAN writeToDevice;
  PDRIVER_LIST_CONTROL routine;
  PVOID context;
};

IO_ALLOCATION_ACTION BuildList(PDEVICE_OBJECT device, PIRP irp, PVOID mapRegisterBase, PVOID context) {
  auto* job = static_cast<KsListContext*>(context);
  // Always at least one element, so Elements[0] exists even for a zero-length list.
  const ULONG capacity = job->registers ? job->registers : 1;
  auto* list = static_cast<PSCATTER_GATHER_LIST>(
      std::calloc(1, sizeof(SCATTER_GATHER_LIST) + capacity * sizeof(SCATTER_GATHER_ELEMENT)));
  // Keeps the register base so PutScatterGatherList can free it.
  list->Reserved = reinterpret_cast<ULONG_PTR>(mapRegisterBase);
  char* current = static_cast<char*>(job->currentVa);
  ULONG left = job->length;
  // Each MapTransfer maps as far as the registers reach from current, so one piece can cross
  // several pages.
  while (left > 0 && list->NumberOfElements < capacity) {
    ULONG piece = left;
    PHYSICAL_ADDRESS logical =
        MapTransfer(job->adapter, job->mdl, mapRegisterBase, current, &piece, job->writeToDevice);
    SCATTER_GATHER_ELEMENT& element = list->Elements[list->NumberOfElements++];
    element.Address = logical;
    element.Length = piece;
    element.Reserved = job->registers;
    current += piece;
    left -= piece;
  }
  // PutScatterGatherList reads the register count from here, so it is set even when no element was
  // filled.
  list->Elements[0].Reserved = job->registers;
  PDRIVER_LIST_CONTROL routine = job->routine;
  PVOID callerContext = job->context;
  // The caller's routine and context are copied out first, because the job is gone before the
  // routine runs.
  delete job;
  routine(device, irp, list, callerContext);
  // Frees the channel at once; the registers stay with the list until PutScatterGatherList.
  return DeallocateObjectKeepRegisters;
}

NTSTATUS GetScatterGatherList(PDMA_ADAPTER adapter, PDEVICE_OBJECT deviceObject, PMDL mdl, PVOID currentVa,
                              ULONG length, PDRIVER_LIST_CONTROL executionRoutine, PVOID context,
                              BOOLEAN writeToDevice) {
  // A buffer starting at page offset 0xF00 with length 0x200 crosses into a second page: (0xF00 +
  // 0x200 + 0xFFF) >> 12 = 2 registers.
  const ULONG registers = ADDRESS_AND_SIZE_TO_SPAN_PAGES(currentVa, length);
  auto* job = new KsListContext{adapter, mdl, currentVa, length, registers, writeToDevice, executionRoutine, context};
  NTSTATUS status = AllocateAdapterChannel(adapter, deviceObject, registers, BuildList, job);
  // On failure BuildList never runs, so the job is freed here; on success BuildList owns it.
  if (!NT_SUCCESS(status)) delete job;
  return status;
}

void PutScatterGatherList(PDMA_ADAPTER adapter, PSCATTER_GATHER_LIST list, BOOLEAN) {
  // Uses the count stored by BuildList, so FreeMapRegisters' count check matches, then releases
  // the calloc'd list.
  FreeMapRegisters(adapter, reinterpret_cast<PVOID>(list->Reserved), static_cast<ULONG>(list->Elements[0].Reserved));
  std::free(list);
}

// Positional, in the field order of DMA_OPERATIONS.
DMA_OPERATIONS g_operations = {
    sizeof(DMA_OPERATIONS), PutDmaAdapter,        AllocateCommonBuffer, FreeCommonBuffer, AllocateAdapterChannel,
    FlushAdapterBuffers,    FreeAdapterChannel,   FreeMapRegisters,     MapTransfer,      GetDmaAlignment,
    ReadDmaCounter,         GetScatterGatherList, PutScatterGatherList};

// Moves bytes between the bus and a page through the memory calls on the page's process.
bool MovePage(const BusPage& page, std::uint32_t offset, void* local, std::size_t bytes, bool toPage) {
  iovec mine{local, bytes};
  iovec theirs{page.address + offset, bytes};
  for (;;) {
    ssize_t moved = toPage ? process_vm_writev(page.process, &mine, 1, &theirs, 1, 0)
                           : process_vm_readv(page.process, &mine, 1, &theirs, 1, 0);
    // An interrupted call is retried.
    if (moved < 0 && errno == EINTR) continue;
    // A short or failed copy (page unmapped, process gone) answers false instead of faulting.
    return moved == static_cast<ssize_t>(bytes);
  }
}

bool BusMove(std::uint32_t logical, void* local, std::size_t bytes, bool toPage) {
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  char* cursor = static_cast<char*>(local);
  // Copies split at page boundaries: logical 0x100FF0 with 0x20 bytes moves 0x10 through page
  // 0x100 at offset 0xFF0, then 0x10 through page 0x101. When a later page fails, the earlier
  // pieces are already copied.
  while (bytes > 0) {
    auto it = bus.pages.find(logical >> PAGE_SHIFT);
    if (it == bus.pages.end()) return false;
    const std::uint32_t offset = logical & (PAGE_SIZE - 1);
    const std::size_t piece = std::min<std::size_t>(bytes, PAGE_SIZE - offset);
    if (!MovePage(it->second, offset, cursor, piece, toPage)) return false;
    cursor += piece;
    bytes -= piece;
    logical += static_cast<std::uint32_t>(piece);
  }
  return true;
}

}  // namespace

PDMA_ADAPTER IoGetDmaAdapter(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_DESCRIPTION description,
                             PULONG numberOfMapRegisters) {
  Bus& bus = TheBus();
  // Missing arguments and description versions above 2 get no adapter.
  if (!physicalDeviceObject || !description || !numberOfMapRegisters) return nullptr;
  if (description->Version > DEVICE_DESCRIPTION_VERSION2) return nullptr;
  std::lock_guard<std::mutex> lock(bus.mutex);
  if (!bus.available) return nullptr;
  auto* adapter = new KsAdapter;
  adapter->Version = 1;
  adapter->Size = sizeof(DMA_ADAPTER);
  adapter->DmaOperations = &g_operations;
  // A transfer of the maximum length may start in the middle of a page.
  const ULONG wanted = static_cast<ULONG>(BYTES_TO_PAGES(description->MaximumLength)) + 1;
  // The bus grant, when set and smaller, caps the limit; it applies only to adapters obtained
  // after it is set.
  adapter->limit = bus.grant != 0 && bus.grant < wanted ? bus.grant : wanted;
  adapter->free = adapter->limit;
  bus.adapters.insert(adapter);
  *numberOfMapRegisters = adapter->limit;
  return adapter;
}

PVOID MmMapLockedPagesSpecifyCache(PMDL mdl, KPROCESSOR_MODE accessMode, MEMORY_CACHING_TYPE, PVOID, ULONG bugCheck,
                                   ULONG) {
  // Kernel and caller share one address space in the stand-in: the system address of a
  // locked buffer is its own address. Mapping into a user's space is not offered, nor are
  // the pages of another process (a program served by the shared kernel host).
  if (accessMode != KernelMode || !mdl || !mdl->StartVa || ks::internal::MdlProcess(mdl) != getpid()) {
    // A nonzero bugCheck turns the refusal into a stop instead of a null answer.
    if (bugCheck) KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(mdl), 0, 0, 11);
    return nullptr;
  }
  mdl->MappedSystemVa = mdl->StartVa;
  mdl->MdlFlags |= MDL_MAPPED_TO_SYSTEM_VA;
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  TheBus().systemMappings++;
  return mdl->MappedSystemVa;
}

void MmUnmapLockedPages(PVOID baseAddress, PMDL mdl) {
  // Only the exact address a mapping returned, on a still-mapped MDL, is accepted.
  if (!mdl || !(mdl->MdlFlags & MDL_MAPPED_TO_SYSTEM_VA) || mdl->MappedSystemVa != baseAddress)
    KeBugCheckEx(kDmaViolation, reinterpret_cast<ULONG_PTR>(baseAddress), 0, 0, 12);
  mdl->MdlFlags &= ~MDL_MAPPED_TO_SYSTEM_VA;
  mdl->MappedSystemVa = nullptr;
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  TheBus().systemMappings--;
}

namespace ks {

void SetDmaMapRegisterGrant(ULONG registers) {
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  TheBus().grant = registers;
}

void SetDmaAdapterAvailable(bool available) {
  std::lock_guard<std::mutex> lock(TheBus().mutex);
  TheBus().available = available;
}

bool BusMasterWrite(std::uint32_t logical, const void* data, std::size_t bytes) {
  // The const_cast only fits BusMove's signature; with toPage true the local bytes are only read.
  return BusMove(logical, const_cast<void*>(data), bytes, true);
}

bool BusMasterRead(std::uint32_t logical, void* data, std::size_t bytes) {
  return BusMove(logical, data, bytes, false);
}

DmaUsage DmaOutstanding() {
  Bus& bus = TheBus();
  std::lock_guard<std::mutex> lock(bus.mutex);
  DmaUsage usage;
  usage.adapters = static_cast<int>(bus.adapters.size());
  for (KsAdapter* adapter : bus.adapters) {
    usage.commonBuffers += static_cast<int>(adapter->commonBuffers.size());
    // Counts registers, not allocations, across every live adapter; the result is a snapshot taken
    // under the lock.
    for (KsMapRegisters* registers : adapter->registers) usage.mapRegisters += static_cast<int>(registers->count);
    usage.waitingAllocations += static_cast<int>(adapter->waiters.size());
  }
  usage.systemMappings = bus.systemMappings;
  usage.flushesToDevice = bus.flushesToDevice;
  usage.flushesFromDevice = bus.flushesFromDevice;
  return usage;
}

}  // namespace ks
