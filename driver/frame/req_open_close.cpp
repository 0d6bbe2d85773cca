// Open, close, reset and ownership: the process slots and the life of the board object.
//
// The board object is made by the first open and freed by the last close. A close by one
// process frees only that process's slot; the board object, its rings and the routing of
// the interrupt to it stay while another process still holds the device open.
#include <cstring>

#include "driver/board/legacy_board.h"
#include "driver/board/module/module_board.h"
#include "driver/frame/drv_bus_master.h"
#include "driver/frame/drv_frame.h"
#include "driver/frame/ecu_link.h"
#include "driver/frame/module_requests.h"

namespace {

BOOLEAN ClearOpened(PVOID context) {
  static_cast<PDEVICE_EXTENSION>(context)->Opened = 0;
  return TRUE;
}

int SlotOf(PDEVICE_EXTENSION extension, ULONG processId) {
  if (processId == 0) return -1;  // 0 marks a free slot
  for (int i = 0; i < VSA_MAX_PROCESSES; ++i)
    if (extension->ProcessSlots[i] == processId) return i;
  return -1;
}

void StopDemoTimers(PDEVICE_EXTENSION extension) {
  KeCancelTimer(&extension->DemoAiTimer);
  KeCancelTimer(&extension->DemoAoTimer);
  // A timer DPC already queued may still be running; let it finish before the board goes.
  if (KeGetCurrentIrql() < DISPATCH_LEVEL) KeFlushQueuedDpcs();
}

// Ends the analog-input polling thread of a board that keeps its samples on the board.
void StopPollingThread(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  if (!board->AiHardwareMemory || !extension->PollThreadRunning) return;
  BrdStopAi(board);
  BrdUpdateAiStatus(board, 1, 0x1 | 0x2);
  KeWaitForSingleObject(&extension->PollThreadExit, Executive, KernelMode, FALSE, nullptr);
}

// Stops what runs on an older board, before its rings or the object itself go.
void QuietenLegacyBoard(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  if (board->TypeCode == VSA_BOARD_TYPE_DEMO) {
    extension->Opened = 0;
    StopDemoTimers(extension);
  } else {
    DrvSynchronize(extension, ClearOpened);
  }
  StopPollingThread(extension, board);
}

// Frees the board objects and their rings; the caller made sure nothing runs on them.
void FreeBoardObjects(PDEVICE_EXTENSION extension) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  if (PLEGACY_BOARD board = extension->LegacyBoard) {
    BrdFreeAiBuffer(board);
    BrdFreeAoBuffer(board);
    extension->LegacyBoard = nullptr;
    ExFreePoolWithTag(board, VSA_TAG_LEGACY_BOARD);
  }
  if (ECU_BOARD* board = extension->EcuBoard) {
    if (VsaEcuBoardOps && VsaEcuBoardOps->FreeBuffers) VsaEcuBoardOps->FreeBuffers(board);
    extension->EcuBoard = nullptr;
    ExFreePoolWithTag(board, VSA_TAG_ECU_BOARD);
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}

// Makes the board object of the first open; returns the result code.
LONG CreateBoardObject(PDEVICE_EXTENSION extension, USHORT boardId) {
  if (extension->BoardGeneration == VSA_GENERATION_ECU) {
    if (extension->EcuBoard) return VSA_OK;
    if (!VsaEcuBoardOps) return VSA_ERR_NO_BOARD_OBJECT;
    auto* board =
        static_cast<ECU_BOARD*>(ExAllocatePoolWithTag(NonPagedPool, VsaEcuBoardOps->ObjectSize, VSA_TAG_ECU_BOARD));
    if (!board) return VSA_ERR_NO_BOARD_OBJECT;
    std::memset(board, 0, VsaEcuBoardOps->ObjectSize);
    VsaEcuBoardOps->Init(board, boardId, extension->BoardType, extension->PortBase1, extension->PortBase2,
                         extension->VersionText);
    extension->EcuBoard = board;
    // The bus master interrupts every 500 transfers until a caller asks otherwise.
    if (VsaEcuBoardOps->AiBmAttribute0(board) == 1) {
      extension->AiUserTransfer = 0;
      if (DrvBmSetInterruptCount(&extension->BusMaster, BM_DIRECTION_INPUT, kBmDefaultInterruptCount) != BM_OK)
        return VSA_ERR_BM_INT_COUNT_OPEN;
      if (VsaEcuBoardOps->AoBmAttribute0(board) == 1) {
        extension->AoUserTransfer = 0;
        if (DrvBmSetInterruptCount(&extension->BusMaster, BM_DIRECTION_OUTPUT, kBmDefaultInterruptCount) != BM_OK)
          return VSA_ERR_BM_INT_COUNT_OPEN;
      }
    }
    return VSA_OK;
  }
  if (extension->LegacyBoard) return VSA_OK;
  auto* board =
      static_cast<PLEGACY_BOARD>(ExAllocatePoolWithTag(NonPagedPool, sizeof(LEGACY_BOARD), VSA_TAG_LEGACY_BOARD));
  if (!board) return VSA_ERR_NO_BOARD_OBJECT;
  std::memset(board, 0, sizeof *board);
  BrdInitBoard(board, boardId, extension->BoardType, static_cast<USHORT>(extension->PortBase1),
               static_cast<USHORT>(extension->InterruptLevel));
  extension->LegacyBoard = board;
  return VSA_OK;
}

}  // namespace

