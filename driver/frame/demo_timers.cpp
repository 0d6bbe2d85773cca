// The demo board's sampling and output timers. Each tick makes the steps that fell due
// since the last one: the AI timer takes scans from the waveform table into the ring and
// tests the start and stop conditions; the AO timer consumes rows of the output ring.
// A tick changes the ring, the status and the flags under the device lock, like the
// requests, and completes the pended wait after releasing it.
#include "driver/frame/demo_timers.h"

#include "driver/frame/legacy_interrupt.h"

// Integer division, so any remainder is dropped: a 3000 µs clock gives 10000 / 3000 = 3 steps a
// tick, losing 1000 µs each tick. A zero clock is read as 1 µs, which gives 10,000 steps.
ULONG DrvDemoStepsPerTick(ULONG clockUs) {
  if (clockUs == 0) clockUs = 1;
  return clockUs > DEMO_TICK_US ? 1 : DEMO_TICK_US / clockUs;
}

// Example with a 3 ms clock, 0 ns and a carry of 0. The first tick has 10,000,000 ns due, so 3
// steps and a carry of 1,000,000. The second has 11,000,000 due, so 3 steps and 2,000,000 carried.
// The third has 12,000,000 due, so 4 steps and a carry of 0. That is 10 steps in 30 ms.
ULONG DrvDemoStepsThisTick(ULONG clockUs, ULONG clockNs, ULONGLONG* carryNs) {
  const ULONGLONG tickNs = static_cast<ULONGLONG>(DEMO_TICK_US) * 1000;
  ULONGLONG periodNs = static_cast<ULONGLONG>(clockUs) * 1000 + clockNs;
  // A zero period is read as 1 µs so the division below never divides by zero.
  if (periodNs == 0) periodNs = 1000;
  // A clock of at least a tick and longer than it takes one step per expiry and carries nothing,
  // since StartDemoTimer then arms the timer with the clock's own period.
  if (clockUs >= DEMO_TICK_US && periodNs > tickNs) {
    *carryNs = 0;  // the timer itself runs at the clock: one step per tick
    return 1;
  }
  ULONGLONG due = *carryNs + tickNs;
  ULONGLONG steps = due / periodNs;
  *carryNs = due - steps * periodNs;
  return static_cast<ULONG>(steps);
}

namespace {

void StartDemoTimer(PKTIMER timer, PKDPC dpc, ULONG clockUs) {
  // The timer runs at the tick, or at the clock when the clock is slower than the tick.
  ULONG period = clockUs > DEMO_TICK_US ? clockUs : DEMO_TICK_US;
  LARGE_INTEGER due;
  // A negative due time is relative and counts 100 ns units, so microseconds are multiplied by 10.
  due.QuadPart = -static_cast<LONGLONG>(period) * 10;
  // KeSetTimerEx takes its period in whole milliseconds, so the division truncates: a 15,500 µs
  // clock repeats every 15 ms.
  KeSetTimerEx(timer, due, static_cast<LONG>(period / 1000), dpc);
}

}  // namespace

void DrvStartDemoAiTimer(PDEVICE_EXTENSION extension, ULONG clockUs) {
  // The carry lives on the legacy board, so it is reset only when that board exists.
  if (extension->LegacyBoard) extension->LegacyBoard->DemoAiCarryNs = 0;
  StartDemoTimer(&extension->DemoAiTimer, &extension->DemoAiDpc, clockUs);
}

void DrvStartDemoAoTimer(PDEVICE_EXTENSION extension, ULONG clockUs) {
  if (extension->LegacyBoard) extension->LegacyBoard->DemoAoCarryNs = 0;
  StartDemoTimer(&extension->DemoAoTimer, &extension->DemoAoDpc, clockUs);
}

// What a tick decided to do once the device lock is released.
typedef struct _DEMO_TICK_OUTCOME {
  BOOLEAN Complete;  // complete the pended wait of the unit
} DEMO_TICK_OUTCOME;

