// DMA of the kernel stand-in: the system DMA adapter of a bus-master device (adapter
// channels, map registers, map transfers, flushes, common buffers, scatter/gather lists)
// and the mapping of locked caller pages into system space.
//
// The adapter hands out 32-bit logical (bus) addresses. A device model reaches the memory
// behind them through the bus calls of kernel_host.h, as a bus master would; an address the
// adapter has not mapped reaches nothing.
#pragma once

#include "platform/kernel/io.h"

#define PAGE_SIZE 0x1000u
#define PAGE_SHIFT 12
#define BYTE_OFFSET(va) (static_cast<ULONG>(reinterpret_cast<ULONG_PTR>(va) & (PAGE_SIZE - 1)))
#define PAGE_ALIGN(va) \
  (reinterpret_cast<PVOID>(reinterpret_cast<ULONG_PTR>(va) & ~static_cast<ULONG_PTR>(PAGE_SIZE - 1)))
#define BYTES_TO_PAGES(size) ((static_cast<ULONG_PTR>(size) + PAGE_SIZE - 1) >> PAGE_SHIFT)
#define ADDRESS_AND_SIZE_TO_SPAN_PAGES(va, size) \
  static_cast<ULONG>((BYTE_OFFSET(va) + static_cast<ULONG_PTR>(size) + PAGE_SIZE - 1) >> PAGE_SHIFT)

// ---- Device description handed to IoGetDmaAdapter ----
#define DEVICE_DESCRIPTION_VERSION 0
#define DEVICE_DESCRIPTION_VERSION1 1
#define DEVICE_DESCRIPTION_VERSION2 2
enum DMA_WIDTH { Width8Bits = 0, Width16Bits = 1, Width32Bits = 2 };
enum DMA_SPEED { Compatible = 0, TypeA = 1, TypeB = 2, TypeC = 3, TypeF = 4 };

struct DEVICE_DESCRIPTION {
  ULONG Version;
  BOOLEAN Master;
  BOOLEAN ScatterGather;
  BOOLEAN DemandMode;
  BOOLEAN AutoInitialize;
  BOOLEAN Dma32BitAddresses;
  BOOLEAN IgnoreCount;
  BOOLEAN Reserved1;
  BOOLEAN Dma64BitAddresses;
  ULONG BusNumber;
  ULONG DmaChannel;
  INTERFACE_TYPE InterfaceType;
  DMA_WIDTH DmaWidth;
  DMA_SPEED DmaSpeed;
  ULONG MaximumLength;
  ULONG DmaPort;
};
using PDEVICE_DESCRIPTION = DEVICE_DESCRIPTION*;

// What an adapter-control routine tells the adapter to keep.
enum IO_ALLOCATION_ACTION { KeepObject = 1, DeallocateObject = 2, DeallocateObjectKeepRegisters = 3 };
typedef IO_ALLOCATION_ACTION (*PDRIVER_CONTROL)(PDEVICE_OBJECT deviceObject, PIRP irp, PVOID mapRegisterBase,
                                                PVOID context);

struct SCATTER_GATHER_ELEMENT {
  PHYSICAL_ADDRESS Address;
  ULONG Length;
  ULONG_PTR Reserved;
};
using PSCATTER_GATHER_ELEMENT = SCATTER_GATHER_ELEMENT*;
struct SCATTER_GATHER_LIST {
  ULONG NumberOfElements;
  ULONG_PTR Reserved;
  SCATTER_GATHER_ELEMENT Elements[1];
};
using PSCATTER_GATHER_LIST = SCATTER_GATHER_LIST*;
typedef void (*PDRIVER_LIST_CONTROL)(PDEVICE_OBJECT deviceObject, PIRP irp, PSCATTER_GATHER_LIST list, PVOID context);

struct DMA_ADAPTER;
using PDMA_ADAPTER = DMA_ADAPTER*;

