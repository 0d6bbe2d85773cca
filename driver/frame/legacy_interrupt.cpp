// Interrupt-time work of the older boards: the FIFO boards move samples into the driver's
// ring and test the start and stop conditions on them; the boards with sample memory only
// report; the output boards refill their FIFO from the output ring.
#include "driver/frame/legacy_interrupt.h"

// The flag bit is ORed in before the DPC is queued: KeInsertQueueDpc does not queue a DPC that is
// already waiting, so raises that come before it runs merge into one run that finds every bit set.
void DrvRaiseAiEvent(PDEVICE_EXTENSION extension) {
  InterlockedOr(&extension->Pending.EventFlagWord, VSA_EVENT_AI);
  KeInsertQueueDpc(&extension->EventDpc, nullptr, nullptr);
}

void DrvRaiseAoEvent(PDEVICE_EXTENSION extension) {
  InterlockedOr(&extension->Pending.EventFlagWord, VSA_EVENT_AO);
  KeInsertQueueDpc(&extension->EventDpc, nullptr, nullptr);
}

ULONG DrvAiRingPosition(PLEGACY_BOARD board) {
  // The stop arithmetic counts samples written since the ring was reset; the write
  // position (with the lap count) says that even while the caller fetches data.
  return BrdGetAiBufferWritePos(board);
}

// AiSequencePosition maps a channel to its place in the scan, e.g. channel 5 at position 2 of a
// 4-channel scan yields scan[2]. A channel beyond the table, or one placed past the scan's length,
// answers FALSE and leaves *sample untouched.
BOOLEAN DrvAiScanSampleOfChannel(const LEGACY_BOARD* board, const USHORT* scan, USHORT channels, USHORT channel,
                                 USHORT* sample) {
  if (channel >= LEGACY_CHANNEL_SLOTS) return FALSE;
  USHORT position = board->AiSequencePosition[channel];
  if (position >= channels) return FALSE;
  *sample = scan[position];
  return TRUE;
}

// Builds a target as a count of samples since the ring reset and splits it into a lap (target /
// size) and an offset (target % size). The stop falls here when the offset equals the ring
// position and the lap is 0 or the ring's lap count. IsrFifo tests each scan before putting it.
BOOLEAN DrvAiStopFallsHere(PLEGACY_BOARD board, const USHORT* scan, USHORT channels) {
  ULONGLONG size = BrdGetAiMemorySize(board);
  // Without a memory size the lap split would divide by zero, so no stop is found.
  if (size == 0) return FALSE;
  ULONGLONG c = channels;
  ULONGLONG target = 0;
  BOOLEAN neverThisLap = FALSE;
  switch (BrdGetAiStopTrigger(board)) {
    // Code 4 computes the target like code 0 but always answers FALSE below.
    case 4: neverThisLap = TRUE; [[fallthrough]];
    case 0:
      // (stop times + delay) scans per repeat, times (repeats done + 1), times channels, past the
      // saved position; e.g. 100 times, delay 0, repeat count 1, 2 channels, saved 0 give 400.
      target = (static_cast<ULONGLONG>(BrdGetAiStopTimes(board)) + BrdGetAiStopDelay(board)) *
                   (static_cast<ULONGLONG>(BrdGetAiRepeatCount(board)) + 1) * c +
               BrdGetAiSavedPosition(board);
      break;
    case 1:
    case 2:
      // Codes 1 and 2 wait for the armed flag that IsrFifo sets on interrupt bit 0x4000 while
      // running.
      if (!BrdGetAiTriggered(board)) return FALSE;
      target = BrdGetAiStoredCountSaved(board) + c * (static_cast<ULONGLONG>(BrdGetAiStopDelay(board)) + 1);
      break;
    case 3:
      // Code 3 arms on the first scan whose stop-channel sample passes BrdCheckAiStopLevel (answer
      // 0); a scan without that channel never arms.
      if (!BrdGetAiTriggered(board)) {
        USHORT sample;
        if (!DrvAiScanSampleOfChannel(board, scan, channels, BrdGetAiStopTriggerChannel(board), &sample) ||
            BrdCheckAiStopLevel(board, sample) != 0)
          return FALSE;
        BrdSetAiStoredCount(board, DrvAiRingPosition(board));
        BrdSetAiTriggered(board, 1);
      }
      // Unlike codes 1 and 2, the delay is not increased by one before it is scaled by the channel
      // count.
      target = BrdGetAiStoredCountSaved(board) + c * static_cast<ULONGLONG>(BrdGetAiStopDelay(board));
      break;
    // An unknown code leaves the target at 0, which passes the lap test and matches only while the
    // ring position is 0.
    default: target = 0; break;
  }
  if (neverThisLap) return FALSE;
  ULONGLONG quotient = target / size;
  // E.g. size 1000, target 2500: the ring's lap count must be 2 and the position 500; target 400
  // needs position 400 on any lap.
  BOOLEAN thisLap = quotient == 0 || quotient == BrdGetAiBufferLaps(board);
  return thisLap && (target % size) == DrvAiRingPosition(board);
}