BOOLEAN DrvSynchronize(PDEVICE_EXTENSION extension, PKSYNCHRONIZE_ROUTINE routine, PVOID argument) {
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  extension->SyncArgs[0] = argument;
  BOOLEAN result = extension->InterruptConnected
                       ? KeSynchronizeExecution(extension->InterruptObject, routine, extension)
                       : routine(extension);
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  return result;
}

NTSTATUS ReqOpen(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  const ULONG state = extension->DeviceErrorState;
  if (state != VSA_DEVSTATE_OK && state != VSA_DEVSTATE_POWERED_UP) {
    block->Result = static_cast<LONG>(state);
    return STATUS_SUCCESS;
  }
  if (block->ProcessId == 0) {  // 0 is the mark of a free slot, never an opener
    block->Result = VSA_ERR_NO_PROCESS_SLOT;
    return STATUS_SUCCESS;
  }
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  LONG result = VSA_OK;
  if (SlotOf(extension, block->ProcessId) >= 0) {
    KeReleaseSpinLock(&extension->DeviceLock, irql);
    block->Result = VSA_OK;
    return STATUS_SUCCESS;
  }
  if (extension->OpenCount >= VSA_MAX_PROCESSES) {
    result = VSA_ERR_NO_PROCESS_SLOT;
  } else {
    const bool created = extension->EcuBoard == nullptr;
    result = CreateBoardObject(extension, block->BoardId);
    // The open that makes the board object starts the counter module and registers its opener.
    if (result == VSA_OK && created && extension->EcuBoard && extension->BoardType == VSA_BOARD_TYPE_MODULE)
      DrvStartModule(extension, block->ProcessId);
  }
  if (result == VSA_OK) {
    int free = 0;
    while (extension->ProcessSlots[free] != 0) ++free;  // OpenCount < 16: a slot is free
    extension->ProcessSlots[free] = block->ProcessId;
    extension->OpenCount++;
  }
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  if (result == VSA_OK) {
    extension->Opened = 1;
    extension->DeviceErrorState = VSA_DEVSTATE_OK;
  }
  block->Result = result;
  return STATUS_SUCCESS;
}

BOOLEAN DrvReleaseProcess(PDEVICE_EXTENSION extension, ULONG processId) {
  bool lastClose;
  {
    KIRQL irql;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    int slot = SlotOf(extension, processId);
    if (slot < 0) {
      KeReleaseSpinLock(&extension->DeviceLock, irql);
      return FALSE;
    }
    extension->ProcessSlots[slot] = 0;
    extension->OpenCount--;
    lastClose = extension->OpenCount == 0;
    KeReleaseSpinLock(&extension->DeviceLock, irql);
  }
  if (lastClose) {
    if (PLEGACY_BOARD board = extension->LegacyBoard) {
      QuietenLegacyBoard(extension, board);
    } else if (extension->EcuBoard) {
      if (extension->BoardType == VSA_BOARD_TYPE_MODULE) DrvCloseModule(extension);
      DrvSynchronize(extension, ClearOpened);
    }
    FreeBoardObjects(extension);
  }
  // The caller buffer the closing process lent the bus master goes back to it.
  if (extension->BoardGeneration == VSA_GENERATION_ECU && DrvHasBusMaster(extension->BoardType))
    DrvBmCompleteIrp(&extension->BusMaster, processId);
  DrvCompleteAllEventIrps(extension);
  BrdReleaseModuleWaits(&extension->ModuleBoard);
  return TRUE;
}