// The adapter's operations, reached through DmaOperations as on the real kernel.
struct DMA_OPERATIONS {
  ULONG Size;
  void (*PutDmaAdapter)(PDMA_ADAPTER adapter);
  PVOID (*AllocateCommonBuffer)
  (PDMA_ADAPTER adapter, ULONG length, PHYSICAL_ADDRESS* logicalAddress, BOOLEAN cacheEnabled);
  void (*FreeCommonBuffer)(PDMA_ADAPTER adapter, ULONG length, PHYSICAL_ADDRESS logicalAddress, PVOID virtualAddress,
                           BOOLEAN cacheEnabled);
  // At DISPATCH_LEVEL. Runs the routine at once when the channel and the map registers are
  // free, else when they become free; STATUS_INSUFFICIENT_RESOURCES when more map registers
  // are asked than the adapter ever grants.
  NTSTATUS (*AllocateAdapterChannel)
  (PDMA_ADAPTER adapter, PDEVICE_OBJECT deviceObject, ULONG numberOfMapRegisters, PDRIVER_CONTROL executionRoutine,
   PVOID context);
  BOOLEAN (*FlushAdapterBuffers)
  (PDMA_ADAPTER adapter, PMDL mdl, PVOID mapRegisterBase, PVOID currentVa, ULONG length, BOOLEAN writeToDevice);
  void (*FreeAdapterChannel)(PDMA_ADAPTER adapter);
  void (*FreeMapRegisters)(PDMA_ADAPTER adapter, PVOID mapRegisterBase, ULONG numberOfMapRegisters);
  // Maps the caller memory from currentVa on (within the buffer description) through the
  // map registers; *length shrinks to what the registers left cover.
  PHYSICAL_ADDRESS (*MapTransfer)
  (PDMA_ADAPTER adapter, PMDL mdl, PVOID mapRegisterBase, PVOID currentVa, PULONG length, BOOLEAN writeToDevice);
  ULONG (*GetDmaAlignment)(PDMA_ADAPTER adapter);
  ULONG (*ReadDmaCounter)(PDMA_ADAPTER adapter);
  NTSTATUS (*GetScatterGatherList)
  (PDMA_ADAPTER adapter, PDEVICE_OBJECT deviceObject, PMDL mdl, PVOID currentVa, ULONG length,
   PDRIVER_LIST_CONTROL executionRoutine, PVOID context, BOOLEAN writeToDevice);
  void (*PutScatterGatherList)(PDMA_ADAPTER adapter, PSCATTER_GATHER_LIST list, BOOLEAN writeToDevice);
};
using PDMA_OPERATIONS = DMA_OPERATIONS*;

struct DMA_ADAPTER {
  USHORT Version;
  USHORT Size;
  PDMA_OPERATIONS DmaOperations;
};

// The adapter of a physical device; *numberOfMapRegisters receives the most map registers
// one allocation may ask. Null when the bus offers no DMA for the device.
PDMA_ADAPTER IoGetDmaAdapter(PDEVICE_OBJECT physicalDeviceObject, PDEVICE_DESCRIPTION description,
                             PULONG numberOfMapRegisters);

// ---- Locked caller pages in system space ----
enum MEMORY_CACHING_TYPE { MmNonCached = 0, MmCached = 1, MmWriteCombined = 2 };
#define MDL_MAPPED_TO_SYSTEM_VA 0x0001
#define MDL_SOURCE_IS_NONPAGED_POOL 0x0004
// A system address of the buffer's pages, or null (with bugCheckOnFailure 0) when they
// cannot be mapped. MmUnmapLockedPages undoes it.
PVOID MmMapLockedPagesSpecifyCache(PMDL mdl, KPROCESSOR_MODE accessMode, MEMORY_CACHING_TYPE cacheType,
                                   PVOID requestedAddress, ULONG bugCheckOnFailure, ULONG priority);
void MmUnmapLockedPages(PVOID baseAddress, PMDL mdl);