namespace {

// Clears running, sets the given status and the overrun event flag, and marks the acquisition
// ended; raising the event is left to the caller.
void EndAi(PLEGACY_BOARD board, ULONG status) {
  BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
  BrdUpdateAiStatus(board, 0, status);
  BrdSetAiEventFlags(board, AI_EVENT_OVERRUN);
  BrdSetAiEnded(board, 1);
}

void StopAiBoard(PLEGACY_BOARD board) {
  BrdSetIntMask(board, 0);
  BrdStopAi(board);
  BrdStopSampling(board);
}

// Boards whose samples stay in the board memory: the board counts, the driver reports.
void IsrBoardMemory(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, ULONG mask, ULONG bits) {
  // AiEventWaits falls by one for each event raised below; once negative, the board is masked,
  // stopped and ended with overrun status before any bit of this interrupt is handled.
  if (extension->AiEventWaits < 0) {
    BrdSetIntMask(board, 0);
    BrdStopAi(board);
    EndAi(board, AI_STATUS_OVERRUN);
    return;
  }
  // Bit 0x1 ends the acquisition with a stop event, clearing both running and waiting for start.
  if (bits & 0x1) {
    BrdSetIntMask(board, 0);
    BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING | AI_STATUS_WAIT_START);
    BrdSetAiEventFlags(board, AI_EVENT_STOP);
    BrdSetAiEnded(board, 1);
    DrvRaiseAiEvent(extension);
  }
  if (bits & 0x8) {
    extension->AiEventWaits--;
    // Memory types other than 0 mask only this bit and keep running; type 0 masks everything and
    // ends.
    if (BrdGetAiMemoryType(board) != 0) {
      BrdMaskIntBits(board, 0x8);
    } else {
      BrdSetIntMask(board, 0);
      BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
      BrdSetAiEnded(board, 1);
    }
    BrdUpdateAiStatus(board, 0, AI_STATUS_MEMORY_FULL);
    if (mask & 0x8) BrdSetAiEventFlags(board, AI_EVENT_MEMORY_FULL);
    DrvRaiseAiEvent(extension);
  }
  if (bits & 0x10) {
    ULONG done = BrdGetAiRepeatCount(board);
    ULONG times = BrdGetAiRepeatTimes(board);
    // E.g. repeat times 3: interrupts take the count 0→1 and 1→2, each with a repeat wait; on the
    // third (2+1 == 3) the total grows by 3, the count returns to 0 and no event is raised. Times
    // 0 never reaches this end.
    if (times != 0 && times == done + 1) {
      BrdSetAiRepeatTotal(board, BrdGetAiRepeatTotal(board) + done + 1);
      BrdSetAiRepeatCount(board, 0);
    } else {
      BrdSetAiRepeatCount(board, done + 1);
      BrdUpdateAiStatus(board, 0, AI_STATUS_WAIT_START);
      if (BrdGetAiEventMask(board) & AI_EVENT_REPEAT) {
        extension->AiEventWaits--;
        BrdSetAiEventFlags(board, AI_EVENT_REPEAT);
        DrvRaiseAiEvent(extension);
      }
    }
  }
  if (bits & 0x80) {
    extension->AiEventWaits--;
    BrdSetIntMask(board, 0);
    EndAi(board, AI_STATUS_END);
    DrvRaiseAiEvent(extension);
  }
  // Bit 0x100 leaves the wait for start; the start event goes out only when the event mask asks
  // for it.
  if (bits & 0x100) {
    BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
    if (BrdGetAiEventMask(board) & AI_EVENT_START) {
      extension->AiEventWaits--;
      BrdSetAiEventFlags(board, AI_EVENT_START);
      DrvRaiseAiEvent(extension);
    }
  }
}