namespace {

// Sets the AI bit in the pending flag word atomically and only records the completion. The DPC
// completes the request after it drops the device lock.
void CompleteAi(PDEVICE_EXTENSION extension, DEMO_TICK_OUTCOME* outcome) {
  InterlockedOr(&extension->Pending.EventFlagWord, VSA_EVENT_AI);
  outcome->Complete = TRUE;
}

// One demo scan: a row of all eight demo channels, then the channels in use by sequence.
void MakeDemoScan(PLEGACY_BOARD board, USHORT channels, USHORT* scan) {
  // Every demo channel's generator advances once per scan, whatever channels are in use. Each
  // waveform therefore moves at the scan rate.
  USHORT row[DEMO_CHANNELS];
  for (USHORT c = 0; c < DEMO_CHANNELS; ++c) row[c] = BrdNextDemoSample(board, c);
  // The modulo keeps any map entry inside the eight-entry row; a map entry of 10 reads channel 2.
  for (USHORT k = 0; k < channels; ++k) scan[k] = row[BrdGetAiChannelMap(board, k) % DEMO_CHANNELS];
}

// One sampling step; answers FALSE when the tick ends here.
BOOLEAN DemoAiStep(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, DEMO_TICK_OUTCOME* outcome) {
  // Memory type 0 ends sampling when memory is full; any other type records the event and keeps
  // sampling.
  USHORT memoryType = BrdGetAiMemoryType(board);
  // Setting the MEMORY_FULL status bit below keeps this block from running again while that bit
  // stays set.
  if (!(BrdGetAiStatus(board) & AI_STATUS_MEMORY_FULL) && BrdGetAiRingOverrun(board)) {
    if (memoryType == 0) {
      BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
      BrdSetAiEnded(board, 1);
    }
    BrdUpdateAiStatus(board, 0, AI_STATUS_MEMORY_FULL);
    BrdSetAiEventFlags(board, AI_EVENT_MEMORY_FULL);
    CompleteAi(extension, outcome);
    if (memoryType == 0) {
      // Cancelling the timer and answering FALSE ends both this tick's remaining steps and all
      // later ticks.
      KeCancelTimer(&extension->DemoAiTimer);
      return FALSE;
    }
  }

  USHORT channels = BrdGetAiChannelCount(board);
  // A channel count of zero or above the slot count ends the tick with no scan taken; the timer
  // keeps running.
  if (channels == 0 || channels > LEGACY_CHANNEL_SLOTS) return FALSE;
  USHORT scan[LEGACY_CHANNEL_SLOTS];
  MakeDemoScan(board, channels, scan);

  // With start trigger 3 and the run still waiting to start, each scan is tested at the trigger
  // channel. A scan whose channel is missing, or whose level check answers nonzero, ends the tick
  // unstored.
  if (BrdGetAiStartTrigger(board) == 3 && (BrdGetAiStatus(board) & AI_STATUS_WAIT_START)) {
    USHORT sample;
    if (!DrvAiScanSampleOfChannel(board, scan, channels, BrdGetAiStartTriggerChannel(board), &sample) ||
        BrdCheckAiStartLevel(board, sample) != 0)
      return FALSE;
    // Clearing the wait bit lets every later scan skip the start test.
    BrdUpdateAiStatus(board, 1, AI_STATUS_WAIT_START);
    if (BrdGetAiEventMask(board) & AI_EVENT_START) {
      BrdSetAiEventFlags(board, AI_EVENT_START);
      CompleteAi(extension, outcome);
      extension->AiEventWaits--;
    }
  }

  ULONG put = BrdPutAiBufferSamples(board, channels, scan);
  // Example: a saved position of 0, 4 channels and 1000 event samples give 4000. The data-count
  // event fires once the buffer holds 4000 samples.
  ULONGLONG wanted = BrdGetAiSavedPosition(board) + static_cast<ULONGLONG>(channels) * BrdGetAiEventSamples(board);
  // The event fires at most once while DATA_COUNT stays set. The put != 0 test keeps a scan that
  // was not stored from firing it.
  if (BrdGetAiBufferCount(board) >= wanted && BrdGetAiEventSamples(board) != 0 && put != 0 &&
      !(BrdGetAiStatus(board) & AI_STATUS_DATA_COUNT)) {
    BrdUpdateAiStatus(board, 0, AI_STATUS_DATA_COUNT);
    if (BrdGetAiEventMask(board) & AI_EVENT_DATA_COUNT) {
      BrdSetAiEventFlags(board, AI_EVENT_DATA_COUNT);
      CompleteAi(extension, outcome);
      extension->AiEventWaits--;
    }
  }

  // A scan that does not meet the stop condition lets the loop take the next step.
  if (!DrvAiStopFallsHere(board, scan, channels)) return TRUE;
  ULONG done = BrdGetAiRepeatCount(board) + 1;
  BrdSetAiRepeatCount(board, done);
  BrdSetAiTriggered(board, 0);
  BrdSetIntMask(board, 0);
  BrdStopAi(board);
  BrdStopSampling(board);
  ULONG times = BrdGetAiRepeatTimes(board);
  // A repeat count of 0 never matches, so the run repeats without end. With 3, the first two stops
  // set WAIT_START and REPEAT; the third ends the run, adds 3 to the total and resets the count.
  if (times != 0 && times == done) {
    BrdUpdateAiStatus(board, 1, AI_STATUS_RUNNING);
    BrdSetAiEventFlags(board, AI_EVENT_STOP);
    BrdSetAiSavedPosition(board, DrvAiRingPosition(board));
    BrdSetAiEnded(board, 1);
    BrdSetAiRepeatTotal(board, BrdGetAiRepeatTotal(board) + done);
    BrdSetAiRepeatCount(board, 0);
  } else {
    BrdUpdateAiStatus(board, 0, AI_STATUS_WAIT_START);
    BrdSetAiEventFlags(board, AI_EVENT_REPEAT);
    extension->AiEventWaits--;
  }
  // Both branches cancel the timer and end the tick.
  KeCancelTimer(&extension->DemoAiTimer);
  CompleteAi(extension, outcome);
  return FALSE;
}

}  // namespace

void DrvDemoAiTimerDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2) {
  (void)dpc;
  (void)argument1;
  (void)argument2;
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  DEMO_TICK_OUTCOME outcome = {FALSE};
  // The DPC already runs at DISPATCH_LEVEL, hence the AtDpcLevel lock. The RUNNING test under the
  // lock makes a tick that fires after a stop do nothing.
  KeAcquireSpinLockAtDpcLevel(&extension->DeviceLock);
  PLEGACY_BOARD board = extension->LegacyBoard;
  if (board != nullptr && BrdIsDemoBoard(board) && (BrdGetAiStatus(board) & AI_STATUS_RUNNING)) {
    ULONG us = 0, ns = 0;
    BrdGetAiSamplingClockEx(board, &us, &ns);
    // The carry is kept on the board between ticks, so the rate stays exact across them.
    ULONG steps = DrvDemoStepsThisTick(us, ns, &board->DemoAiCarryNs);
    for (ULONG step = 0; step < steps; ++step)
      if (!DemoAiStep(extension, board, &outcome)) break;
  }
  KeReleaseSpinLockFromDpcLevel(&extension->DeviceLock);
  // Completion happens after the lock is released, as the outcome recorded.
  if (outcome.Complete) DrvCompleteAiEventIrp(extension);
}

// ---- Output ----