NTSTATUS ReqClose(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  DrvReleaseProcess(extension, block->ProcessId);
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

NTSTATUS ReqResetDevice(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<PDEVICE_PARAM_BLOCK>(systemBuffer);
  if (PLEGACY_BOARD board = extension->LegacyBoard) {
    if (board->TypeCode == VSA_BOARD_TYPE_DEMO) StopDemoTimers(extension);
    StopPollingThread(extension, board);
    if (BrdResetBoard(board) == 1) {
      block->Result = VSA_ERR_RESET_FAILED;
      return STATUS_SUCCESS;
    }
    KIRQL irql;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    BrdFreeAiBuffer(board);
    BrdFreeAoBuffer(board);
    BrdInitBoard(board, block->BoardId, extension->BoardType, static_cast<USHORT>(extension->PortBase1),
                 static_cast<USHORT>(extension->InterruptLevel));
    KeReleaseSpinLock(&extension->DeviceLock, irql);
  } else if (ECU_BOARD* board = extension->EcuBoard) {
    if (extension->BoardType == VSA_BOARD_TYPE_MODULE) {
      if (LONG refused = DrvResetModule(extension, block->ProcessId)) {
        block->Result = refused;  // another process still listens to the module
        return STATUS_SUCCESS;
      }
    }
    VsaEcuBoardOps->Reset(extension);
    if (VsaEcuBoardOps->AiBmAttribute0(board) == 1) {
      if (DrvBmSetInterruptMask(&extension->BusMaster, 1, FALSE) != BM_OK) {
        block->Result = VSA_ERR_RESET_BM_MASK;
        return STATUS_SUCCESS;
      }
      extension->AiUserTransfer = 0;
      extension->AoUserTransfer = 0;
      if (DrvBmSetInterruptCount(&extension->BusMaster, BM_DIRECTION_INPUT, kBmDefaultInterruptCount) != BM_OK ||
          DrvBmSetInterruptCount(&extension->BusMaster, BM_DIRECTION_OUTPUT, kBmDefaultInterruptCount) != BM_OK) {
        block->Result = VSA_ERR_RESET_BM_COUNT;
        return STATUS_SUCCESS;
      }
    }
    KIRQL irql;
    KeAcquireSpinLock(&extension->DeviceLock, &irql);
    VsaEcuBoardOps->FreeBuffers(board);
    VsaEcuBoardOps->Init(board, block->BoardId, extension->BoardType, extension->PortBase1, extension->PortBase2,
                         extension->VersionText);
    KeReleaseSpinLock(&extension->DeviceLock, irql);
  } else {
    // Nothing to reset before the first open or after the last close.
    block->Result = VSA_ERR_NO_BOARD_OBJECT;
    return STATUS_SUCCESS;
  }
  extension->DeviceErrorState = VSA_DEVSTATE_OK;
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

NTSTATUS ReqCheckOwner(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<OWNER_PARAM_BLOCK*>(systemBuffer);
  block->Result = block->ProcessId == extension->ProcessSlots[0] ? VSA_OK : VSA_ERR_NOT_OWNER;
  return STATUS_SUCCESS;
}

NTSTATUS ReqTakeOwnership(PDEVICE_EXTENSION extension, PVOID systemBuffer) {
  auto* block = static_cast<OWNER_PARAM_BLOCK*>(systemBuffer);
  if (extension->DeviceErrorState != VSA_DEVSTATE_OK) {
    block->Result = static_cast<LONG>(extension->DeviceErrorState);
    return STATUS_SUCCESS;
  }
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  std::memset(extension->ProcessSlots, 0, sizeof extension->ProcessSlots);
  extension->ProcessSlots[0] = block->ProcessId;
  extension->OpenCount = 1;
  KeReleaseSpinLock(&extension->DeviceLock, irql);
  block->Result = VSA_OK;
  return STATUS_SUCCESS;
}

void DrvQuiesceDevice(PDEVICE_EXTENSION extension) {
  if (PLEGACY_BOARD board = extension->LegacyBoard) {
    QuietenLegacyBoard(extension, board);
  } else {
    StopDemoTimers(extension);
    if (extension->PollThreadRunning) {
      extension->PollThreadRunning = 0;
      KeWaitForSingleObject(&extension->PollThreadExit, Executive, KernelMode, FALSE, nullptr);
    }
    if (extension->EcuBoard) DrvSynchronize(extension, ClearOpened);
  }
  extension->Opened = 0;
  DrvCompleteAllEventIrps(extension);
  FreeBoardObjects(extension);
  KIRQL irql;
  KeAcquireSpinLock(&extension->DeviceLock, &irql);
  std::memset(extension->ProcessSlots, 0, sizeof extension->ProcessSlots);
  extension->OpenCount = 0;
  KeReleaseSpinLock(&extension->DeviceLock, irql);
}