// Reads what the FIFO holds, at most one buffer; type 1000 reads whole scans.
ULONG ReadFifo(PLEGACY_BOARD board, USHORT channels, USHORT* samples) {
  ULONG count = 0;
  // Type 1000 reads only whole scans: count + channels ≤ 1024 stops before a scan would overflow,
  // e.g. 3 channels give at most 341 scans, 1023 samples.
  if (BrdGetBoardType(board) == 1000) {
    for (ULONG scan = 0; scan < AI_ISR_SAMPLE_BUFFER - 1 && count + channels <= AI_ISR_SAMPLE_BUFFER; ++scan) {
      if (!BrdGetAiDataReady(board)) break;
      for (USHORT c = 0; c < channels; ++c) samples[count++] = BrdReadAiSample(board);
    }
    return count;
  }
  while (count < AI_ISR_SAMPLE_BUFFER && BrdGetAiDataReady(board)) samples[count++] = BrdReadAiSample(board);
  return count;
}

// Start by level: answers the first scan that meets the start level, or n when none does.
ULONG FindLevelStart(PLEGACY_BOARD board, const USHORT* samples, ULONG scans, USHORT channels) {
  for (ULONG j = 0; j < scans; ++j) {
    USHORT sample;
    if (DrvAiScanSampleOfChannel(board, samples + j * channels, channels, BrdGetAiStartTriggerChannel(board),
                                 &sample) &&
        BrdCheckAiStartLevel(board, sample) == 0)
      return j;
  }
  return scans;
}

void CheckDataCount(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, USHORT channels, ULONG putResult) {
  // E.g. 4 channels and 250 event samples need 1000 samples in the ring and a put that stored
  // something; the status bit set here then blocks further data-count events.
  ULONGLONG wanted = static_cast<ULONGLONG>(channels) * BrdGetAiEventSamples(board);
  if (BrdGetAiBufferCount(board) >= wanted && BrdGetAiEventSamples(board) != 0 && putResult != 0 &&
      !(BrdGetAiStatus(board) & AI_STATUS_DATA_COUNT)) {
    BrdUpdateAiStatus(board, 0, AI_STATUS_DATA_COUNT);
    if (BrdGetAiEventMask(board) & AI_EVENT_DATA_COUNT) {
      BrdSetAiEventFlags(board, AI_EVENT_DATA_COUNT);
      DrvRaiseAiEvent(extension);
      extension->AiEventWaits--;
    }
  }
}