namespace {

void CompleteAo(PDEVICE_EXTENSION extension, DEMO_TICK_OUTCOME* outcome) {
  InterlockedOr(&extension->Pending.EventFlagWord, VSA_EVENT_AO);
  outcome->Complete = TRUE;
}

// Sets DATA_COUNT status every time it is called, but reports the event and consumes a wait only
// when the event mask asks for it.
void DemoAoEventSampleStep(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, DEMO_TICK_OUTCOME* outcome) {
  BrdUpdateAoStatus(board, 0, AO_STATUS_DATA_COUNT);
  if (BrdGetAoEventMask(board) & AO_EVENT_DATA_COUNT) {
    BrdSetAoEventFlags(board, AO_EVENT_DATA_COUNT);
    CompleteAo(extension, outcome);
    extension->AoEventWaits--;
  }
}

// Ends output: clears the interrupt mask, resets the memory, clears RUNNING, flags STOP, cancels
// the timer and records a completion.
void StopDemoAo(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, DEMO_TICK_OUTCOME* outcome) {
  BrdSetIntMask(board, 0);
  BrdResetAoMemory(board);
  BrdUpdateAoStatus(board, 1, AO_STATUS_RUNNING);
  BrdSetAoEventFlags(board, AO_EVENT_STOP);
  BrdSetAoEnded(board, 1);
  KeCancelTimer(&extension->DemoAoTimer);
  CompleteAo(extension, outcome);
}

// Each step consumes one row of one sample per channel and counts it as output.
BOOLEAN DemoAoStep(PDEVICE_EXTENSION extension, PLEGACY_BOARD board, DEMO_TICK_OUTCOME* outcome) {
  USHORT channels = BrdGetAoChannelCount(board);
  if (channels == 0) return FALSE;
  BrdTakeAoBufferSamples(board, channels, nullptr);  // the values go nowhere
  BrdIncAoOutputCount(board);

  ULONG size = BrdGetAoMemorySize(board);
  // Rows the memory holds: a size of 1000 with 4 channels gives 250.
  ULONG perChannel = size / channels;
  ULONG read = BrdGetAoBufferReadPos(board), write = BrdGetAoBufferWritePos(board);
  BOOLEAN dataCountClear = !(BrdGetAoStatus(board) & AO_STATUS_DATA_COUNT);
  // With memory type 1 the buffer is read through in passes; the read position returns to 0
  // whenever it reaches the write position.
  if (BrdGetAoMemoryType(board) == 1) {
    if ((BrdGetAoEventSamples(board) == 0 && dataCountClear) || (perChannel == read / channels && dataCountClear))
      DemoAoEventSampleStep(extension, board, outcome);
    // The pass goes on until the read position catches up with the write position.
    if (read != write) return TRUE;
    extension->AoEventWaits--;
    ULONG done = BrdGetAoRepeatCount(board);
    BrdSetAoRepeatCount(board, done + 1);
    BrdSetAoBufferReadPos(board, 0);
    ULONG times = BrdGetAoRepeatTimes(board);
    // As on the input side, a repeat count of 0 never matches, so output repeats. Reaching the
    // count stops output and adds the repetitions to the sample base.
    if (times != 0 && times == done + 1) {
      StopDemoAo(extension, board, outcome);
      BrdSetAoSampleBase(board, BrdGetAoSampleBase(board) + done + 1);
      BrdSetAoRepeatCount(board, 0);
    } else {
      BrdUpdateAoStatus(board, 0, AO_STATUS_WAIT_START);
      BrdSetAoEventFlags(board, AO_EVENT_REPEAT);
      KeCancelTimer(&extension->DemoAoTimer);
      CompleteAo(extension, outcome);
    }
    return FALSE;
  }
  // Rows left between read and write, taken modulo the size across the wrap. A size of 1000, write
  // 100, read 900 and 4 channels give (100 + 1000 − 900) % 1000 / 4 = 50. A zero size gives 0,
  // which stops output.
  ULONG left = size ? ((write + size - read) % size) / channels : 0;
  // Fires once the rows left fit in one memory, provided at least a memory's worth has been
  // written.
  if (perChannel >= left && dataCountClear && write >= perChannel) DemoAoEventSampleStep(extension, board, outcome);
  if (left == 0) {
    StopDemoAo(extension, board, outcome);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void DrvDemoAoTimerDpc(PKDPC dpc, PVOID context, PVOID argument1, PVOID argument2) {
  (void)dpc;
  (void)argument1;
  (void)argument2;
  auto* extension = static_cast<PDEVICE_EXTENSION>(context);
  DEMO_TICK_OUTCOME outcome = {FALSE};
  KeAcquireSpinLockAtDpcLevel(&extension->DeviceLock);
  PLEGACY_BOARD board = extension->LegacyBoard;
  if (board != nullptr && BrdIsDemoBoard(board) && (BrdGetAoStatus(board) & AO_STATUS_RUNNING) &&
      board->AoRingAllocated) {
    // The AO clock is the whole microseconds from the board plus the board's separate nanosecond
    // field.
    ULONG steps = DrvDemoStepsThisTick(BrdGetAoSamplingClock(board), board->AoClockNs, &board->DemoAoCarryNs);
    for (ULONG step = 0; step < steps; ++step)
      if (!DemoAoStep(extension, board, &outcome)) break;
  }
  KeReleaseSpinLockFromDpcLevel(&extension->DeviceLock);
  if (outcome.Complete) DrvCompleteAoEventIrp(extension);
}
