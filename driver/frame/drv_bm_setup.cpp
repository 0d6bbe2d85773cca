// Set-up of the bus-master engine at device start and its release at removal: the system
// DMA adapter, the registry's choice of transfer mode when the adapter grants few map
// registers, and the packets of transfer mode 1.
#include <cstring>
#include <string>

#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"

namespace {

constexpr ULONG kFewMapRegisters = 256;
constexpr ULONG kMaximumLength = 0x8000000;
constexpr ULONG kDefaultPacketNum = 10;
constexpr ULONG kDefaultPacketSize = 102400;
constexpr ULONGLONG kPacketBytesLimit = 0x4000000;  // 64 MiB per direction
constexpr ULONG kFallbackPacketNum = 655;

void ClearState(BUS_MASTER* bm) {
  std::memset(bm, 0, sizeof *bm);
  bm->In.EnableMask = BM_IDLE_ENABLE_MASK;
  bm->Out.EnableMask = BM_IDLE_ENABLE_MASK;
  KeInitializeSpinLock(&bm->BmLock);
  KeInitializeEvent(&bm->In.ChannelAllocated, NotificationEvent, FALSE);
  KeInitializeEvent(&bm->Out.ChannelAllocated, NotificationEvent, FALSE);
}

// A direction's packet count and size from the registry, with their defaults and limit.
void ReadPacketSettings(HANDLE key, PCWSTR numName, PCWSTR sizeName, BM_DIRECTION* direction) {
  ULONG number = kDefaultPacketNum, size = kDefaultPacketSize;
  if (!DrvQueryValue(key, numName, &number)) number = kDefaultPacketNum;
  if (!DrvQueryValue(key, sizeName, &size)) size = kDefaultPacketSize;
  if (static_cast<ULONGLONG>(number) * size > kPacketBytesLimit) {
    number = kFallbackPacketNum;
    size = kDefaultPacketSize;
  }
  direction->PacketCount = number;
  direction->PacketSize = size;
}

// The packets of both directions, allocated one input and one output packet at a time; a
// direction stops at its first failure. Answers 2 when a packet array cannot be had.
ULONG AllocatePackets(BUS_MASTER* bm) {
  BM_DIRECTION* directions[2] = {&bm->In, &bm->Out};
  ULONG wanted[2];
  for (int i = 0; i < 2; ++i) {
    wanted[i] = directions[i]->PacketCount;
    directions[i]->PacketCount = 0;
    directions[i]->LastPosition = 0;
  }
  for (int i = 0; i < 2; ++i) {
    if (wanted[i] == 0) continue;
    directions[i]->Packets = static_cast<BM_PACKET*>(
        ExAllocatePoolWithTag(NonPagedPool, static_cast<SIZE_T>(wanted[i]) * sizeof(BM_PACKET), VSA_TAG_BUS_MASTER));
    if (!directions[i]->Packets) return BM_NO_MEMORY;
    std::memset(directions[i]->Packets, 0, static_cast<SIZE_T>(wanted[i]) * sizeof(BM_PACKET));
  }
  bool going[2] = {true, true};
  for (ULONG n = 0; going[0] || going[1]; ++n) {
    for (int i = 0; i < 2; ++i) {
      if (!going[i]) continue;
      BM_DIRECTION* d = directions[i];
      if (n >= wanted[i]) {
        going[i] = false;
        continue;
      }
      BM_PACKET& packet = d->Packets[n];
      packet.VirtualAddress =
          bm->Adapter->DmaOperations->AllocateCommonBuffer(bm->Adapter, d->PacketSize, &packet.LogicalAddress, FALSE);
      if (!packet.VirtualAddress) {
        going[i] = false;
        continue;
      }
      d->PacketCount = n + 1;
    }
  }
  return BM_OK;
}

void FreePackets(BUS_MASTER* bm, BM_DIRECTION* d) {
  for (ULONG n = 0; n < d->PacketCount; ++n)
    bm->Adapter->DmaOperations->FreeCommonBuffer(bm->Adapter, d->PacketSize, d->Packets[n].LogicalAddress,
                                                 d->Packets[n].VirtualAddress, FALSE);
  if (d->Packets) ExFreePoolWithTag(d->Packets, VSA_TAG_BUS_MASTER);
  d->Packets = nullptr;
  d->PacketCount = 0;
}

}  // namespace