void IsrFifo(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, ULONG mask, ULONG bits) {
  USHORT memoryType = BrdGetAiMemoryType(board);
  // A ring overrun is reported once, guarded by the memory-full status. Type 0 stops the board and
  // returns; other types report and go on with this interrupt.
  if (!(BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL) && BrdGetAiRingOverrun(board)) {
    if (memoryType == 0) {
      StopAiBoard(board);
      BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
      BrdSetAiEnded(board, 1);
    }
    BrdUpdateAiStatus(board, 0, AI_STATUS_MEMORY_FULL);
    BrdSetAiEventFlags(board, AI_EVENT_MEMORY_FULL);
    DrvRaiseAiEvent(extension);
    if (memoryType == 0) return;
  }
  // Bits 0x8 and 0x80 end with overrun status, bit 0x8000 with end status; the FIFO is not read in
  // either case.
  if (bits & (0x8 | 0x80)) {
    StopAiBoard(board);
    EndAi(board, AI_STATUS_OVERRUN);
    DrvRaiseAiEvent(extension);
    return;
  }
  if (bits & 0x8000) {
    StopAiBoard(board);
    EndAi(board, AI_STATUS_END);
    DrvRaiseAiEvent(extension);
    return;
  }
  if (bits & 0x4000) {
    ULONG status = BrdGetAiStatus(board);
    // Bit 0x4000 while waiting is the start condition. Stop codes 1 and 2 need the same interrupt
    // again to arm their stop, so only the other codes stop sampling and mask bits 0x4000 and
    // 0x8000 here.
    if (status & AI_STATUS_WAIT_START) {
      USHORT stopCode = BrdGetAiStopTrigger(board);
      if (stopCode != 1 && stopCode != 2) {
        BrdStopSampling(board);
        BrdSetIntMask(board, mask & ~0xC000u);
      }
      BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
      BrdSetAiEventFlags(board, AI_EVENT_START);
      DrvRaiseAiEvent(extension);
      return;
    }
    // While running, bit 0x4000 is the stop condition: sampling stops, those bits are masked, and
    // the ring position is stored and the stop armed for DrvAiStopFallsHere.
    if (status & AI_STATUS_RUNNING) {
      BrdStopSampling(board);
      BrdSetIntMask(board, mask & ~0xC000u);
      BrdSetAiStoredCount(board, DrvAiRingPosition(board));
      BrdSetAiTriggered(board, 1);
    }
  }
  // The status is read again here because the branches above may have changed it.
  if (!(bits & 0x2) || !(BrdGetAiStatus(board) & AI_STATUS_RUNNING)) return;

  USHORT channels = BrdGetAiChannelCount(board);
  if (channels == 0) return;
  USHORT samples[AI_ISR_SAMPLE_BUFFER];
  ULONG count = ReadFifo(board, channels, samples);
  ULONG scans = count / channels;

  // While a level start is pending, a read where no scan meets the level is dropped whole; once
  // one does, every scan of the read, those before the match included, goes on to the ring.
  if (BrdGetAiStartTrigger(board) == 3 && (BrdGetAiStatus(board) & AI_STATUS_WAIT_START)) {
    if (FindLevelStart(board, samples, scans, channels) == scans) return;
    BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
    BrdSetAiEventFlags(board, AI_EVENT_START);
    DrvRaiseAiEvent(extension);
  }

  for (ULONG j = 0; j < scans; ++j) {
    const USHORT* scan = samples + j * channels;
    if (DrvAiStopFallsHere(board, scan, channels)) {
      extension->AiEventWaits--;
      ULONG done = BrdGetAiRepeatCount(board) + 1;
      BrdSetAiRepeatCount(board, done);
      BrdSetAiTriggered(board, 0);
      StopAiBoard(board);
      ULONG times = BrdGetAiRepeatTimes(board);
      // The last repeat ends the run and saves the ring position, which the code 0 target adds;
      // any other repeat waits for the next start and sends a repeat event.
      if (times != 0 && times == done) {
        BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
        BrdSetAiEventFlags(board, AI_EVENT_STOP);
        BrdSetAiSavedPosition(board, DrvAiRingPosition(board));
        BrdSetAiRepeatTotal(board, BrdGetAiRepeatTotal(board) + done);
        BrdSetAiRepeatCount(board, 0);
        BrdSetAiEnded(board, 1);
      } else {
        BrdUpdateAiStatus(board, 0, AI_STATUS_WAIT_START);
        BrdSetAiEventFlags(board, AI_EVENT_REPEAT);
      }
      // The stopping scan is still stored; scans after it in this read are dropped.
      BrdPutAiBufferSamples(board, channels, scan);
      DrvRaiseAiEvent(extension);
      return;
    }
    ULONG put = BrdPutAiBufferSamples(board, channels, scan);
    CheckDataCount(extension, board, channels, put);
  }
  // Samples past the last whole scan go in without a stop test, e.g. 1023 samples at 4 channels
  // leave 255 scans and 3 samples.
  ULONG rest = count - scans * channels;
  if (rest != 0) {
    ULONG put = BrdPutAiBufferSamples(board, rest, samples + scans * channels);
    CheckDataCount(extension, board, channels, put);
  }
}

}  // namespace