BOOLEAN DrvBmInUse(const BUS_MASTER* bm) { return bm->RegBase != 0 && bm->Adapter != nullptr; }

ULONG DrvBmInit(BUS_MASTER* bm, ULONG registerBase, ULONG portBase1, PDEVICE_OBJECT physicalDevice, PCWSTR productWord,
                PCWSTR deviceName) {
  ClearState(bm);
  if (registerBase == 0 || registerBase == 0xFFFFFFFFu) return BM_BAD_ARGUMENT;
  bm->RegBase = registerBase;
  bm->PortBase1 = portBase1;
  DrvBmWriteRegister(bm, BM_REG_INT_ENABLE, 0xFFFFFFFFu);

  DEVICE_DESCRIPTION description{};
  description.Version = DEVICE_DESCRIPTION_VERSION;
  description.Master = TRUE;
  description.ScatterGather = TRUE;
  description.Dma32BitAddresses = TRUE;
  description.Dma64BitAddresses = FALSE;
  description.InterfaceType = PCIBus;
  description.MaximumLength = kMaximumLength;
  ULONG registers = 0;
  bm->Adapter = IoGetDmaAdapter(physicalDevice, &description, &registers);
  if (!bm->Adapter) return BM_NO_ADAPTER;
  bm->MapRegistersAvailable = registers;
  bm->FewMapRegisters = registers <= kFewMapRegisters ? 1 : 0;

  ULONG answer = BM_OK;
  if (bm->FewMapRegisters) {
    std::u16string path = u"\\Registry\\Machine\\Software\\TESSARY\\";
    path += productWord;
    path += u"\\WDM\\";
    path += deviceName;
    if (HANDLE key = DrvOpenKey(nullptr, path.c_str())) {
      ULONG mode = 0;
      bm->BmMode = DrvQueryValue(key, u"BmTransferMode", &mode) && mode == 1 ? 1 : 0;
      if (bm->BmMode == 1) {
        ReadPacketSettings(key, u"BmInBufPacketNum", u"BmInBufPacketSize", &bm->In);
        ReadPacketSettings(key, u"BmOutBufPacketNum", u"BmOutBufPacketSize", &bm->Out);
      }
      ZwClose(key);
      if (bm->BmMode == 1) answer = AllocatePackets(bm);
    }
  }
  bm->DeviceObject = physicalDevice;
  return answer;
}

void DrvBmFree(BUS_MASTER* bm) {
  DrvBmWriteRegister(bm, BM_REG_ENABLE, 0);
  // A caller buffer still lent goes back with its request before the device goes away: its
  // cancel routine could not find the device afterwards.
  KIRQL cancelIrql;
  IoAcquireCancelSpinLock(&cancelIrql);
  KeAcquireSpinLockAtDpcLevel(&bm->BmLock);
  DrvBmStopAndComplete(bm, BM_DIRECTION_INPUT);
  DrvBmStopAndComplete(bm, BM_DIRECTION_OUTPUT);
  KeReleaseSpinLockFromDpcLevel(&bm->BmLock);
  IoReleaseCancelSpinLock(cancelIrql);
  if (bm->Adapter) {
    FreePackets(bm, &bm->In);
    FreePackets(bm, &bm->Out);
    for (BM_DIRECTION* d : {&bm->In, &bm->Out})
      if (d->ScatterList) ExFreePoolWithTag(d->ScatterList, VSA_TAG_BUS_MASTER);
    bm->Adapter->DmaOperations->PutDmaAdapter(bm->Adapter);
  }
  DrvBmWriteRegister(bm, BM_REG_INT_ENABLE, 0xFFFFFFFFu);
  DrvBmWriteRegister(bm, BM_REG_INT_STATUS, 0xFFFFFFFFu);
  ClearState(bm);
}