void DrvIsrLegacyAi(PDEVICE_EXTENSION extension, ULONG mask, ULONG bits) {
  PLEGACY_BOARD board = extension->LegacyBoard;
  if (board == nullptr) return;
  if (board->AiHardwareMemory)
    IsrBoardMemory(extension, board, mask, bits);
  else
    IsrFifo(extension, board, mask, bits);
}

namespace {

void StopAoBoard(PLEGACY_BOARD board) {
  BrdSetIntMask(board, 0);
  BrdResetAoMemory(board);
  BrdStopSampling(board);
}

// A status of 0 only clears running; unlike EndAi, the event is raised here.
void EndAo(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, ULONG status, ULONG flag) {
  BrdUpdateAoStatus(board, 1, AO_STATUS_RUNNING);
  if (status) BrdUpdateAoStatus(board, 0, status);
  BrdSetAoEventFlags(board, flag);
  BrdSetAoEnded(board, 1);
  DrvRaiseAoEvent(extension);
}

// The event-sample step of the output side: the ring's samples per channel crossed the
// event sampling times.
void AoEventSampleStep(PDEVICE_EXTENSION extension, PLEGACY_BOARD board) {
  BrdUpdateAoStatus(board, 0, AO_STATUS_DATA_COUNT);
  if (BrdGetAoEventMask(board) & AO_EVENT_DATA_COUNT) {
    BrdSetAoEventFlags(board, AO_EVENT_DATA_COUNT);
    DrvRaiseAoEvent(extension);
    extension->AoEventWaits--;
  }
}

}  // namespace

void DrvIsrLegacyAo(PDEVICE_EXTENSION extension, ULONG mask, ULONG bits) {
  PLEGACY_BOARD board = extension->LegacyBoard;
  if (board == nullptr) return;
  ULONG status = BrdGetAoStatus(board);
  // Bits 0x8000 and 0x200000 end the output with end status; bit 0x80000 ends it with overrun
  // status, but only while running.
  if (bits & 0x8000) {
    StopAoBoard(board);
    EndAo(extension, board, AO_STATUS_END, AO_EVENT_END);
    return;
  }
  if (bits & 0x4000) {
    if (status & AO_STATUS_WAIT_START) {
      USHORT stopCode = board->AoStopTrigger;
      // As on the input side, stop codes 1 and 2 keep bits 0x4000 and 0x8000 enabled so that the
      // running branch below can stop the output.
      if (stopCode != 1 && stopCode != 2) {
        BrdStopSampling(board);
        BrdSetIntMask(board, mask & ~0xC000u);
      }
      BrdWriteControl4(board);
      BrdWriteControl8(board);
      BrdUpdateAoStatus(board, 1, AO_STATUS_WAIT_START);
      BrdSetAoEventFlags(board, AO_EVENT_START);
      DrvRaiseAoEvent(extension);
      return;
    }
    if (status & AO_STATUS_RUNNING) {
      StopAoBoard(board);
      EndAo(extension, board, 0, AO_EVENT_STOP);
      return;
    }
  }
  if (bits & 0x80000) {
    if (status & AO_STATUS_RUNNING) {
      StopAoBoard(board);
      EndAo(extension, board, AO_STATUS_OVERRUN, AO_EVENT_END);
    }
    return;
  }
  if (bits & 0x200000) {
    StopAoBoard(board);
    EndAo(extension, board, AO_STATUS_END, AO_EVENT_END);
    return;
  }
  if (!(bits & (0x40000 | 0x20000)) || !(status & AO_STATUS_RUNNING)) return;

  BrdIncAoOutputCount(board);
  USHORT channels = BrdGetAoChannelCount(board);
  ULONG perChannel = channels ? BrdGetAoMemorySize(board) / channels : 0;
  ULONG read = BrdGetAoBufferReadPos(board), write = BrdGetAoBufferWritePos(board);
  // Memory type 1 replays the ring: a pass ends when the read position meets the write position,
  // and the read position then returns to 0.
  if (BrdGetAoMemoryType(board) == 1) {
    BOOLEAN dataCountClear = !(BrdGetAoStatus(board) & AO_STATUS_DATA_COUNT);
    // The data-count step fires once per status bit: at once when no event samples are set, or
    // when read/channels reaches the per-channel size, e.g. size 1000 and 2 channels need read
    // 1000 or 1001.
    if ((BrdGetAoEventSamples(board) == 0 && dataCountClear) ||
        (channels && perChannel == read / channels && dataCountClear))
      AoEventSampleStep(extension, board);
    if (read == write) {
      extension->AoEventWaits--;
      ULONG done = BrdGetAoRepeatCount(board);
      BrdSetAoRepeatCount(board, done + 1);
      BrdSetAoBufferReadPos(board, 0);
      ULONG times = BrdGetAoRepeatTimes(board);
      // After the last pass the memory is reset, the sample base grows by the passes done and
      // output ends with a stop event; e.g. times 2 ends on the second pass.
      if (times != 0 && times == done + 1) {
        BrdSetIntMask(board, 0);
        BrdResetAoMemory(board);
        BrdSetAoSampleBase(board, BrdGetAoSampleBase(board) + done + 1);
        BrdSetAoRepeatCount(board, 0);
        EndAo(extension, board, 0, AO_EVENT_STOP);
        return;
      }
      BrdUpdateAoStatus(board, 0, AO_STATUS_WAIT_START);
      BrdSetAoEventFlags(board, AO_EVENT_REPEAT);
      DrvRaiseAoEvent(extension);
      // Start codes 1 and 2 wait for their trigger with the memory reset and no refill.
      if (board->AoStartTrigger == 1 || board->AoStartTrigger == 2) {
        BrdResetAoMemory(board);
        return;
      }
    }
  } else {
    ULONG size = BrdGetAoMemorySize(board);
    // Samples per channel still to output, modulo the ring: e.g. size 1000, write 100, read 900, 2
    // channels: (100+1000−900)%1000 = 200, so 100 each.
    ULONG left = channels && size ? ((write + size - read) % size) / channels : 0;
    if (perChannel >= left && !(BrdGetAoStatus(board) & AO_STATUS_DATA_COUNT) && write >= perChannel)
      AoEventSampleStep(extension, board);
    if (left == 0) {
      BrdSetIntMask(board, 0);
      BrdResetAoMemory(board);
      EndAo(extension, board, 0, AO_EVENT_STOP);
      return;
    }
  }
  ULONG values[AO_REFILL_MAX];
  // A nonzero AoOutputMode sets how many values go to the FIFO, else one per channel; the count is
  // capped at 34, the size of values.
  ULONG refill = board->AoOutputMode ? board->AoOutputMode : channels;
  if (refill > AO_REFILL_MAX) refill = AO_REFILL_MAX;
  BrdTakeAoBufferSamples(board, refill, values);
  BrdWriteAoFifo(board->TypeCode, board->PortBase, static_cast<USHORT>(refill), values);
}
